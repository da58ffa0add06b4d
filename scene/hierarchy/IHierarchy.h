// A loaded hierarchy file as the engine root and the scene objects see it:
// what the root needs to make one, load a project file into it and inspect
// the result, and what a scene object asks of the hierarchy that owns it.
// The scene hierarchy implements it (CHierarchy) and adds the rest of its
// operations.
//
// The scene-object half has defaults: a hierarchy that answers them so is
// an inactive, unnamed hierarchy with tag 0 that finds, makes and moves
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CClassTypeInfo;
class CProject;
class IGfxRenderTarget;
class IHierarchyObject;
class IXMLNode;

class IHierarchy {
public:
    virtual ~IHierarchy() = default;

    // Called by the engine root right after it made the hierarchy, with the
    // shared pointer that owns it; the hierarchy may keep it until Unload.
    virtual void SetSelf(const std::shared_ptr<IHierarchy>& self) = 0;
    // The tag byte stamped into the identifiers of the hierarchy's objects
    // (only the low byte of the value is kept).
    virtual void SetTag(int32_t tag) = 0;
    // Loads a hierarchy document (preferring its binary twin unless the
    // hierarchy is an editor one) at the top level.
    virtual void Load(const std::string& path, bool clearFirst) = 0;
    // Loads a binary hierarchy file at the top level.
    virtual void LoadBinaryFile(const std::string& path, bool clearFirst) = 0;
    // The root object; a hierarchy without one makes it first.
    virtual std::shared_ptr<IHierarchyObject> GetRoot() = 0;
    // Every object of the class (or of a class derived from it).
    virtual std::vector<std::shared_ptr<IHierarchyObject>> CollectObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>& cls) = 0;
    // Empties the hierarchy and drops the pointer SetSelf gave it.
    virtual void Unload() = 0;

    // --- what scene objects ask of their hierarchy ----------------------------
    // The hierarchy's name (its root object answers it as its own name).
    virtual const std::string& GetName() const {
        static const std::string empty;
        return empty;
    }
    // The tag byte given by SetTag.
    virtual uint8_t GetTag() const { return 0; }
    // Between Activate and Deactivate: the objects' drawables are attached.
    virtual bool IsActive() const { return false; }
    // While Unload clears the tree: 2-D objects drop their drawables at once.
    virtual bool IsTearingDown() const { return false; }
    virtual bool IsEditorHierarchy() const { return false; }
    // The owning project; empty when none.
    virtual std::shared_ptr<CProject> GetProject() const { return nullptr; }
    // The object at a dotted path ("Root.A.B"), exact names; empty when none.
    virtual std::shared_ptr<IHierarchyObject> FindObject(const std::string& path) { return nullptr; }
    // A new object of the named class, named and with a fresh identifier,
    // linked under the parent; empty when it cannot be made.
    virtual std::shared_ptr<IHierarchyObject> CreateNamedObject(const std::string& name, const std::string& className,
                                                                const std::shared_ptr<IHierarchyObject>& parent) {
        return nullptr;
    }
    // Re-parents the object, keeping its place on the screen when asked.
    virtual bool MoveObject(const std::shared_ptr<IHierarchyObject>& object,
                            const std::shared_ptr<IHierarchyObject>& parent, bool keepScreenPosition) {
        return false;
    }

    // --- render targets the hierarchy's top 2D scenes draw into -----------------
    // Targets register and unregister themselves; the list keeps them weakly,
    // in registration order, once each. A hierarchy with none draws into the
    // main window.
    virtual void AddRenderTarget(const std::shared_ptr<IGfxRenderTarget>& target) {}
    virtual void RemoveRenderTarget(const std::shared_ptr<IGfxRenderTarget>& target) {}
    // The number of live targets (expired entries are dropped while counting).
    virtual size_t GetRenderTargetCount() { return 0; }
    // The target at the index; empty when out of range or expired.
    virtual std::shared_ptr<IGfxRenderTarget> GetRenderTarget(size_t index) { return nullptr; }
};

// A hierarchy's name and its XML document form, as the engine root's
// particle-system files use them (the scene hierarchy offers it).
class IHierarchyXmlForm {
public:
    virtual ~IHierarchyXmlForm() = default;
    virtual void SetName(const std::string& name) = 0;
    // Builds the objects of the element tree (a "HIERARCHY" document),
    // removing the present content first when asked.
    virtual void LoadFromXML(const std::shared_ptr<IXMLNode>& element, bool clearFirst) = 0;
    // Writes the hierarchy's objects into the element as a "HIERARCHY"
    // document.
    virtual void SaveToXML(const std::shared_ptr<IXMLNode>& element) = 0;
};

} // namespace Orvex
