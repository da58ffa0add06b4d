// CHierarchy: one loaded hierarchy file held as a tree of scene objects under
// one root object (IHierarchy.h lists what the engine root and the scene
// objects ask of it). Editor notices that name a hierarchy name it as a
// CHierarchy.
//
// The hierarchy owns its root; every object owns its children. Objects are
// found by dotted path, by identifier (through the engine root's object map,
// only objects of this hierarchy) and by class. Loading reads ".lorqmap"
// documents, or their ".lorqbin" chunk twins when the file system has them
// and the hierarchy is not an editor one; every load reserves the
// identifiers it will create first and replaces those already in use, so a
// file loaded twice gets fresh identifiers, with references and trigger
// connections between its own objects following the replacement.
//
// The dialog stack (bottom first, weak entries) makes every open dialog
// modal for picking.
#pragma once

#include "core/files/IOManager.h"
#include "core/rtti/Guid.h"
#include "core/rtti/RttiTypes.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/hierarchy/IHierarchy.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Orvex {

class CChunkReader;
class CChunkWriter;
class CHierarchyObject;
class CLorq;
class CRenderWindow;
class CWidget;
class IGfxRenderer;
class IStreamReader;
class IStreamWriter;
class IXMLNode;
struct SKeyEventRecord;
struct SCharEventRecord;

// The identifier table of one load: old identifier (with the tag byte) to
// the fresh one that replaced it.
using CGuidReplacer = GuidRemap;

// Options of the document and object-stream readers: with keep set the
// reader leaves its identifier table in table.
struct SHierarchyLoadOptions {
    bool keep = false;
    std::shared_ptr<CGuidReplacer> table;
};

// Depth-first pre-order walk over a subtree, children in order. Holds weak
// references only: objects destroyed during the walk are skipped.
class CHierarchyObjectIterator {
public:
    explicit CHierarchyObjectIterator(const std::shared_ptr<IHierarchyObject>& start);
    // The current object; empty at the end.
    std::shared_ptr<IHierarchyObject> Current() const { return m_current.lock(); }
    void Advance();

private:
    void PushChildren(const std::shared_ptr<IHierarchyObject>& object);

    std::weak_ptr<IHierarchyObject> m_current;
    std::vector<std::weak_ptr<IHierarchyObject>> m_stack;
};

class CHierarchy : public IHierarchy, public IHierarchyJobTarget, public IHierarchyXmlForm {
public:
    explicit CHierarchy(bool editor = false);
    ~CHierarchy() override;
    CHierarchy(const CHierarchy&) = delete;
    CHierarchy& operator=(const CHierarchy&) = delete;

    // --- IHierarchy -------------------------------------------------------------
    void SetSelf(const std::shared_ptr<IHierarchy>& self) override;
    void SetTag(int32_t tag) override { m_tag = static_cast<uint8_t>(tag); }
    void Load(const std::string& path, bool clearFirst) override;
    void LoadBinaryFile(const std::string& path, bool clearFirst) override;
    std::shared_ptr<IHierarchyObject> GetRoot() override;
    std::vector<std::shared_ptr<IHierarchyObject>> CollectObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>& cls) override;
    void Unload() override;
    const std::string& GetName() const override { return m_name; }
    uint8_t GetTag() const override { return m_tag; }
    bool IsActive() const override { return m_active; }
    bool IsTearingDown() const override { return m_tearingDown; }
    bool IsEditorHierarchy() const override { return m_editor; }
    std::shared_ptr<CProject> GetProject() const override { return m_project.lock(); }
    std::shared_ptr<IHierarchyObject> FindObject(const std::string& path) override;
    std::shared_ptr<IHierarchyObject> CreateNamedObject(const std::string& name, const std::string& className,
                                                        const std::shared_ptr<IHierarchyObject>& parent) override;
    bool MoveObject(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchyObject>& parent,
                    bool keepScreenPosition) override;
    void AddRenderTarget(const std::shared_ptr<IGfxRenderTarget>& target) override;
    void RemoveRenderTarget(const std::shared_ptr<IGfxRenderTarget>& target) override;
    size_t GetRenderTargetCount() override;
    std::shared_ptr<IGfxRenderTarget> GetRenderTarget(size_t index) override;

    // --- IHierarchyJobTarget (background jobs) ------------------------------------
    void RunLoadFile(const std::string& fileName, bool clearFirst) override { Load(fileName, clearFirst); }
    void RunLoadDocument(const std::shared_ptr<IXMLNode>& document, bool clearFirst) override {
        LoadDocumentNode(document, clearFirst);
    }
    void RunLoadFileInto(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent) override {
        LoadWithOptions(fileName, parent);
    }
    void RunLoadDocumentInto(const std::shared_ptr<IXMLNode>& document,
                             const std::shared_ptr<IHierarchyObject>& parent) override {
        ReadObjectDocument(document, parent);
    }
    void RunActivate() override { Activate(); }
    void RunSaveBinary(const std::shared_ptr<IStreamWriter>& stream) override { SaveBinary(stream); }

    // --- IHierarchyXmlForm (the particle-system files) ---------------------------
    // The root object answers the hierarchy's name as its own.
    void SetName(const std::string& name) override;
    void LoadFromXML(const std::shared_ptr<IXMLNode>& element, bool clearFirst) override {
        LoadDocumentNode(element, clearFirst);
    }
    void SaveToXML(const std::shared_ptr<IXMLNode>& element) override { WriteHierarchyDocument(element); }

    // --- identity and state ------------------------------------------------------
    const LORQ_GUID& GetId() const { return m_id; }
    bool IsRegistered() const { return m_registered; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    float GetTotalTime() const { return m_totalTime; }
    float GetLastStep() const { return m_lastStep; }
    bool IsVisited() const { return m_visited; }
    void MarkVisited() { m_visited = true; }
    bool IsEntered() const { return m_entered; }
    void SetProject(const std::shared_ptr<CProject>& project) { m_project = project; }
    bool HasRoot() const { return m_root != nullptr; }
    bool IsEmpty() const { return m_root == nullptr; }
    std::shared_ptr<CWidget> GetHoverWidget() const { return m_hoverWidget.lock(); }

    // Used names: empty and known names are ignored.
    void AddUsedName(const std::string& name);
    size_t GetUsedNameCount() const { return m_usedNames.size(); }
    std::vector<std::string> GetUsedNames() const;

    // Render windows: listed at most once, dead entries dropped on count.
    void AddRenderWindow(const std::shared_ptr<CRenderWindow>& window);
    void RemoveRenderWindow(const std::shared_ptr<CRenderWindow>& window);
    int GetRenderWindowCount();
    std::shared_ptr<CRenderWindow> GetRenderWindow(int index) const;

    // --- life of the tree ------------------------------------------------------------
    void Activate();
    void Deactivate();
    void Enter();
    void Leave();
    void Update(float step);
    // Draw orders from 1 and the objects' drawables and scene passes.
    void Draw();
    // The frame's render step: Draw, then the renderer draws the frame.
    // Reports, in milliseconds, the time of the objects' refresh, the time
    // of the renderer's frame, and the part of that frame spent presenting;
    // without a renderer nothing is drawn and the three are left as they are.
    void Render(int64_t& refreshMs, int64_t& frameMs, int64_t& presentMs);
    // The same step when the caller keeps no times.
    void Render();
    // Completes every running motion, earliest end first.
    void FinishAllMotions(int32_t reason);
    bool IsFinishingMotions() const { return m_finishingMotions; }
    int32_t GetFinishReason() const { return m_finishReason; }

    // --- look-ups ----------------------------------------------------------------------
    std::shared_ptr<IHierarchyObject> FindObjectNoCase(const std::string& path);
    std::shared_ptr<IHierarchyObject> FindObjectById(const LORQ_GUID& id);
    std::shared_ptr<CHierarchyObjectCollection> CollectObjectsLike(const std::shared_ptr<IHierarchyObject>& object);
    std::shared_ptr<CHierarchyObjectCollection> CollectObjectsOfClass(const std::shared_ptr<CClassTypeInfo>& cls);
    void CollectAllObjects(std::vector<std::shared_ptr<IHierarchyObject>>& out);
    // Every object's (font, text) pairs; false when there is no root.
    bool CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts);

    // --- creation ------------------------------------------------------------------------
    std::shared_ptr<IHierarchyObject> CreateObjectOfType(const std::string& name,
                                                         const std::shared_ptr<CClassTypeInfo>& cls,
                                                         const std::shared_ptr<IHierarchyObject>& parent);
    // Empty (with the "Missing class" notice) when no class has the name.
    std::shared_ptr<IHierarchyObject> CreateObjectByClass(const LORQ_GUID& id, const std::string& name,
                                                          const std::string& className,
                                                          const std::shared_ptr<IHierarchyObject>& parent, bool loaded);
    std::shared_ptr<IHierarchyObject> CreateObject(const LORQ_GUID& id, const std::string& name,
                                                   const std::shared_ptr<CClassTypeInfo>& cls,
                                                   const std::shared_ptr<IHierarchyObject>& parent, bool loaded);
    static std::string MakeUniqueChildName(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name);
    static bool IsChildNameTaken(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name);
    // Deepest nesting of objects a document may describe.
    static constexpr int GetMaxDocumentDepth() { return 1000; }
    static std::string GetBinaryTwinName(const std::string& path);

    // --- moves and copies ---------------------------------------------------------------
    // False when the new parent has a child of that name, or is the object
    // or one of its descendants.
    bool MoveWithinHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                             const std::shared_ptr<IHierarchyObject>& parent);
    bool MoveToHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                         const std::shared_ptr<IHierarchyObject>& parent);
    std::shared_ptr<IHierarchyObject> CloneObject(const std::shared_ptr<IHierarchyObject>& source,
                                                  const std::shared_ptr<IHierarchyObject>& parent,
                                                  SHierarchyLoadOptions* options = nullptr);
    std::shared_ptr<IHierarchyObject> CloneObjectBinary(const std::shared_ptr<IHierarchyObject>& source,
                                                        const std::shared_ptr<IHierarchyObject>& parent,
                                                        SHierarchyLoadOptions* options = nullptr);
    // Whether a copy of the source may be made under the parent: not when
    // the source is the parent or one of its ancestors (the copy would hold
    // itself, and a copy that copies its pattern as it is entered would do
    // so for ever); refused with a log line. Both copies above ask it.
    static bool CopyFitsUnder(const IHierarchyObject& source, const std::shared_ptr<IHierarchyObject>& parent);

    // --- removal and class change ----------------------------------------------------------
    void DeleteObject(const std::shared_ptr<IHierarchyObject>& object);
    void DeleteObjectById(const LORQ_GUID& id);
    std::shared_ptr<IHierarchyObject> ChangeObjectClass(const std::shared_ptr<IHierarchyObject>& object,
                                                        const std::string& className);
    // Detaches every object, removes their identifiers and drops the root.
    void Clear();

    // --- document form --------------------------------------------------------------------
    void WriteObjectDocument(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& object,
                             bool recurse);
    void WriteHierarchyDocument(const std::shared_ptr<IXMLNode>& node);
    void SaveDocument(const std::shared_ptr<IStreamWriter>& stream);
    void SaveDocumentFile(const std::string& name, const std::string& folder);
    void SaveObjectDocumentFile(const std::string& name, const std::string& folder,
                                const std::shared_ptr<IHierarchyObject>& object, bool recurse);
    void ReadObjectDocumentEx(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& parent,
                              SHierarchyLoadOptions* options);
    void ReadObjectDocument(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& parent);
    void LoadWithOptions(const std::string& path, const std::shared_ptr<IHierarchyObject>& parent);
    void LoadDocumentNode(const std::shared_ptr<IXMLNode>& node, bool clearFirst);

    // --- binary forms -----------------------------------------------------------------------
    void SaveBinary(const std::shared_ptr<IStreamWriter>& stream) { WriteArchive(stream); }
    void WriteArchive(const std::shared_ptr<IStreamWriter>& stream);
    void BuildFromArchive(CChunkReader& reader, const std::shared_ptr<IHierarchyObject>& parent);
    void LoadBinaryStream(const std::shared_ptr<IStreamReader>& stream, bool clearFirst);
    void LoadBinaryInto(const std::string& path, const std::shared_ptr<IHierarchyObject>& parent);
    void WriteObjectStream(const std::shared_ptr<IStreamWriter>& stream,
                           const std::shared_ptr<IHierarchyObject>& object);
    bool ReadObjectStreamEx(const std::shared_ptr<IStreamReader>& stream,
                            const std::shared_ptr<IHierarchyObject>& parent, SHierarchyLoadOptions* options);
    bool ReadObjectStream(const std::shared_ptr<IStreamReader>& stream,
                          const std::shared_ptr<IHierarchyObject>& parent);
    void ReadHierarchyStream(const std::shared_ptr<IStreamReader>& stream,
                             const std::shared_ptr<IHierarchyObject>& parent);

    // --- dialog stack, picking, broadcast -----------------------------------------------------
    void OpenDialog(const std::shared_ptr<CWidget>& dialog, float fadeTime);
    std::shared_ptr<CWidget> GetTopDialog() const;
    void CloseDialogsDownTo(const std::shared_ptr<CWidget>& target, bool cancel, float fadeTime);
    void RemoveDialog(const std::shared_ptr<CWidget>& dialog);
    void FindInDialogStack(const std::string& className, std::vector<std::shared_ptr<CWidget>>& out) const;
    size_t GetDialogStackSize() const { return m_dialogs.size(); }
    std::shared_ptr<IHierarchyObject> Pick(const vec2& point, bool force);
    void ForEachWidgetToggle(const SKeyEventRecord& event, bool down);
    void ForEachWidgetNotify(const SCharEventRecord& event);

private:
    // The names of a parent's children, for the sibling-name check of a load
    // that adds many children to one parent. Catches up with children added
    // meanwhile and starts over when some went away (a child renamed by a
    // hook during the load keeps its old name here). It also remembers, per
    // base name, the run of numbered names already taken, so that many
    // children of one name get their numbers without searching from 1 again.
    class SSiblingNames {
    public:
        // expected: how many children the caller is about to add (a hint
        // for the size of the set).
        explicit SSiblingNames(const std::shared_ptr<IHierarchyObject>& parent, size_t expected = 0);
        ~SSiblingNames();
        bool Has(const std::string& name);
        // The first number after start free for base, counting on from a
        // run found before; Taken(base, start, n) records the run (start, n].
        int64_t FirstFree(const std::string& base, int64_t start);
        void Taken(const std::string& base, int64_t start, int64_t n);
        // A child of that name was just appended to the parent: counted
        // without looking it up again when it is the only change since the
        // last look. asked: name is the very string of the last Has, which
        // did not find it, unchanged since.
        void Added(const std::string& name, bool asked = false);
        // The parent as a scene object (null when it is none), cast once for
        // all its children, when the first of them is looked at.
        IHierarchyObject* Parent() const { return m_parent; }
        CHierarchyObject* ParentScene() { return m_sceneKnown ? m_scene : FindParentScene(); }

    private:
        struct Names;
        void CatchUp();
        CHierarchyObject* FindParentScene();
        int ChildCount();
        // The calling thread's spare tables (see the .cpp).
        static std::vector<std::unique_ptr<Names>>& Spare();
        IHierarchyObject* m_parent;
        size_t m_expected = 0;
        CHierarchyObject* m_scene = nullptr;
        bool m_sceneKnown = false;
        int m_seen = 0;
        std::unique_ptr<Names> m_names;
    };
    struct SDocumentLoad;
    // The names of a parent's children kept from one run-time creation to
    // the next (a game making many children under one parent), current
    // while the parent's children were only appended to and no name
    // changed. A few parents are kept, the latest used; parents with few
    // children are looked over directly.
    struct SKeptSiblings {
        std::weak_ptr<IHierarchyObject> parent;
        uint32_t listVersion = 0;
        uint64_t nameGeneration = 0;
        uint64_t lastUse = 0;
        // Set while a creation under the parent uses the names (a creation
        // that the new object's hooks make under the same parent looks over
        // the children directly).
        bool inUse = false;
        std::unique_ptr<SSiblingNames> names;
    };
    // The kept names for parent, made current; null when the parent is
    // looked over directly. The entry is marked in use.
    SKeptSiblings* TakeKeptSiblings(const std::shared_ptr<IHierarchyObject>& parent);

    std::shared_ptr<IHierarchyObject> CreateObjectAmong(const LORQ_GUID& id, const std::string& name,
                                                        const std::shared_ptr<CClassTypeInfo>& cls,
                                                        const std::shared_ptr<IHierarchyObject>& parent, bool loaded,
                                                        SSiblingNames* siblings);
    // CreateObjectAmong for the loaders: a loaded object, made while the
    // caller holds the structure lock and after it asked for the object
    // map's place for id (PrefetchObjectId) a step ahead. Null when the
    // class makes no scene object; otherwise the object is a
    // CHierarchyObject.
    // id is the loaded one, mapped, not yet tested against the object map:
    // a null identifier gets a fresh one at once; any other is tested as the
    // object is registered (one look-up), and one another object holds is
    // replaced by a fresh one first, as LoadedObjectId would have given.
    // place: the object map's place for id that ReserveIds gave, when known.
    std::shared_ptr<IHierarchyObject> CreateLoadedObject(const LORQ_GUID& id, const std::string& name,
                                                         const std::shared_ptr<CClassTypeInfo>& cls,
                                                         const std::shared_ptr<IHierarchyObject>& parent,
                                                         SSiblingNames* siblings, uint32_t place = ~uint32_t(0));
    // What both share, once the lock is held and the class known. place: the
    // object map's place for id that ReserveIds gave, when known (a hint
    // for the registration that checkId asks for).
    std::shared_ptr<IHierarchyObject> MakeObject(const LORQ_GUID& id, const std::string& name, CClassTypeInfo& cls,
                                                 const std::shared_ptr<IHierarchyObject>& parent, bool loaded,
                                                 SSiblingNames* siblings, bool checkId = false,
                                                 uint32_t place = ~uint32_t(0));
    static bool IsChildNameTaken(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name,
                                 SSiblingNames* siblings);
    static std::string MakeUniqueChildName(const std::shared_ptr<IHierarchyObject>& parent, const std::string& name,
                                           SSiblingNames* siblings);
    std::shared_ptr<IHierarchyObject> FindObjectImpl(const std::string& path, bool noCase);
    // True when the object was appended to parent's children.
    bool AttachObject(const std::shared_ptr<IHierarchyObject>& parent, const std::shared_ptr<IHierarchyObject>& object);
    // The same for an object already known as the scene object scene, under
    // a parent known as parentScene (null when the parent is no scene object).
    bool AttachSceneObject(const std::shared_ptr<IHierarchyObject>& parent, CHierarchyObject* parentScene,
                           const std::shared_ptr<IHierarchyObject>& object, CHierarchyObject& scene);
    void EnsureRootObject();
    void RefreshGraphicsLocked(IGfxRenderer& renderer);
    void QueueRenderWindowsLocked();
    void FinishLoadedSubtree(const std::shared_ptr<IHierarchyObject>& object, const CGuidReplacer& table);
    void RemapObjectReferences(const std::shared_ptr<IHierarchyObject>& object, const CGuidReplacer& table);
    void RunAfterActivation(const std::shared_ptr<IHierarchyObject>& object);
    // The identifiers one load reserved itself. A second element with one
    // of them is not remapped (its object gets a fresh identifier when made,
    // see LoadedObjectId); the set is made only once an identifier is found
    // taken, from the list kept until then.
    struct SLoadReservations {
        std::vector<LORQ_GUID> list;
        std::unordered_set<LORQ_GUID, LorqGuidHash> set;
        bool indexed = false;
    };
    // Reserves (or replaces, recording in the table) one identifier; the null
    // identifier (an unparsable text) and one this load reserved already are
    // left alone.
    void ReserveId(LORQ_GUID id, CGuidReplacer& table, SLoadReservations& reserved);
    // ReserveId for each of count identifiers in turn, each already with
    // this hierarchy's tag, the first at ids and each next one stride bytes
    // after the one before; the caller holds the object map's lock.
    // places (when given) gets the object map's place of each (see
    // CObjectMap::TryReserveEach).
    void ReserveIds(const LORQ_GUID* ids, size_t stride, size_t count, CGuidReplacer& table,
                    uint32_t* places = nullptr);
    // The identifier a loaded object is made with: mapped as the load read
    // it, or a fresh one (reserved) for the null identifier and for one an
    // object already holds, so that every object the load makes has an entry
    // of its own and leaves with it.
    LORQ_GUID LoadedObjectId(const LORQ_GUID& mapped) const;
    LORQ_GUID NewObjectIdWithTag() const;
    // A fresh identifier with the tag, reserved in the object map.
    LORQ_GUID NewReservedObjectId() const;
    void StampTriggerTargets(const std::shared_ptr<IHierarchyObject>& object);
    void DestroyObject(const std::shared_ptr<IHierarchyObject>& object, bool removeId);
    void DetachFromParent(const std::shared_ptr<IHierarchyObject>& parent,
                          const std::shared_ptr<IHierarchyObject>& object);
    void ReleaseRootIf(const std::shared_ptr<IHierarchyObject>& object);
    void TellDescendantsReparented(const std::shared_ptr<IHierarchyObject>& moved);
    // The one child a copy added after the parent's first before children,
    // entered when this hierarchy is; null when the copy did not add exactly one.
    std::shared_ptr<IHierarchyObject> TakeCopy(const std::shared_ptr<IHierarchyObject>& parent, int before);

    // Document form.
    void WriteObjectElement(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& object,
                            bool recurse);
    // Reads the object the identifier pass collected as entry.
    std::shared_ptr<IHierarchyObject> ReadObjectElement(size_t entry, const std::shared_ptr<IHierarchyObject>& parent,
                                                        SSiblingNames* siblings, SDocumentLoad& load);
    std::shared_ptr<CGuidReplacer> ReserveDocumentGuids(const std::shared_ptr<IXMLNode>& node);
    // False (with a log line, nothing reserved) for a document nested too deep.
    bool ReserveDocumentGuids(SDocumentLoad& load);
    // Reads the objects of load's document (under the structure lock).
    void ReadDocument(SDocumentLoad& load, const std::shared_ptr<IHierarchyObject>& parent,
                      SHierarchyLoadOptions* options);
    // Parses the stream's document and reads its objects under parent (as
    // ReadObjectDocument; the hierarchy cleared first when asked), with the
    // objects' entries gathered while the parser builds the tree.
    void ReadDocumentStream(IStreamReader& stream, bool clearFirst, const std::shared_ptr<IHierarchyObject>& parent);
    // Releases the reservations of the load's identifiers that got no object.
    void ReleaseUnusedDocumentIds(const SDocumentLoad& load);

    // Binary forms.
    void WriteArchiveObject(CChunkWriter& writer, const std::shared_ptr<IHierarchyObject>& object, bool recurse);
    std::shared_ptr<IHierarchyObject> ReadArchiveObject(CChunkReader& reader,
                                                        const std::shared_ptr<IHierarchyObject>& parent,
                                                        const CGuidReplacer& table, SSiblingNames* siblings = nullptr);
    void ReadArchiveRootChildren(CChunkReader& reader, const std::shared_ptr<IHierarchyObject>& parent,
                                 const CGuidReplacer& table, std::vector<std::shared_ptr<IHierarchyObject>>& list);
    std::shared_ptr<CGuidReplacer> ReserveArchiveGuids(CChunkReader& reader);
    uint32_t WriteStreamObject(IStreamWriter& stream, const std::shared_ptr<IHierarchyObject>& object, bool recurse);
    std::shared_ptr<IHierarchyObject> ReadStreamObject(IStreamReader& stream,
                                                       const std::shared_ptr<IHierarchyObject>& parent,
                                                       const CGuidReplacer& table, int depth,
                                                       SSiblingNames* siblings = nullptr);
    void ReadStreamRootChildren(IStreamReader& stream, const std::shared_ptr<IHierarchyObject>& parent,
                                const CGuidReplacer& table, std::vector<std::shared_ptr<IHierarchyObject>>& list);
    std::shared_ptr<CGuidReplacer> ReserveStreamGuids(IStreamReader& stream);
    bool ReadStreamBody(const std::shared_ptr<IStreamReader>& stream, const std::shared_ptr<IHierarchyObject>& parent,
                        SHierarchyLoadOptions* options, bool topRecordOnly);

    std::string m_name;
    std::shared_ptr<IHierarchyObject> m_root;
    float m_totalTime = 0.0f;
    float m_lastStep = 0.0f;
    bool m_editor = false;
    bool m_active = false;
    std::weak_ptr<CProject> m_project;
    bool m_finishingMotions = false;
    bool m_objectListValid = true;
    bool m_tearingDown = false;
    bool m_entered = false;
    CLorq* m_lorq = nullptr;
    std::shared_ptr<IHierarchy> m_self;
    std::vector<std::weak_ptr<IGfxRenderTarget>> m_renderTargets;
    bool m_registered = false;
    bool m_modified = false;
    LORQ_GUID m_id;
    std::map<std::string, std::pair<bool, bool>> m_usedNames;
    std::array<SKeptSiblings, 4> m_keptSiblings;
    uint64_t m_keptSiblingsUses = 0;
    bool m_visited = false;
    uint8_t m_tag = 0;
    int32_t m_finishReason = 0;
    std::weak_ptr<CWidget> m_hoverWidget;
    std::vector<std::weak_ptr<CRenderWindow>> m_renderWindows;
    std::vector<std::weak_ptr<CWidget>> m_dialogs;
};

} // namespace Orvex
