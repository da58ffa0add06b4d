// CHierarchyObject: the base of every object that lives in a scene tree.
//
// It adds to the reflected object a name, a weak reference to the hierarchy
// that owns it, a weak reference to its parent and the ordered children it
// owns. On that it builds the tree operations (look-up by name and index,
// full dotted names, ancestor tests, ordering among siblings, adding and
// removing children under the child-list lock), renaming with a uniqueness
// check among siblings, the per-frame update walk, the graphics-refresh
// walk, picking of the widget under a point, the input-listener hooks, and
// the scripting services: action lists of named events, condition lists,
// mechanics sounds and game events posted to the project.
//
// A child refers to its parent and hierarchy only weakly: releasing the last
// shared pointer to a subtree's top releases the whole subtree. The order of
// the children is the order of every walk and the drawing order of 2-D
// objects; picking tests children from last to first.
//
// Scene objects announce their property changes to themselves
// (IPropertyOwner): setters that change a value raise the notice through the
// field's FieldRef, and property handles do the same for values set by
// name; subclasses react in OnPropertyChanged by property name.
#pragma once

#include "core/rtti/ClassField.h"
#include "core/rtti/ObjectPool.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvex {

class CBaseScene2D;
class CGfxScene;
class CWidget;
struct SGestureEvent;
struct SProjectEventRecord;

// Casts a scene object to T: by the class descriptor when T is a registered
// reflected class, else by its C++ type.
template <class T, class U>
std::shared_ptr<T> SceneCast(const std::shared_ptr<U>& object) {
    if constexpr (std::is_same_v<typename T::ThisClass, T>)
        return RttiCast<T>(object);
    else
        return std::dynamic_pointer_cast<T>(object);
}

// The same for a handle the caller gives up (moved into the result when the
// cast succeeds).
template <class T, class U>
std::shared_ptr<T> SceneCast(std::shared_ptr<U>&& object) {
    if constexpr (std::is_same_v<typename T::ThisClass, T>)
        return RttiCast<T>(std::move(object));
    else
        return std::dynamic_pointer_cast<T>(std::move(object));
}

class CHierarchyObject : public CRttiClass, public IPropertyOwner {
    ORVEX_CLASS(CHierarchyObject, CRttiClass)
public:
    CHierarchyObject();
    ~CHierarchyObject() override;

    // --- reflected object and schema ---------------------------------------
    const std::string& GetName() const override { return m_name; }
    bool IsKindOfObject(const std::shared_ptr<IHierarchyObject>& other) const override;
    std::shared_ptr<IHierarchy> GetHierarchy() const override;
    std::shared_ptr<IHierarchyObject> GetHierarchyObject() override;
    // The factory's hook: gives the new object its name.
    void OnCreated(const std::string& name) override;

    // --- tree and naming ------------------------------------------------------
    // Refuses (false) a name a sibling has (for an object without parent: a
    // name the hierarchy finds by path); the current name answers true.
    bool SetName(const std::string& name) override;
    // The parent's full name, ".", the name; the name alone at the top.
    std::string GetFullName() const override;
    std::shared_ptr<ISchema> GetSchema() override;
    std::shared_ptr<IHierarchyObject> GetParent() const override;
    int GetChildCount() const final { return static_cast<int>(m_children.size()); }
    // The first child of exactly that name (case-sensitive).
    std::shared_ptr<IHierarchyObject> FindChild(const std::string& name) const override;
    // The child at index; empty outside the children.
    std::shared_ptr<IHierarchyObject> GetChild(int index) const final;
    // Position of that very object among the children; -1 when absent.
    int GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const override;
    bool IsParent(const std::shared_ptr<IHierarchyObject>& object) const override;
    bool IsAncestor(const std::shared_ptr<IHierarchyObject>& object) const override;
    // This object when it is of the class, then the matching objects of each
    // child's subtree, depth first; empty for an empty descriptor.
    std::shared_ptr<IHierarchyObjectCollection> CollectChildren(const std::shared_ptr<CClassTypeInfo>& cls) override;
    bool MoveUp() override;
    bool MoveDown() override;
    std::shared_ptr<IHierarchyObject> CreateChild(const std::string& objectName, const std::string& className) override;
    bool MoveToParent(const std::shared_ptr<IHierarchyObject>& parent, bool keepWorldPosition) override;
    void RemoveChildAt(int index) override;
    void RemoveChild(const std::shared_ptr<IHierarchyObject>& child) override;
    // No uniqueness check and no notice to the editor.
    void SetNameSilently(const std::string& name) override;

    // --- events, picking, services ----------------------------------------------
    bool FireEventActions(const std::string& event) override;
    // A plain scene object covers every point.
    bool IsPickable(const vec2& point) override { return true; }
    void RegisterMechanicsSound(const std::string& sound) override;
    bool PlayMechanicsSound(const std::string& sound) override;
    std::shared_ptr<CProject> GetProject() const override;
    std::shared_ptr<CZoomContent> GetZoomContent() override;
    bool HasFlaggedProperty() override;
    void Update(float timeStep) override;
    void RefreshGraphics() override;
    bool HasAttachFlag25() const override { return (GetFlags() & (1u << 25)) != 0; }
    bool HasAttachFlag24() const override { return (GetFlags() & (1u << 24)) != 0; }
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;

    // --- IPropertyOwner -----------------------------------------------------------
    uint32_t GetPropertyTag() const override;
    // Nothing in the base class.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {}

    // --- scene-object operations ----------------------------------------------------
    // The CE-edition mark of project entries and folders: nothing is stored
    // and every other object answers false.
    virtual void SetCEOnly(bool ceOnly) {}
    virtual bool IsCEOnly() const { return false; }
    // Walks the object's properties and changes nothing.
    virtual void CheckProperties();
    // CheckProperties on each ancestor from the top down, then on the object.
    virtual void CheckPropertiesUpward();
    virtual void OnNotify(int32_t value) {}
    // Widgets push their visibility to their graphics here.
    virtual void RefreshVisibility() {}
    // With recursive set, hands the graphics scene to every child in order.
    virtual void SetGfxScene(const std::shared_ptr<CGfxScene>& scene, bool recursive);
    // The hierarchy's enter and leave notices.
    virtual void OnEnter() {}
    // A developer's cheat word offered to every object; no object answers.
    virtual void OnCheat(const std::string& word) {}
    virtual void OnLeave() {}
    // Stores the hierarchy weakly; the attachment bit is set when the engine
    // root exists and the hierarchy is not empty, and cleared otherwise.
    virtual void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy);
    // Clears the hierarchy, the attachment bit and the parent, and releases
    // the children.
    virtual void DetachFromHierarchy();
    // Called once by the hierarchy's object creation, after the attach and
    // before the object is linked to its parent; true when the object is
    // being read from a hierarchy file.
    virtual void OnCreatedInHierarchy(bool loadedFromFile) {}
    // Called once on each object a load created, after the whole load.
    virtual void OnLoaded() {}
    // Called once the hierarchy has written the object's element into a
    // document, its children's elements included.
    virtual void OnWrittenAsDocument() {}
    // Called when the hierarchy starts deleting the object, before its
    // children are deleted.
    virtual void OnDeleting() {}
    // Stores the parent weakly and tells the editor-mode listeners; the
    // parent's children are not touched.
    virtual void SetParent(const std::shared_ptr<IHierarchyObject>& parent);
    // Appends the child under the child-list lock; its parent is not touched.
    virtual void AddChild(const std::shared_ptr<IHierarchyObject>& child);
    // Makes room for count more children (a load that knows how many
    // follow), so that appending them moves no list; nothing else changes.
    void ReserveChildren(size_t count);
    // Position of that very object among this object's parent's children;
    // for an object without parent 0 when it is its hierarchy's root; -1
    // when not found.
    virtual int GetSiblingIndex(const std::shared_ptr<IHierarchyObject>& object);
    // Move the child one place towards the front / back; false at the ends.
    virtual bool MoveChildUp(const std::shared_ptr<IHierarchyObject>& child);
    virtual bool MoveChildDown(const std::shared_ptr<IHierarchyObject>& child);
    // The children in a new order: order holds each current child once (a
    // permutation of the list); false, and nothing changed, otherwise.
    bool SetChildOrder(const std::vector<IHierarchyObject*>& order);
    // Changes with every change of the children list other than appending
    // to it (removal, reordering, release); equal values with a longer list
    // mean children were only appended meanwhile.
    uint32_t GetChildListVersion() const { return m_childListVersion; }
    // Changes whenever any scene object's name changes once the object is
    // in a tree (process-wide): a copy of names taken earlier is current
    // while this has not moved.
    static uint64_t GetNameGeneration() { return s_nameGeneration.load(std::memory_order_acquire); }
    static void NoteNameChanged() { s_nameGeneration.fetch_add(1, std::memory_order_acq_rel); }
    virtual bool IsVisibleInHierarchy() const { return true; }
    virtual bool IsEnabled() const { return true; }
    // The widget under the point (see the .cpp); found tells whether the
    // search ended (an empty result with found set: a blocking object).
    virtual std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found);

    // Input-listener hooks, sent by the widgets input manager to the objects
    // registered as listeners. key: engine key code; modifiers: modifier-key
    // bits; button: 1 left, 2 right, 3 middle, 136 none (1 for a tap).
    virtual void OnInputKeyDown(int32_t key, uint32_t modifiers) {}
    virtual void OnInputKeyUp(int32_t key, uint32_t modifiers) {}
    virtual void OnInputChar(uint32_t character) {}
    virtual void OnInputButtonDown(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                                   uint32_t modifiers) {}
    virtual void OnInputButtonUp(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                                 uint32_t modifiers) {}
    virtual void OnInputPointerMove(std::shared_ptr<CWidget> widget, const vec2& position, uint32_t modifiers) {}
    virtual void OnInputWheel(std::shared_ptr<CWidget> widget, float delta, uint32_t modifiers) {}
    virtual void OnInputClick(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                              uint32_t modifiers) {}
    // A tap of a contact sequence on the widget (empty when none).
    virtual void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) {}
    virtual void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {}
    virtual void OnInputGestureBegan(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {}
    virtual void OnInputGestureChanged(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {}
    virtual void OnInputGestureEnded(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {}
    virtual void OnInputGestureCancelled(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {}
    virtual void OnInputGestureRecognized(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {}

    // Appends (font, text) for every text-key property when the object has
    // a "Font Name" property.
    virtual void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts);
    // Marks the cached transforms of the subtree stale.
    virtual void InvalidateTransformTree();

    // --- non-virtual --------------------------------------------------------------
    // Calls OnPropertyChanged for the field when it is not empty, holds a
    // value (value type above void) and notify is set.
    void RaisePropertyChanged(const std::shared_ptr<CClassField>& field, bool notify);
    void NotifyPropertyChanged(const FieldRef& field) { RaisePropertyChanged(field.lock(), true); }
    // The conditions listed under the name: with all, true when every one
    // holds; otherwise true when any holds. An empty or missing list: true.
    bool EvaluateConditions(const std::string& listName, bool all);
    // The nearest ancestor (the object itself excluded) that is a 2D scene.
    std::shared_ptr<CBaseScene2D> GetScene2D() const;
    // The "FirstEnter" flag of the hierarchy's root object.
    bool IsFirstEnter() const;
    bool IsDetached() const { return !IsAttached(); }
    // Game events for the project's achievements part. A delay of 0 or more
    // is the record's own; a negative one leaves the project's default.
    void PostProjectEvent(int32_t kind, int32_t value, float delay);
    void PostProjectEvent3(int32_t kind, int32_t extra, int32_t value, float delay);
    void PostProjectEventTo(int32_t kind, int32_t value, const std::shared_ptr<IHierarchyObject>& target, float delay);
    // The object itself as a scene object; empty for a prototype.
    std::shared_ptr<CHierarchyObject> GetSelfObject() const;
    // The hierarchy read in place, with no handle taken: null without one or
    // once it has died (the lifetime rule of m_parentInPlace holds).
    IHierarchy* GetHierarchyInPlace() const { return m_hierarchy.expired() ? nullptr : m_hierarchyInPlace; }
    // The parent read in place, with no handle taken: null without a parent
    // or once the parent has died (see m_parentInPlace for its lifetime).
    IHierarchyObject* GetParentInPlace() const { return m_parent.expired() ? nullptr : m_parentInPlace; }
    // The nearest ancestor (the object itself excluded) for which test
    // answers true, read in place: no handle is taken on the way up.
    template <class Test>
    IHierarchyObject* FindAncestorInPlace(const Test& test) const {
        return FindAncestorStep(test).first;
    }
    // The nearest ancestor of reflected class T, read in place.
    template <class T>
    T* FindAncestorOfClassInPlace() const {
        T* found = nullptr;
        FindAncestorInPlace(
            [&found](IHierarchyObject& ancestor) { return (found = RttiPointerCast<T>(&ancestor)) != nullptr; });
        return found;
    }
    // The nearest 2D scene ancestor, read in place (GetScene2D without the
    // handle).
    CBaseScene2D* FindScene2DInPlace() const;
    // The nearest ancestor that SceneCast casts to T, found in place; the
    // one handle taken is the result's.
    template <class T>
    std::shared_ptr<T> FindAncestorHandle() const {
        T* found = nullptr;
        const CHierarchyObject* child = FindAncestorStep([&found](IHierarchyObject& ancestor) {
                                            if constexpr (std::is_same_v<typename T::ThisClass, T>)
                                                found = RttiPointerCast<T>(&ancestor);
                                            else
                                                found = dynamic_cast<T*>(&ancestor);
                                            return found != nullptr;
                                        }).second;
        if (!child)
            return nullptr;
        std::shared_ptr<IHierarchyObject> owner = child->m_parent.lock();
        return owner ? std::shared_ptr<T>(std::move(owner), found) : nullptr;
    }
    // Appends weak handles to the children, last child first, so that a
    // walk popping from the back visits them in order.
    void PushChildrenReversed(std::vector<std::weak_ptr<IHierarchyObject>>& stack) const;
    // Asks the processor to fetch the first bytes of each child (and the
    // counts before them), for a walk about to visit them; no effect on the
    // objects.
    void PrefetchChildren() const;

protected:
    // Hands the record, with the posting delay, to the project.
    void PostProjectRecord(const SProjectEventRecord& record, float delay);
    // A list of children: its storage comes from the object pool (the lists
    // of an unloaded hierarchy serve the next load without the heap).
    using ChildList =
        std::vector<std::shared_ptr<IHierarchyObject>, PooledAllocator<std::shared_ptr<IHierarchyObject>>>;
    // The children's current list (for walks in subclasses).
    const ChildList& Children() const { return m_children; }

private:
    // The nearest ancestor passing the test, read in place, and the object
    // whose parent it is (whose weak link gives a handle to it); nulls when
    // none passes.
    template <class Test>
    std::pair<IHierarchyObject*, const CHierarchyObject*> FindAncestorStep(const Test& test) const {
        for (const CHierarchyObject* object = this; object;) {
            IHierarchyObject* parent = object->GetParentInPlace();
            if (!parent)
                break;
            if (test(*parent))
                return {parent, object};
            // A parent that is not a scene object has no parent itself.
            object = object->m_parentScene;
        }
        return {nullptr, nullptr};
    }

    // Destroyed last to first: children, parent, hierarchy, name.
    std::string m_name;
    std::weak_ptr<IHierarchy> m_hierarchy;
    std::weak_ptr<IHierarchyObject> m_parent;
    // m_hierarchy's address, set and cleared with it.
    IHierarchy* m_hierarchyInPlace = nullptr;
    // The parent's address beside the weak link (and as a scene object, or
    // null when it is not one), for walks up the tree that take no handle
    // per step. Both are set and cleared with m_parent, and read only
    // through GetParentInPlace, which answers null once m_parent has
    // expired: a child that outlives its parent (kept by a caller, or never
    // among the parent's children) never reads a dead parent.
    // Lifetime rule: a pointer read in place is good while nothing releases
    // the parent, so a walk that reads in place must call nothing that may
    // change the tree; and, as for the rest of the tree, only one thread
    // may use a hierarchy's objects at a time (a hierarchy loading on a
    // worker thread is not touched by the others). GetParent still takes a
    // handle, for callers that keep the parent or change the tree.
    IHierarchyObject* m_parentInPlace = nullptr;
    CHierarchyObject* m_parentScene = nullptr;
    uint32_t m_childListVersion = 0;
    ChildList m_children;
    static std::atomic<uint64_t> s_nameGeneration;
};

// The action list of an event, or the condition list of a name: the
// children of the owner's child named name, in order, then the owner's
// children whose names begin with name followed by "_", in order.
std::vector<std::shared_ptr<IHierarchyObject>> CollectNamedObjects(const IHierarchyObject& owner,
                                                                   const std::string& name);
// The list of the owner's class field of that name and group (its objects
// as CollectNamedObjects finds them); empty when the class declares no such
// field.
std::vector<std::shared_ptr<IHierarchyObject>> CollectFieldList(const IHierarchyObject& owner, const std::string& name,
                                                                const std::string& group);

} // namespace Orvex
