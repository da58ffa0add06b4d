#include "scene/hierarchy/HierarchyObject.h"

#include "core/engine/Lorq.h"
#include "core/files/CriticalSection.h"
#include "core/rtti/ClassRegistration.h"
#include "game/zoom/ZoomContent.h"
#include "gui/widgets/Widget.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/hierarchy/LoadHandDown.h"
#include "scene/hierarchy/SceneLocks.h"
#include "scene/hierarchy/VisibleObject.h"
#include "scene/scenarios/BaseScene2D.h"
#include "core/rtti/Prefetch.h"

#include <cassert>
#include <cstdint>
#include <unordered_map>


namespace Orvex {

// The scene base registers no members of its own.
ORVEX_REGISTER_CLASS(CHierarchyObject, 0) {}

namespace HierarchyObjectFile {
namespace {

// The editor's listeners, or null when none would hear a notice (none
// registered, or muted): the notices' arguments then need not be made.
CEditorModeDispatcher* EditorListeners() {
    CLorq* root = GetEngineRoot();
    if (!root)
        return nullptr;
    CEditorModeDispatcher& listeners = root->GetEditorModeListener();
    return listeners.GetListenerCount() == 0 || listeners.IsMuted() ? nullptr : &listeners;
}

// Whether the active-widgets filter of the input service admits the widget;
// without an input service every widget is admitted.
bool IsAdmitted(const std::shared_ptr<CWidget>& widget) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IInput> input = root ? root->GetInput() : nullptr;
    return input ? input->AdmitsWidget(widget) : true;
}

void CollectOfType(const std::shared_ptr<IHierarchyObject>& object, const CClassTypeInfo* cls,
                   CHierarchyObjectCollection& out) {
    if (object->IsKindOf(cls))
        out.Add(object);
    for (int i = 0; i < object->GetChildCount(); ++i) {
        if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
            CollectOfType(child, cls, out);
    }
}

} // namespace
} // namespace HierarchyObjectFile

CHierarchyObject::CHierarchyObject() = default;

CHierarchyObject::~CHierarchyObject() = default;

// --- reflected object and schema -------------------------------------------------

bool CHierarchyObject::IsKindOfObject(const std::shared_ptr<IHierarchyObject>& other) const {
    if (!other)
        return false;
    const std::shared_ptr<CClassTypeInfo>& mine = GetTypeInfo();
    const std::shared_ptr<CClassTypeInfo>& theirs = other->GetTypeInfo();
    return mine && theirs && mine->IsKindOf(theirs.get());
}

std::shared_ptr<IHierarchy> CHierarchyObject::GetHierarchy() const { return m_hierarchy.lock(); }

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetHierarchyObject() { return GetSelfObject(); }

std::atomic<uint64_t> CHierarchyObject::s_nameGeneration{0};

void CHierarchyObject::OnCreated(const std::string& name) {
    // A new object is in no tree yet: nothing holds its old name.
    if (m_parentInPlace || m_hierarchyInPlace)
        SetNameSilently(name);
    else
        m_name = name;
}

void CHierarchyObject::SetNameSilently(const std::string& name) {
    m_name = name;
    NoteNameChanged();
}

std::shared_ptr<CHierarchyObject> CHierarchyObject::GetSelfObject() const {
    return std::static_pointer_cast<CHierarchyObject>(std::const_pointer_cast<CRttiClass>(GetSelf()));
}

// --- tree and naming ----------------------------------------------------------------

bool CHierarchyObject::SetName(const std::string& name) {
    if (name == m_name)
        return true;
    if (std::shared_ptr<IHierarchyObject> parent = GetParent()) {
        if (parent->FindChild(name))
            return false;
    } else if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy()) {
        if (hierarchy->FindObject(name))
            return false;
    }
    {
        ScopedLock lock(GetChildListLock());
        m_name = name;
    }
    NoteNameChanged();
    if (CEditorModeDispatcher* listeners = HierarchyObjectFile::EditorListeners())
        listeners->OnObjectRenamed(GetSelfObject());
    return true;
}

std::string CHierarchyObject::GetFullName() const {
    std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (!parent)
        return GetName();
    return parent->GetFullName() + "." + GetName();
}

std::shared_ptr<ISchema> CHierarchyObject::GetSchema() { return GetSelfObject(); }

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetParent() const { return m_parent.lock(); }

std::shared_ptr<IHierarchyObject> CHierarchyObject::FindChild(const std::string& name) const {
    for (const auto& child : m_children) {
        if (child && child->GetName() == name)
            return child;
    }
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

void CHierarchyObject::PushChildrenReversed(std::vector<std::weak_ptr<IHierarchyObject>>& stack) const {
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        stack.emplace_back(*child);
}

void CHierarchyObject::PrefetchChildren() const {
    // A walk's next steps read each child's table pointer, counts, name and
    // children list: the first lines of its block. A long list is fetched in
    // part; the walk's own reads bring in the rest.
    constexpr size_t kMostChildren = 256;
    constexpr int kLines = 4;
    const size_t count = m_children.size() < kMostChildren ? m_children.size() : kMostChildren;
    for (size_t i = 0; i < count; ++i) {
        const char* start = reinterpret_cast<const char*>(m_children[i].get()) - 16;
        for (int line = 0; line < kLines; ++line)
            Prefetch(start + 64 * line);
    }
}

int CHierarchyObject::GetChildIndex(const std::shared_ptr<IHierarchyObject>& child) const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i] == child)
            return static_cast<int>(i);
    }
    return -1;
}

bool CHierarchyObject::IsParent(const std::shared_ptr<IHierarchyObject>& object) const {
    return object && GetParentInPlace() == object.get();
}

bool CHierarchyObject::IsAncestor(const std::shared_ptr<IHierarchyObject>& object) const {
    if (!object)
        return false;
    const IHierarchyObject* wanted = object.get();
    return FindAncestorInPlace([wanted](const IHierarchyObject& ancestor) { return &ancestor == wanted; }) != nullptr;
}

std::shared_ptr<IHierarchyObjectCollection> CHierarchyObject::CollectChildren(
    const std::shared_ptr<CClassTypeInfo>& cls) {
    if (!cls)
        return nullptr;
    auto collection = std::make_shared<CHierarchyObjectCollection>();
    if (IsKindOf(cls.get()))
        collection->Add(GetSelfObject());
    for (int i = 0; i < GetChildCount(); ++i) {
        if (std::shared_ptr<IHierarchyObject> child = GetChild(i))
            HierarchyObjectFile::CollectOfType(child, cls.get(), *collection);
    }
    return collection;
}

bool CHierarchyObject::MoveUp() {
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(GetParent());
    if (!parent || !parent->MoveChildUp(GetSelfObject()))
        return false;
    if (CEditorModeDispatcher* listeners = HierarchyObjectFile::EditorListeners())
        listeners->OnObjectMovedUp(GetSelfObject());
    return true;
}

bool CHierarchyObject::MoveDown() {
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(GetParent());
    if (!parent || !parent->MoveChildDown(GetSelfObject()))
        return false;
    if (CEditorModeDispatcher* listeners = HierarchyObjectFile::EditorListeners())
        listeners->OnObjectMovedDown(GetSelfObject());
    return true;
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::CreateChild(const std::string& objectName,
                                                                const std::string& className) {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    return hierarchy->CreateNamedObject(objectName, className, GetSelfObject());
}

bool CHierarchyObject::MoveToParent(const std::shared_ptr<IHierarchyObject>& parent, bool keepWorldPosition) {
    if (parent == GetParent())
        return true;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return false;
    return hierarchy->MoveObject(GetSelfObject(), parent, keepWorldPosition);
}

void CHierarchyObject::RemoveChildAt(int index) {
    std::shared_ptr<IHierarchyObject> removed;
    {
        ScopedLock lock(GetChildListLock());
        if (index < 0 || index >= GetChildCount())
            return;
        removed = std::move(m_children[static_cast<size_t>(index)]);
        m_children.erase(m_children.begin() + index);
        ++m_childListVersion;
    }
    // The child goes (and may take its subtree with it) outside the lock.
}

void CHierarchyObject::RemoveChild(const std::shared_ptr<IHierarchyObject>& child) {
    ScopedLock lock(GetChildListLock());
    const int index = GetChildIndex(child);
    if (index >= 0)
        RemoveChildAt(index);
}

void CHierarchyObject::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    ScopedLock lock(GetChildListLock());
    m_children.push_back(child);
}

void CHierarchyObject::ReserveChildren(size_t count) {
    ScopedLock lock(GetChildListLock());
    if (m_children.capacity() - m_children.size() < count)
        m_children.reserve(m_children.size() + count);
}

bool CHierarchyObject::MoveChildUp(const std::shared_ptr<IHierarchyObject>& child) {
    ScopedLock lock(GetChildListLock());
    if (m_children.size() < 2)
        return false;
    for (size_t i = 1; i < m_children.size(); ++i) {
        if (m_children[i] == child) {
            std::swap(m_children[i], m_children[i - 1]);
            ++m_childListVersion;
            return true;
        }
    }
    return false;
}

bool CHierarchyObject::MoveChildDown(const std::shared_ptr<IHierarchyObject>& child) {
    ScopedLock lock(GetChildListLock());
    for (size_t i = 0; i + 1 < m_children.size(); ++i) {
        if (m_children[i] == child) {
            std::swap(m_children[i], m_children[i + 1]);
            ++m_childListVersion;
            return true;
        }
    }
    return false;
}

bool CHierarchyObject::SetChildOrder(const std::vector<IHierarchyObject*>& order) {
    ScopedLock lock(GetChildListLock());
    if (order.size() != m_children.size())
        return false;
    // Each entry's current place, taken once: the list is rebuilt in one pass.
    std::unordered_map<const IHierarchyObject*, size_t> places;
    places.reserve(m_children.size());
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!places.emplace(m_children[i].get(), i).second)
            return false;
    std::vector<size_t> from;
    from.reserve(order.size());
    for (IHierarchyObject* child : order) {
        auto place = places.find(child);
        if (place == places.end() || place->second == SIZE_MAX)
            return false;
        from.push_back(place->second);
        place->second = SIZE_MAX;
    }
    ChildList reordered(m_children.get_allocator());
    reordered.reserve(m_children.size());
    for (size_t i : from)
        reordered.push_back(std::move(m_children[i]));
    m_children.swap(reordered);
    ++m_childListVersion;
    return true;
}

int CHierarchyObject::GetSiblingIndex(const std::shared_ptr<IHierarchyObject>& object) {
    if (std::shared_ptr<IHierarchyObject> parent = GetParent())
        return parent->GetChildIndex(object);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && object && hierarchy->GetRoot() == object)
        return 0;
    return -1;
}

// --- hierarchy membership ---------------------------------------------------------------

void CHierarchyObject::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    m_hierarchy = hierarchy;
    m_hierarchyInPlace = hierarchy.get();
    SetFlag(OBJECTFLAG_ATTACHED, GetEngineRoot() != nullptr && hierarchy != nullptr);
}

void CHierarchyObject::DetachFromHierarchy() {
    m_hierarchy.reset();
    m_hierarchyInPlace = nullptr;
    SetFlag(OBJECTFLAG_ATTACHED, false);
    m_parent.reset();
    m_parentInPlace = nullptr;
    m_parentScene = nullptr;
    ChildList released;
    {
        ScopedLock lock(GetChildListLock());
        released.swap(m_children);
        ++m_childListVersion;
    }
}

void CHierarchyObject::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    // A move changes the answers a finishing load hands down below it.
    SLoadHandDown::Forget();
    m_parent = parent;
    m_parentInPlace = parent.get();
    m_parentScene = RttiPointerCast<CHierarchyObject>(parent.get());
    if (CEditorModeDispatcher* listeners = HierarchyObjectFile::EditorListeners()) {
        std::shared_ptr<IHierarchy> hierarchy = parent ? parent->GetHierarchy() : nullptr;
        listeners->OnParentChanged(GetSelfObject(), SceneCast<CHierarchyObject>(parent),
                                   std::dynamic_pointer_cast<CHierarchy>(hierarchy));
    }
}

uint32_t CHierarchyObject::GetPropertyTag() const {
    // Asked for every object a load reads: the hierarchy is read in place,
    // without taking a handle (the lifetime rule of m_parentInPlace holds).
    IHierarchy* hierarchy = GetHierarchyInPlace();
    return hierarchy ? hierarchy->GetTag() : 0u;
}

void CHierarchyObject::SetGfxScene(const std::shared_ptr<CGfxScene>& scene, bool recursive) {
    if (!recursive)
        return;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (std::shared_ptr<CHierarchyObject> child = SceneCast<CHierarchyObject>(GetChild(i)))
            child->SetGfxScene(scene, true);
    }
}

// --- walks ------------------------------------------------------------------------------------

void CHierarchyObject::Update(float timeStep) {
    // The count is read again before every step: a child appended during the
    // walk is updated in the same walk. A child may remove itself (or an
    // earlier sibling) while it updates: the walk goes on after the child's
    // new place, or at the same index when the child is gone.
    // The child is held while it updates; its place is checked in the list
    // itself, without another handle. The next child's first lines are
    // fetched while this one updates.
    for (size_t i = 0; i < m_children.size();) {
        std::shared_ptr<IHierarchyObject> child = m_children[i];
        if (i + 1 < m_children.size())
            if (const char* next = reinterpret_cast<const char*>(m_children[i + 1].get())) {
                Prefetch(next - 16);
                Prefetch(next + 48);
            }
        if (child)
            child->Update(timeStep);
        if (i < m_children.size() ? m_children[i] == child : !child) {
            ++i;
            continue;
        }
        const int moved = GetChildIndex(child);
        if (moved >= 0)
            i = size_t(moved) + 1;
    }
}

void CHierarchyObject::RefreshGraphics() {
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = GetChild(i);
        if (child)
            child->RefreshGraphics();
    }
}

void CHierarchyObject::InvalidateTransformTree() {
    for (int i = 0; i < GetChildCount(); ++i) {
        if (std::shared_ptr<CHierarchyObject> child = SceneCast<CHierarchyObject>(GetChild(i)))
            child->InvalidateTransformTree();
    }
}

void CHierarchyObject::CheckProperties() {
    for (int i = 0; i < GetPropertyCount(); ++i)
        (void)GetProperty(i);
}

void CHierarchyObject::CheckPropertiesUpward() {
    std::vector<std::shared_ptr<CHierarchyObject>> chain;
    for (std::shared_ptr<IHierarchyObject> ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (std::shared_ptr<CHierarchyObject> scene = SceneCast<CHierarchyObject>(ancestor))
            chain.push_back(scene);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->CheckProperties();
    CheckProperties();
}

// --- picking ----------------------------------------------------------------------------------

// The search descends only into visible objects (unless forced), so a
// child's own "Visible" flag is its visibility in the hierarchy here.
std::shared_ptr<CWidget> CHierarchyObject::Pick(const vec2& point, bool force, bool& found) {
    const CClassTypeInfo* sceneClass = CHierarchyObject::GetStaticTypeInfo().get();
    const CClassTypeInfo* visibleClass = CVisibleObject::GetStaticTypeInfo().get();
    const CClassTypeInfo* widgetClass = CWidget::GetStaticTypeInfo().get();
    // Children from the last (drawn on top) to the first, whether or not
    // this object contains the point: a child may lie outside its parent.
    for (size_t i = m_children.size(); i-- > 0;) {
        auto* rtti = static_cast<CRttiClass*>(m_children[i].get());
        // The child's class, asked once for the three tests below.
        const CClassTypeInfo* type = rtti ? rtti->GetTypeInfo().get() : nullptr;
        if (!type || !type->IsInTreeOf(sceneClass))
            continue;
        auto* child = static_cast<CHierarchyObject*>(rtti);
        const bool visible = !type->IsInTreeOf(visibleClass) || static_cast<CVisibleObject*>(child)->IsVisibleFlagSet();
        if (force || (visible && child->IsEnabled())) {
            bool childFound = false;
            std::shared_ptr<CWidget> result = child->Pick(point, force, childFound);
            if (childFound) {
                found = true;
                return result;
            }
            continue;
        }
        if (!visible)
            continue;
        // A visible, disabled object under the point ends the search with no
        // result (its children are not searched), unless it is a widget the
        // input may not reach: that one is skipped.
        if (type->IsInTreeOf(widgetClass)) {
            auto* widget = static_cast<CWidget*>(child);
            if (!widget->AcceptsInput() || !widget->IsPickable(point) ||
                !HierarchyObjectFile::IsAdmitted(SceneCast<CWidget>(m_children[i])))
                continue;
        } else if (!child->IsPickable(point)) {
            continue;
        }
        found = true;
        return nullptr;
    }
    // No child took the point: the object itself, when it is a widget that
    // takes input and contains the point.
    found = false;
    if (!IsKindOfClass(widgetClass))
        return nullptr;
    auto* self = static_cast<CWidget*>(this);
    if (!self->AcceptsInput() || !self->IsPickable(point))
        return nullptr;
    std::shared_ptr<CWidget> widget = SceneCast<CWidget>(GetSelfObject());
    if (!widget || !HierarchyObjectFile::IsAdmitted(widget))
        return nullptr;
    found = true;
    return widget;
}

// --- property notices ---------------------------------------------------------------------------

void CHierarchyObject::RaisePropertyChanged(const std::shared_ptr<CClassField>& field, bool notify) {
    if (!field || field->GetValueType() <= VT_VOID || !notify)
        return;
    SendPropertyChanged(*this, field);
}

// --- queries ----------------------------------------------------------------------------------------

std::shared_ptr<CProject> CHierarchyObject::GetProject() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy ? hierarchy->GetProject() : nullptr;
}

std::shared_ptr<CZoomContent> CHierarchyObject::GetZoomContent() {
    if (std::shared_ptr<CZoomContent> self = SceneCast<CZoomContent>(GetSelfObject()))
        return self;
    return FindAncestorHandle<CZoomContent>();
}

CBaseScene2D* CHierarchyObject::FindScene2DInPlace() const {
    // A load finishing the parent's children hands the scene down; the
    // parent's own answer may be handed down to it in turn.
    IHierarchyObject* parent = GetParentInPlace();
    if (SLoadHandDown* down = SLoadHandDown::For(parent)) {
        if (!(down->known & SLoadHandDown::kScene)) {
            CBaseScene2D* scene = RttiPointerCast<CBaseScene2D>(parent);
            if (!scene && m_parentScene)
                scene = m_parentScene->FindScene2DInPlace();
            down->scene = scene;
            down->known |= SLoadHandDown::kScene;
        }
        assert(down->scene == FindAncestorOfClassInPlace<CBaseScene2D>());
        return down->scene;
    }
    return FindAncestorOfClassInPlace<CBaseScene2D>();
}

std::shared_ptr<CBaseScene2D> CHierarchyObject::GetScene2D() const { return FindAncestorHandle<CBaseScene2D>(); }

bool CHierarchyObject::IsFirstEnter() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return false;
    std::shared_ptr<CHierarchyRoot> root = SceneCast<CHierarchyRoot>(hierarchy->GetRoot());
    return root && root->IsFirstEnterFlagSet();
}

bool CHierarchyObject::HasFlaggedProperty() {
    for (int i = 0; i < GetPropertyCount(); ++i) {
        std::shared_ptr<IProperty> property = GetProperty(i);
        if (property && property->IsFlagged())
            return true;
    }
    return false;
}

} // namespace Orvex
