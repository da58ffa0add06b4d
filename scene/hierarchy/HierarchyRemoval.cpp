// Deleting objects and changing an object's class in place.
#include "scene/hierarchy/Hierarchy.h"

#include "core/engine/Lorq.h"
#include "core/files/CriticalSection.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Property.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TypeInfo.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/SceneLocks.h"

namespace Orvex {

namespace HierarchyRemovalFile {
namespace {

// Whether the class or one of its bases has that name.
bool ClassIsNamed(std::shared_ptr<CClassTypeInfo> cls, const std::string& name) {
    // The pointer is taken by value so that the walk can advance it from the class up through its
    // bases. A null class gives false.
    for (; cls; cls = cls->GetBaseClass()) {
        if (cls->GetName() == name)
            return true;
    }
    return false;
}

// The target's properties drive the copy. One that the source lacks under the same name and group,
// or holds with another kind, keeps the value the target already has.
void CopyProperties(const std::shared_ptr<IHierarchyObject>& from, const std::shared_ptr<IHierarchyObject>& to) {
    const int count = to->GetPropertyCount();
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IProperty> target = to->GetProperty(i);
        if (!target)
            continue;
        std::shared_ptr<IProperty> source = from->FindProperty(target->GetName(), target->GetGroup());
        if (!source || source->GetKind() != target->GetKind())
            continue;
        // Lists travel in their text form, other values as a variant copy. When no copy is
        // available the target stays unchanged.
        if (source->IsList()) {
            target->SetFromText(source->GetStringValue());
        } else if (std::shared_ptr<IVariant> value = source->GetValueCopy()) {
            target->SetFromVariant(*value);
        }
    }
}

} // namespace
} // namespace HierarchyRemovalFile

void CHierarchy::DeleteObject(const std::shared_ptr<IHierarchyObject>& object) {
    // An object that belongs to another hierarchy is ignored, not deleted on its behalf.
    if (!object || object->GetHierarchy().get() != static_cast<IHierarchy*>(this))
        return;
    // DestroyObject takes no lock itself, so the lock is held here across the whole recursion.
    // ChangeObjectClass does the same around its own calls.
    ScopedLock lock(GetStructureLock());
    DestroyObject(object, true);
}

void CHierarchy::DeleteObjectById(const LORQ_GUID& id) { DeleteObject(FindObjectById(id)); }

void CHierarchy::DetachFromParent(const std::shared_ptr<IHierarchyObject>& parent,
                                  const std::shared_ptr<IHierarchyObject>& object) {
    if (parent)
        parent->RemoveChild(object);
    else
        ReleaseRootIf(object);
}

// An object without a parent need not be the root, so the root pointer is dropped only when it is
// this very object.
void CHierarchy::ReleaseRootIf(const std::shared_ptr<IHierarchyObject>& object) {
    if (m_root == object)
        m_root.reset();
}

// Tears down a subtree depth first: notifications, then children, then the link to the parent, the
// hierarchy and last the identifier entry. Pass false for removeId when another object has taken
// over the identifier. Call it with the structure lock held.
void CHierarchy::DestroyObject(const std::shared_ptr<IHierarchyObject>& object, bool removeId) {
    auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
    if (!rtti || !rtti->GetSelf())
        return;
    auto scene = SceneCast<CHierarchyObject>(object);
    // The listener and OnDeleting run before anything is unlinked, so they still find the object
    // with its parent and children.
    if (CLorq* lorq = GetEngineRoot())
        lorq->GetEditorModeListener().OnObjectDeleted(scene);
    if (scene)
        scene->OnDeleting();
    while (object->GetChildCount() > 0) {
        // This shared pointer keeps the child alive while it is removed from its parent. With
        // three children, a normal pass leaves two; if the count is still three afterwards, the
        // child is taken out by position.
        std::shared_ptr<IHierarchyObject> child = object->GetChild(0);
        const int before = object->GetChildCount();
        DestroyObject(child, true);
        // A child that would not leave would make this loop forever.
        if (object->GetChildCount() >= before)
            object->RemoveChildAt(0);
    }
    DetachFromParent(object->GetParent(), object);
    if (scene)
        scene->DetachFromHierarchy();
    if (removeId)
        RemoveObjectEntry(object);
}

// Builds a second object of the new class, transfers properties, trigger handlers and children to
// it, then destroys the old one. Callers must go on with the returned pointer: it is the
// replacement on success, the old object when the class already matches or the change cannot be
// made, and null for null.
std::shared_ptr<IHierarchyObject> CHierarchy::ChangeObjectClass(const std::shared_ptr<IHierarchyObject>& object,
                                                                const std::string& className) {
    using namespace HierarchyRemovalFile;
    if (!object)
        return nullptr;
    if (object->GetClassName() == className)
        return object;
    std::shared_ptr<IHierarchyObject> parent = object->GetParent();
    // Count and index are read before the replacement joins the same parent, because it would
    // change the count. The reordering at the end depends on these earlier values.
    const int childCount = parent ? parent->GetChildCount() : 0;
    const int index = parent ? parent->GetChildIndex(object) : 0;
    const std::string name = object->GetName();

    // The replacement is created with the old object's identifier. That is why both ways of giving
    // up below put the old object's entry back.
    std::shared_ptr<IHierarchyObject> replacement =
        CreateObjectByClass(object->GetId(), name, className, parent, false);
    if (!replacement) {
        // No class of that name: the object stays, registered as before.
        SetObjectEntry(object);
        return object;
    }
    if (!parent && replacement->GetParent() == object) {
        // A parentless object of another class was linked under the very
        // root it replaces: keep the root as it was.
        object->RemoveChild(replacement);
        SetObjectEntry(object);
        if (auto scene = SceneCast<CHierarchyObject>(replacement))
            scene->DetachFromHierarchy();
        return object;
    }

    CopyProperties(object, replacement);
    // The second pass writes the values again, so a property that another property's setter
    // changed during the first pass ends with the source's value.
    CopyProperties(object, replacement);

    if (auto oldRtti = std::dynamic_pointer_cast<CRttiClass>(object)) {
        // Only triggers with a definition are considered, and handlers move only where the new
        // class has a trigger of the same name.
        for (std::shared_ptr<CTrigger> trigger = oldRtti->TriggerHead(); trigger; trigger = trigger->GetNext()) {
            if (!trigger->GetDefinition())
                continue;
            if (std::shared_ptr<CTrigger> copy = replacement->GetTrigger(trigger->GetName()))
                copy->CopyHandlers(trigger, true);
        }
    }

    const std::shared_ptr<CClassTypeInfo> newClass = replacement->GetTypeInfo();
    // Takes the first child until none is left. Unmarked children are always offered to the
    // replacement; a marked one only if its name is that of the new class, of one of its bases or
    // of an "Events" property there.
    while (object->GetChildCount() > 0) {
        std::shared_ptr<IHierarchyObject> child = object->GetChild(0);
        bool moves = !child->IsMarked();
        if (!moves) {
            moves = ClassIsNamed(newClass, child->GetName()) ||
                    replacement->FindProperty(child->GetName(), "Events") != nullptr;
        }
        const int before = object->GetChildCount();
        if (moves && MoveObject(child, replacement, false))
            continue;
        // A child the new class has no use for, or one whose move was refused
        // (the new object has a child of that name), is destroyed and leaves
        // the object map instead of staying reachable by identifier only.
        {
            ScopedLock lock(GetStructureLock());
            DestroyObject(child, true);
        }
        if (object->GetChildCount() >= before)
            object->RemoveChildAt(0);
    }
    {
        ScopedLock lock(GetStructureLock());
        // The identifier entry is kept, since it now belongs to the replacement.
        DestroyObject(object, false);
    }
    replacement->SetName(name);
    if (parent) {
        // Brings the replacement from the end of the list back to the old place. With 5 children
        // and index 1, it stands at index 4 once the old object is gone, and 5 - 1 - 1 = 3 steps
        // up lead to index 1.
        for (int i = 0; i < childCount - index - 1; ++i)
            replacement->MoveUp();
    }
    return replacement;
}

} // namespace Orvex
