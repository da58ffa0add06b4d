/*
 * Runs one tree of scene objects: its life, activation, updates, drawing, look-ups, moves and
 * copies. Work on the whole tree goes through CHierarchyObjectIterator, a pre-order walk over weak
 * entries, so objects may die while it runs. Updating, drawing and changes of structure each have
 * their own lock. Moves detach an object before attaching it elsewhere and clear
 * m_objectListValid, which makes a running FinishAllMotions gather its objects again. Copies are
 * written to a document by the source's hierarchy and read back by the target's.
 */
#include "scene/hierarchy/Hierarchy.h"

#include "core/rtti/Log.h"

#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/CriticalSection.h"
#include "core/rtti/Geometry.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/TypeInfo.h"
#include "graphics/IGfxRenderWindow.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/hierarchy/RenderWindow.h"
#include "scene/hierarchy/SceneLocks.h"

#include <algorithm>
#include <limits>

namespace Orvex {

namespace HierarchyFile {
namespace {

// The objects of a subtree in pre-order, as strong pointers.
std::vector<std::shared_ptr<IHierarchyObject>> CollectSubtree(const std::shared_ptr<IHierarchyObject>& top) {
    // The result is a snapshot: its strong pointers keep the objects alive and their order fixed
    // while the caller changes the tree.
    std::vector<std::shared_ptr<IHierarchyObject>> out;
    for (CHierarchyObjectIterator it(top); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        out.push_back(object);
    return out;
}

// Folds only the letters A to Z; other bytes must match exactly. "Menu" equals "mENU", while an
// accented letter in two cases stays different.
bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace
} // namespace HierarchyFile

// --- CHierarchyObjectIterator -------------------------------------------------------------

CHierarchyObjectIterator::CHierarchyObjectIterator(const std::shared_ptr<IHierarchyObject>& start) : m_current(start) {
    m_stack.reserve(128);
    if (start)
        PushChildren(start);
}

// Children go on the stack last to first, so the first is on top and comes next. For children A,
// B, C the stack holds C, B, A; taking A puts its own children above B, which gives pre-order.
void CHierarchyObjectIterator::PushChildren(const std::shared_ptr<IHierarchyObject>& object) {
    if (const CHierarchyObject* scene = RttiPointerCast<CHierarchyObject>(object.get())) {
        scene->PushChildrenReversed(m_stack);
        return;
    }
    for (int i = object->GetChildCount() - 1; i >= 0; --i)
        m_stack.push_back(object->GetChild(i));
}

void CHierarchyObjectIterator::Advance() {
    // An entry whose object has died since it was pushed is skipped, and with it whatever was
    // below that object.
    while (!m_stack.empty()) {
        std::weak_ptr<IHierarchyObject> next = std::move(m_stack.back());
        m_stack.pop_back();
        if (std::shared_ptr<IHierarchyObject> object = next.lock()) {
            // The entry itself becomes the current one (no second weak
            // handle is taken and dropped).
            m_current = std::move(next);
            // The children are pushed as the object becomes current, before the loop body sees it.
            // Children the body adds to that object are therefore not visited by this walk.
            PushChildren(object);
            return;
        }
    }
    m_current.reset();
}

// --- construction and life ---------------------------------------------------------------

CHierarchy::CHierarchy(bool editor) : m_editor(editor), m_lorq(GetEngineRoot()), m_id(CreateObjectId()) {}

CHierarchy::~CHierarchy() = default;

// The hierarchy holds a strong pointer to itself from here on, so it stays alive without other
// holders until Unload gives the pointer up. A null self leaves it unregistered, and Unload then
// does nothing.
void CHierarchy::SetSelf(const std::shared_ptr<IHierarchy>& self) {
    m_self = self;
    m_registered = self != nullptr;
}

void CHierarchy::SetName(const std::string& name) {
    if (name == m_name)
        return;
    m_name = name;
    CHierarchyObject::NoteNameChanged();
}

void CHierarchy::Unload() {
    if (!m_registered)
        return;
    // The flag covers the whole of Clear, which still runs with the engine pointer and the self
    // pointer in place; both are given up only afterwards.
    m_tearingDown = true;
    Clear();
    // Only entries not in use are reset; one in use keeps its content.
    for (SKeptSiblings& kept : m_keptSiblings)
        if (!kept.inUse)
            kept = SKeptSiblings{};
    // Keep this alive until the end of the call even when the self pointer
    // was the last holder.
    std::shared_ptr<IHierarchy> keep = std::move(m_self);
    m_lorq = nullptr;
    m_tearingDown = false;
    m_registered = false;
}

void CHierarchy::AddUsedName(const std::string& name) {
    // A name already listed keeps its entry as it is, and an empty name is not listed.
    if (name.empty() || m_usedNames.count(name))
        return;
    m_usedNames[name] = {true, true};
}

std::vector<std::string> CHierarchy::GetUsedNames() const {
    std::vector<std::string> out;
    for (const auto& entry : m_usedNames)
        out.push_back(entry.first);
    return out;
}

void CHierarchy::AddRenderWindow(const std::shared_ptr<CRenderWindow>& window) {
    // Removing first keeps a window from being listed twice; adding it again moves it to the end.
    RemoveRenderWindow(window);
    if (window)
        m_renderWindows.push_back(window);
}

void CHierarchy::RemoveRenderWindow(const std::shared_ptr<CRenderWindow>& window) {
    for (auto it = m_renderWindows.begin(); it != m_renderWindows.end(); ++it) {
        // A dead entry locks to null, so a null window matches the first entry whose window has
        // died. Passing null removes at most that one.
        if (it->lock() == window) {
            m_renderWindows.erase(it);
            return;
        }
    }
}

int CHierarchy::GetRenderWindowCount() {
    // Dead entries are dropped before counting, so the indexes of later windows can shift down.
    m_renderWindows.erase(std::remove_if(m_renderWindows.begin(), m_renderWindows.end(),
                                         [](const std::weak_ptr<CRenderWindow>& w) { return w.expired(); }),
                          m_renderWindows.end());
    return static_cast<int>(m_renderWindows.size());
}

std::shared_ptr<CRenderWindow> CHierarchy::GetRenderWindow(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_renderWindows.size())
        return nullptr;
    // Null also for a valid index when its window has died since the last GetRenderWindowCount.
    return m_renderWindows[static_cast<size_t>(index)].lock();
}

// --- activation, enter, leave, update, draw -----------------------------------------------

void CHierarchy::Activate() {
    if (m_active)
        return;
    // Set before the callbacks, so an Activate call made by one of them returns at once.
    m_active = true;
    if (!m_root)
        return;
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance())
        object->OnHierarchyActivated();
    // A second walk, begun only after the first has ended, so AfterHierarchyActivated can count on
    // the other objects having had their OnHierarchyActivated.
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance())
        object->AfterHierarchyActivated();
}

void CHierarchy::Deactivate() {
    if (!m_active)
        return;
    if (m_root) {
        for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance())
            object->OnHierarchyDeactivated();
    }
    // Cleared after the callbacks, the reverse of Activate: objects are told while the hierarchy
    // still counts as active.
    m_active = false;
}

void CHierarchy::Enter() {
    if (m_entered)
        return;
    // Set even without a root. From now on TakeCopy sends OnEnter to new copies itself, since this
    // walk does not run again until after a Leave.
    m_entered = true;
    if (!m_root)
        return;
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance()) {
        if (auto scene = SceneCast<CHierarchyObject>(object))
            scene->OnEnter();
    }
}

void CHierarchy::Leave() {
    if (!m_entered)
        return;
    // Dialogs are closed and the hover reference dropped before any object gets OnLeave, while the
    // hierarchy still counts as entered.
    CloseDialogsDownTo(nullptr, false, 0.0f);
    m_hoverWidget.reset();
    if (m_root) {
        for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance()) {
            if (auto scene = SceneCast<CHierarchyObject>(object))
                scene->OnLeave();
        }
    }
    m_entered = false;
}

void CHierarchy::Update(float step) {
    ScopedLock lock(GetUpdateLock());
    m_totalTime += step;
    m_lastStep = step;
    // GetRoot calls EnsureRootObject first, unlike the walks that read m_root and do nothing when
    // it is null.
    if (std::shared_ptr<IHierarchyObject> root = GetRoot())
        root->Update(step);
}

// Prepares a frame but does not render it: the graphics are refreshed and the extra windows queued
// under one hold of the render lock. Render takes the same steps and then calls RenderFrame
// itself. Without a renderer nothing happens.
void CHierarchy::Draw() {
    std::shared_ptr<IGfxRenderer> renderer = m_lorq ? m_lorq->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    ScopedLock lock(GetRenderLock());
    RefreshGraphicsLocked(*renderer);
    QueueRenderWindowsLocked();
}

// The extra windows listed with this hierarchy are drawn with the next
// frame: each live window's target enters the renderer's list of targets
// for that frame. The caller holds the render lock.
void CHierarchy::QueueRenderWindowsLocked() {
    for (const std::weak_ptr<CRenderWindow>& entry : m_renderWindows) {
        std::shared_ptr<CRenderWindow> window = entry.lock();
        if (window && window->GetWindow())
            window->GetWindow()->AddToRenderer();
    }
}

// The refresh hands out draw orders from 1 upwards; the caller holds the
// render lock.
void CHierarchy::RefreshGraphicsLocked(IGfxRenderer& renderer) {
    renderer.SetDrawOrderCounter(1);
    if (m_root)
        m_root->RefreshGraphics();
}

// Without a renderer the three outputs keep the values the caller passed in, so callers set them
// first, as the overload without arguments does.
void CHierarchy::Render(int64_t& refreshMs, int64_t& frameMs, int64_t& presentMs) {
    std::shared_ptr<IGfxRenderer> renderer = m_lorq ? m_lorq->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    ScopedLock lock(GetRenderLock());
    {
        // The inner block ends this timer before the windows are queued, so queueing counts in
        // neither of the two times.
        ScopedTimer timer(&refreshMs);
        RefreshGraphicsLocked(*renderer);
    }
    QueueRenderWindowsLocked();
    {
        ScopedTimer timer(&frameMs);
        renderer->RenderFrame();
    }
    // Taken from the renderer after the frame rather than timed here, and cut to 32 bits on the
    // way.
    presentMs = static_cast<int32_t>(renderer->TakeFrameCount());
}

void CHierarchy::Render() {
    int64_t refreshMs = 0;
    int64_t frameMs = 0;
    int64_t presentMs = 0;
    Render(refreshMs, frameMs, presentMs);
}

// Ends motions in the order they would have ended by themselves. Each round finds the busy objects
// with the least time remaining, finishes only those and runs an update, which may start further
// motions; the rounds go on until no object is busy. With 2.0, 0.5 and 0.5 remaining, the first
// round finishes the two at 0.5 and the next one looks at all objects afresh.
void CHierarchy::FinishAllMotions(int32_t reason) {
    m_finishingMotions = true;
    m_finishReason = reason;
    // Weak pointers, so an object destroyed by a finished motion simply drops out. New objects get
    // in only through a rebuild.
    std::vector<std::weak_ptr<IHierarchyObject>> objects;
    auto rebuild = [&]() {
        objects.clear();
        if (m_root) {
            for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance())
                objects.push_back(object);
        }
        m_objectListValid = true;
    };
    rebuild();
    // An object that stays busy after finishing (a looping motion) would hold
    // every switch here: the rounds are capped and what is still busy logged.
    constexpr int kMaxRounds = 1000;
    for (int round = 0;; ++round) {
        float smallest = std::numeric_limits<float>::max();
        std::vector<std::shared_ptr<IHierarchyObject>> kept;
        for (const auto& weak : objects) {
            std::shared_ptr<IHierarchyObject> object = weak.lock();
            if (!object)
                continue;
            float remaining = 0.0f;
            if (!object->IsAnimating(remaining))
                continue;
            // A smaller time discards what was gathered so far, an equal one joins it: 3, 1, 1
            // leaves the two at 1. Starting from the largest finite float, an object that reports
            // infinity is neither smaller nor equal, so it is not kept and does not hold up the
            // loop.
            if (remaining < smallest) {
                smallest = remaining;
                kept.clear();
            }
            if (remaining == smallest)
                kept.push_back(object);
        }
        if (kept.empty())
            break;
        // Tested only while something is still busy. Rounds 0 to 999 finish objects; round 1000
        // logs the names and gives up.
        if (round == kMaxRounds) {
            std::string names;
            for (const auto& object : kept)
                names += (names.empty() ? "" : ", ") + object->GetName();
            LogWarning("Motions did not finish after %d rounds; still busy: %s", kMaxRounds, names.c_str());
            break;
        }
        for (const auto& object : kept)
            object->FinishAnimations();
        // A zero step lets the objects react to what was finished without moving the total time
        // on.
        Update(0.0f);
        // The update may have moved objects; a cleared flag means the gathered list no longer
        // matches the tree.
        if (!m_objectListValid)
            rebuild();
    }
    m_finishReason = 0;
    m_finishingMotions = false;
}

// --- look-ups --------------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CHierarchy::GetRoot() {
    EnsureRootObject();
    return m_root;
}

// Follows a path of names joined by dots. The first piece may be the root's own name or that of a
// child of the root, so under a root "Main" both "Main.Panel.Label" and "Panel.Label" lead to the
// label. The root's name wins: its child "Main" is reached as "Main.Main".
std::shared_ptr<IHierarchyObject> CHierarchy::FindObjectImpl(const std::string& path, bool noCase) {
    if (path.empty())
        return nullptr;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        // Empty pieces are kept: "A..B" gives "A", an empty name and "B".
        pieces.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    std::shared_ptr<IHierarchyObject> root = GetRoot();
    if (!root)
        return nullptr;
    const std::string& rootName = root->GetName();
    std::shared_ptr<IHierarchyObject> current =
        (noCase ? HierarchyFile::SameNoCase(rootName, pieces[0]) : rootName == pieces[0]) ? root
                                                                                          : root->FindChild(pieces[0]);
    // Stops at the first piece that is not found, which makes the result null.
    for (size_t i = 1; current && i < pieces.size(); ++i)
        current = current->FindChild(pieces[i]);
    return current;
}

std::shared_ptr<IHierarchyObject> CHierarchy::FindObject(const std::string& path) {
    return FindObjectImpl(path, false);
}

std::shared_ptr<IHierarchyObject> CHierarchy::FindObjectNoCase(const std::string& path) {
    return FindObjectImpl(path, true);
}

std::shared_ptr<IHierarchyObject> CHierarchy::FindObjectById(const LORQ_GUID& id) {
    // The global look-up knows objects of other hierarchies too, so the owner is compared; an
    // object that belongs elsewhere counts as not found.
    std::shared_ptr<IHierarchyObject> object = Orvex::FindObjectById(id);
    if (!object)
        return nullptr;
    std::shared_ptr<IHierarchy> owner = object->GetHierarchy();
    return owner.get() == static_cast<IHierarchy*>(this) ? object : nullptr;
}

std::shared_ptr<CHierarchyObjectCollection> CHierarchy::CollectObjectsOfClass(
    const std::shared_ptr<CClassTypeInfo>& cls) {
    // Made before the checks, so callers get a collection in every case, an empty one for a null
    // class or a missing root. CollectObjectsOfType reads its items without a null test.
    auto out = std::make_shared<CHierarchyObjectCollection>();
    ScopedLock lock(GetStructureLock());
    if (!cls || !m_root)
        return out;
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance()) {
        if (object->IsKindOf(cls.get()))
            out->Add(object);
    }
    return out;
}

std::vector<std::shared_ptr<IHierarchyObject>> CHierarchy::CollectObjectsOfType(
    const std::shared_ptr<CClassTypeInfo>& cls) {
    return CollectObjectsOfClass(cls)->items;
}

std::shared_ptr<CHierarchyObjectCollection> CHierarchy::CollectObjectsLike(
    const std::shared_ptr<IHierarchyObject>& object) {
    // A null object becomes a null class and so an empty collection.
    return CollectObjectsOfClass(object ? object->GetTypeInfo() : nullptr);
}

void CHierarchy::CollectAllObjects(std::vector<std::shared_ptr<IHierarchyObject>>& out) {
    out.clear();
    if (m_root)
        out = HierarchyFile::CollectSubtree(m_root);
}

// Appends to the caller's list without clearing it. The result tells only whether there was a
// root: true can come with no text added.
bool CHierarchy::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    if (!m_root)
        return false;
    for (CHierarchyObjectIterator it(m_root); auto object = it.Current(); it.Advance()) {
        if (auto scene = SceneCast<CHierarchyObject>(object))
            scene->CollectFontTexts(texts);
    }
    return true;
}

// --- moves and copies ----------------------------------------------------------------------------

bool CHierarchy::MoveObject(const std::shared_ptr<IHierarchyObject>& object,
                            const std::shared_ptr<IHierarchyObject>& parent, bool keepScreenPosition) {
    if (!object || !parent)
        return false;
    // Only a 2-D object has a position to keep; for others keepScreenPosition has no effect.
    std::shared_ptr<CHierarchyObject2D> object2D =
        keepScreenPosition ? std::dynamic_pointer_cast<CHierarchyObject2D>(object) : nullptr;
    vec2 world{};
    // Read before the move, because the world position depends on the parent. Writing it back
    // after a successful move keeps the object in place on the screen.
    if (object2D)
        world = object2D->GetWorldPosition();
    std::shared_ptr<IHierarchy> own = object->GetHierarchy();
    std::shared_ptr<IHierarchy> target = parent->GetHierarchy();
    bool moved = false;
    // Compares the hierarchies the two objects report, not this one.
    if (own.get() == target.get()) {
        moved = MoveWithinHierarchy(object, parent);
    } else {
        moved = MoveToHierarchy(object, parent);
    }
    if (moved && object2D)
        object2D->SetWorldPosition(world);
    return moved;
}

void CHierarchy::TellDescendantsReparented(const std::shared_ptr<IHierarchyObject>& moved) {
    // The moved subtree's cached world transforms depend on the new parent.
    if (auto scene = SceneCast<CHierarchyObject>(moved))
        scene->InvalidateTransformTree();
}

bool CHierarchy::MoveWithinHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                                     const std::shared_ptr<IHierarchyObject>& parent) {
    ScopedLock lock(GetStructureLock());
    if (!object || !parent)
        return false;
    // Siblings need distinct names, as paths find children by name. A move to the parent the
    // object already has is refused here too, since the search finds the object itself.
    if (parent->FindChild(object->GetName()))
        return false;
    // An object cannot become its own descendant: the subtree would be cut
    // off from the tree and own itself.
    if (parent == object || parent->IsAncestor(object))
        return false;
    // The last check before anything changes: a refused object is still under its old parent.
    auto scene = SceneCast<CHierarchyObject>(object);
    if (!scene)
        return false;
    // An object without a parent may be the root, so it goes through ReleaseRootIf instead of
    // RemoveChild.
    if (std::shared_ptr<IHierarchyObject> old = object->GetParent())
        old->RemoveChild(object);
    else
        ReleaseRootIf(object);
    AttachObject(parent, object);
    TellDescendantsReparented(object);
    m_objectListValid = false;
    return true;
}

bool CHierarchy::MoveToHierarchy(const std::shared_ptr<IHierarchyObject>& object,
                                 const std::shared_ptr<IHierarchyObject>& parent) {
    if (!object || !parent)
        return false;
    if (parent->FindChild(object->GetName()))
        return false;
    if (parent == object || parent->IsAncestor(object))
        return false;
    std::shared_ptr<IHierarchy> targetBase = parent->GetHierarchy();
    CHierarchy* target = dynamic_cast<CHierarchy*>(targetBase.get());
    // The target has to be a CHierarchy, because its AttachObject and its flags are used below.
    // Like the checks above, this comes before any change.
    if (!target)
        return false;
    // Gathered before detaching. The strong pointers hold the subtree while it has no parent, and
    // the callbacks below run over this fixed list even if they change the tree.
    std::vector<std::shared_ptr<IHierarchyObject>> subtree = HierarchyFile::CollectSubtree(object);
    if (std::shared_ptr<IHierarchyObject> old = object->GetParent())
        old->RemoveChild(object);
    else
        ReleaseRootIf(object);
    // Each member is given the new hierarchy before the top is attached, so the target's tree does
    // not receive objects that still belong to the old one.
    for (const auto& member : subtree) {
        if (auto scene = SceneCast<CHierarchyObject>(member))
            scene->AttachToHierarchy(targetBase);
    }
    target->AttachObject(parent, object);
    TellDescendantsReparented(object);
    // Objects are told only when the move changes their state: nothing is called between two
    // active or two inactive hierarchies. Entering an active one takes two passes, as in Activate.
    if (m_active && !target->m_active) {
        for (const auto& member : subtree)
            member->OnHierarchyDeactivated();
    } else if (target->m_active && !m_active) {
        for (const auto& member : subtree)
            member->OnHierarchyActivated();
        for (const auto& member : subtree)
            member->AfterHierarchyActivated();
    }
    // Both trees have changed, so a FinishAllMotions running in either has to gather its objects
    // again.
    m_objectListValid = false;
    target->m_objectListValid = false;
    return true;
}

bool CHierarchy::CopyFitsUnder(const IHierarchyObject& source, const std::shared_ptr<IHierarchyObject>& parent) {
    // The walk starts at the parent itself, so a copy directly under the source is refused as well
    // as one under a descendant.
    for (std::shared_ptr<IHierarchyObject> up = parent; up; up = up->GetParent()) {
        if (up.get() != &source)
            continue;
        LogWarning("'%s' is refused as a pattern: a copy of it under '%s' would hold that object again",
                   source.GetName().c_str(), parent->GetName().c_str());
        return false;
    }
    return true;
}

// The copy is built from what the document carries, not from the live object. Null comes back when
// the copy is refused or when reading did not leave exactly one more child under the parent.
std::shared_ptr<IHierarchyObject> CHierarchy::CloneObject(const std::shared_ptr<IHierarchyObject>& source,
                                                          const std::shared_ptr<IHierarchyObject>& parent,
                                                          SHierarchyLoadOptions* options) {
    if (!source || !parent || !CopyFitsUnder(*source, parent))
        return nullptr;
    CHierarchy* sourceHierarchy = dynamic_cast<CHierarchy*>(source->GetHierarchy().get());
    CHierarchy* targetHierarchy = dynamic_cast<CHierarchy*>(parent->GetHierarchy().get());
    // An object whose hierarchy is missing or of another class is handled by this one.
    if (!sourceHierarchy)
        sourceHierarchy = this;
    if (!targetHierarchy)
        targetHierarchy = this;
    // Counted before reading, so TakeCopy can tell the new child from those already there.
    const int before = parent->GetChildCount();
    // After Unload the engine pointer is null; the node then comes from the free function.
    std::shared_ptr<IXMLNode> node = m_lorq ? m_lorq->CreateXMLNode() : Orvex::CreateXMLNode();
    sourceHierarchy->WriteObjectDocument(node, source, true);
    SHierarchyLoadOptions defaults;
    targetHierarchy->ReadObjectDocumentEx(node, parent, options ? options : &defaults);
    return TakeCopy(parent, before);
}

std::shared_ptr<IHierarchyObject> CHierarchy::TakeCopy(const std::shared_ptr<IHierarchyObject>& parent, int before) {
    // The new child is expected at the end. With 3 children before, there must now be 4 and the
    // copy is at index 3; a count of 3 or 5 gives null, and whatever was read stays under the
    // parent.
    if (parent->GetChildCount() != before + 1)
        return nullptr;
    std::shared_ptr<IHierarchyObject> copy = parent->GetChild(before);
    // Enter has already made its walk, so the copy's objects get their OnEnter here. If the
    // hierarchy is not entered yet, a later Enter reaches them with the rest of the tree.
    if (copy && m_entered) {
        for (CHierarchyObjectIterator it(copy); auto object = it.Current(); it.Advance()) {
            if (auto scene = SceneCast<CHierarchyObject>(object))
                scene->OnEnter();
        }
    }
    return copy;
}

} // namespace Orvex
