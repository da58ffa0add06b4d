// The interface through which scene code handles every reflected object.
//
// Scene objects are held as std::shared_ptr<IHierarchyObject>. The interface
// has two halves:
// - the reflected-object operations (attachment, trigger firing and
//   connection, type tests, the stored forms, the class hooks), which
//   CRttiClass implements;
// - the scene-object operations (name, tree, update, graphics, sounds), which
//   get do-nothing defaults here and their meaning in the scene-object
//   classes.
#pragma once

#include "core/rtti/Schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CChunkReader;
class CChunkWriter;
class CClassField;
class CGfxObject;
class CProject;
class CZoomContent;
class GuidRemap;
class IFunctionBase;
class IHierarchyObjectCollection;
class IStreamReader;
class IStreamWriter;
class IXMLNode;
struct Matrix4;

class IHierarchyObject : public ISchema {
public:
    // --- tree and naming (scene objects) --------------------------------
    // Renames with a uniqueness check among siblings.
    virtual bool SetName(const std::string& name);
    // The parent's full name, ".", the own name.
    virtual std::string GetFullName() const;
    virtual std::shared_ptr<ISchema> GetSchema();
    virtual std::shared_ptr<IHierarchyObject> GetParent() const;
    virtual int GetChildCount() const;
    virtual std::shared_ptr<IHierarchyObject> FindChild(const std::string& name) const;
    virtual std::shared_ptr<IHierarchyObject> GetChild(int index) const;
    virtual int GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const;
    // Whether object is this object's parent / parent or further ancestor.
    virtual bool IsParent(const std::shared_ptr<IHierarchyObject>& object) const;
    virtual bool IsAncestor(const std::shared_ptr<IHierarchyObject>& object) const;
    // This object and its subtree's objects of a class, depth first.
    virtual std::shared_ptr<IHierarchyObjectCollection> CollectChildren(const std::shared_ptr<CClassTypeInfo>& cls);
    virtual bool MoveUp();
    virtual bool MoveDown();

    // --- reflected object: attachment, methods, triggers ------------------
    // Flags bit 0: the object is attached to a hierarchy.
    virtual bool IsAttached() const = 0;
    // Binds the named method of this object into a callable of compatible
    // signature.
    virtual bool BindFunction(const std::string& name, IFunctionBase& callable) = 0;
    // Fires the existing trigger: 1 a handler ran, 2 no valid handler,
    // 3 no such trigger instance, 4 too few arguments.
    virtual int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual int FireTrigger(const std::string& name) = 0;
    // Connects the target's named method to the trigger (the flag is passed
    // on to subclasses and has no effect here).
    virtual bool ConnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                                const std::shared_ptr<IHierarchyObject>& target, const std::string& method,
                                bool flag = true) = 0;
    virtual bool ConnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                const std::string& method, bool flag = true) = 0;
    // As ConnectTrigger, unless that very connection exists already.
    virtual bool ConnectTriggerOnce(const std::shared_ptr<CTriggerDef>& definition,
                                    const std::shared_ptr<IHierarchyObject>& target, const std::string& method,
                                    bool flag = true) = 0;
    virtual bool ConnectTriggerOnce(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                    const std::string& method, bool flag = true) = 0;
    virtual bool DisconnectTrigger(const std::shared_ptr<CTriggerDef>& definition,
                                   const std::shared_ptr<IHierarchyObject>& target, const std::string& method) = 0;
    virtual bool DisconnectTrigger(const std::string& trigger, const std::shared_ptr<IHierarchyObject>& target,
                                   const std::string& method) = 0;
    // Drops the trigger instance with all its connections.
    virtual bool RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition) = 0;
    virtual bool RemoveTrigger(const std::string& name) = 0;

    // --- scene objects: texts, motion, structure ---------------------------
    virtual std::string GetDisplayName() const;
    // True while a motion runs; may write the time it still needs.
    virtual bool IsAnimating(float& remaining);
    virtual void FinishAnimations();
    // A child of that class and name with a fresh identifier.
    virtual std::shared_ptr<IHierarchyObject> CreateChild(const std::string& objectName, const std::string& className);
    virtual bool MoveToParent(const std::shared_ptr<IHierarchyObject>& parent, bool keepWorldPosition);

    // --- reflected object: marks and type tests ----------------------------
    // Flags bit 1, set and read by scene-side code only.
    virtual void SetMarked(bool marked) = 0;
    virtual bool IsMarked() const = 0;
    // Type tests of the object's class descriptor.
    virtual bool IsKindOf(const CTypeInfo* type) const = 0;
    virtual bool IsSameType(const CTypeInfo* type) const = 0;

    // --- scene objects: children, events, drawing, sounds ------------------
    virtual void RemoveChildAt(int index);
    virtual void RemoveChild(const std::shared_ptr<IHierarchyObject>& child);
    // Runs the action list stored under the event's name.
    virtual bool FireEventActions(const std::string& event);
    // Whether the object covers the point (picking).
    virtual bool IsPickable(const vec2& point);
    virtual int GetGfxObjectCount(int kind) const;
    virtual std::shared_ptr<CGfxObject> GetGfxObject(int kind, int index) const;
    virtual std::shared_ptr<CGfxObject> CreateGfxItem(int kind);
    virtual void RemoveGfxItem(const std::shared_ptr<CGfxObject>& item);
    virtual void ReleaseGfxItems();
    // The local-to-world matrix of a placed (2-D) object; null for objects
    // without placement, which stand at the identity.
    virtual const Matrix4* GetWorldMatrix();
    // Makes sure the project lists the mechanics sound (editor support).
    virtual void RegisterMechanicsSound(const std::string& sound);
    virtual bool PlayMechanicsSound(const std::string& sound);
    virtual std::shared_ptr<CProject> GetProject() const;
    virtual std::shared_ptr<CZoomContent> GetZoomContent();
    virtual bool HasFlaggedProperty();
    virtual void AfterHierarchyActivated();
    virtual void OnHierarchyActivated();
    virtual void OnHierarchyDeactivated();
    virtual void Update(float timeStep);
    virtual void RefreshGraphics();
    virtual void OnChildrenChanged();
    // Tests of flags bits 25 and 24.
    virtual bool HasAttachFlag25() const;
    virtual bool HasAttachFlag24() const;
    // Appends the fonts the object's texts use.
    virtual bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                  const std::string& extra);
    // Assigns the name with no check and no notice.
    virtual void SetNameSilently(const std::string& name);

    // --- reflected object: stored forms -------------------------------------
    // Binary chunk form, named-record form and property document form. The
    // remap table is the load's old-to-new identifier table; counter adds
    // the bytes read or written.
    virtual bool ReadChunk(CChunkReader& reader, const GuidRemap& remap) = 0;
    virtual bool ReadRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) = 0;
    virtual bool ReadNodes(const std::shared_ptr<IXMLNode>& element, const GuidRemap& remap) = 0;
    virtual bool WriteChunk(CChunkWriter& writer) = 0;
    virtual bool WriteRecord(IStreamWriter& stream, uint32_t& counter) = 0;
    virtual bool WriteNodes(const std::shared_ptr<IXMLNode>& element) = 0;
    virtual void ReadCustomChunk(CChunkReader& reader, const GuidRemap& remap) = 0;
    virtual void ReadCustomRecord(IStreamReader& stream, const GuidRemap& remap, uint32_t& counter) = 0;
    // Data of the class beyond its fields (defaults: nothing, true).
    virtual bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) = 0;
    virtual void WriteCustomChunk(CChunkWriter& writer) = 0;
    virtual void WriteCustomRecord(IStreamWriter& stream, uint32_t& counter) = 0;
    virtual bool WriteCustomData(IStreamWriter& stream) = 0;

    // --- reflected object: class hooks --------------------------------------
    // Runs once in the factory, after the identifier is copied.
    virtual void OnCreated(const std::string& name) = 0;
    // A property descriptor for a name that matches no field (flag: set by
    // the hook to take a list property's text whole).
    virtual std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                           bool& flag) = 0;
    // A property nobody knows; true when handled.
    virtual bool OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) = 0;
    virtual void ReadPropertyNode(const std::shared_ptr<CClassTypeInfo>& cls, const std::shared_ptr<IXMLNode>& element,
                                  const GuidRemap& remap) = 0;
    virtual void WritePropertyNode(const std::shared_ptr<IXMLNode>& element,
                                   const std::shared_ptr<CClassTypeInfo>& cls) = 0;
};

} // namespace Orvex
