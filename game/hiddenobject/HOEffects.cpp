/*
 * Plays the visuals of finding an item and shows the image hint, working on copies of scenario and
 * particle templates that are cloned into the scene. A copy is retargeted and connected to its
 * callback before it plays, so an end that comes at once is still reported. PlayFoundItemVisuals
 * builds one find, while PlayScenarioOn and FadeWidget act on single list entries.
 * FinishAllEffects drives what is under the two helper containers to its end, which runs callbacks
 * that may start more effects. Most methods lock the weakly held inventory first and do nothing
 * without it.
 */
#include "game/hiddenobject/HOEffects.h"

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "effects/IParticleEffect2D.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItemBase.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Object2DFlight.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/ScenarioKeys.h"
#include "scene/scenarios/Track.h"

#include <cmath>

namespace Orvex {

namespace HOEffectsFile {
namespace {

constexpr const char* kOnEnd = "OnEnd";
constexpr const char* kOnFadeInFinished = "OnFadeInFinished";
constexpr const char* kOnFadeOutFinished = "OnFadeOutFinished";
constexpr const char* kTextureName = "Texture Name";
// Passes of FinishAllEffects before it gives up on effects that keep
// starting new ones from their ends.
constexpr int kMaxFinishPasses = 1000;

// Set while FinishAllEffects runs: the ends it fires may lead back into it.
bool g_finishingAll = false;

std::shared_ptr<CHierarchy> HierarchyOf(const IHierarchyObject& object) {
    return std::dynamic_pointer_cast<CHierarchy>(object.GetHierarchy());
}

// A copy of the template under the parent; empty when either is missing.
template <class T>
std::shared_ptr<T> CopyUnder(const std::shared_ptr<IHierarchyObject>& source,
                             const std::shared_ptr<IHierarchyObject>& parent) {
    // Callers may pass an expired reference straight in: a missing template, parent or hierarchy,
    // or a copy of another type, comes back as an empty pointer.
    if (!source || !parent)
        return nullptr;
    std::shared_ptr<CHierarchy> hierarchy = HierarchyOf(*parent);
    return hierarchy ? SceneCast<T>(hierarchy->CloneObject(source, parent)) : nullptr;
}

// The effect copied under the parent, set to remove itself when it stops.
std::shared_ptr<CHierarchyObject2D> CopyParticle(const reference_ptr<CParticleEffect2D>& effect,
                                                 const std::shared_ptr<IHierarchyObject>& parent) {
    std::shared_ptr<CHierarchyObject2D> copy =
        CopyUnder<CHierarchyObject2D>(CHOInventory::ResolveParticle(effect), parent);
    // Nobody keeps the copied effect after starting it, so it has to delete itself. An object that
    // is no particle effect is returned without this setting.
    if (auto* particles = dynamic_cast<IParticleEffect2D*>(copy.get()))
        particles->SetAutoDelete(true);
    return copy;
}

void PlayParticle(const std::shared_ptr<CHierarchyObject2D>& copy) {
    if (auto* particles = dynamic_cast<IParticleEffect2D*>(copy.get()))
        particles->Play();
}

vec2 Sum(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }

} // namespace
} // namespace HOEffectsFile

// --- containers -------------------------------------------------------------------------------------------

std::shared_ptr<CHierarchyObject> CHOEffects::GetHelperParent(const std::string& name) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CHierarchy> hierarchy = inventory ? HOEffectsFile::HierarchyOf(*inventory) : nullptr;
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return nullptr;
    // An existing child is reused, so repeated calls with one name share a container instead of
    // adding new ones.
    if (auto existing = SceneCast<CHierarchyObject>(inventory->FindChild(name)))
        return existing;
    return SceneCast<CHierarchyObject>(hierarchy->CreateNamedObject(name, "CHierarchyObject", inventory));
}

vec2 CHOEffects::CentreInInventory(CHOInventory& inventory, CHierarchyObject2D& target) {
    // The half size goes through the inventory's transform as a vector, without translation,
    // before it is added to the target's world position. With an unscaled, unrotated inventory, a
    // 40 by 20 target at (100, 50) gives the world point (120, 60), which is then made local.
    const vec2 half = inventory.LocalToWorldVector(vec2{target.GetWidth() * 0.5f, target.GetHeight() * 0.5f});
    return inventory.WorldToLocal(HOEffectsFile::Sum(target.GetWorldPosition(), half), false);
}

// --- scenarios on objects ----------------------------------------------------------------------------------

bool CHOEffects::PlayScenarioOn(const reference_ptr<CScenario>& scenario,
                                const std::shared_ptr<CHierarchyObject2D>& target, const std::string& callback,
                                bool finishNow) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!target || !inventory)
        return false;
    std::shared_ptr<CHierarchy> hierarchy = HOEffectsFile::HierarchyOf(*inventory);
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return false;
    auto copy = HOEffectsFile::CopyUnder<CScenario>(scenario.lock(), GetTempObjectsParent());
    if (!copy)
        return false;
    const vec2 centre = CentreInInventory(*inventory, *target);
    for (unsigned t = 0; t < copy->GetTrackCount(); ++t) {
        std::shared_ptr<CTrack> track = copy->GetTrack(t);
        if (!track)
            continue;
        // Track 0 is redirected to the real target by its id. The other tracks keep the objects
        // that came with the copy.
        if (t == 0) {
            track->SetTargetByGuid(target->GetId());
            continue;
        }
        // Every key gets the same point, so these objects stay centred on the target for the whole
        // scenario rather than travelling along the template's path.
        for (unsigned k = 0; k < track->GetKeyCount(); ++k)
            track->SetKeyVec2(k, centre);
        if (auto object = SceneCast<CHierarchyObject2D>(track->GetTarget())) {
            object->SetWidth(target->GetWidth());
            object->SetWorldPosition(inventory->LocalToWorld(centre, false));
        }
    }
    // The copy stays under its container after it ends, and ClearTempObjects is what removes it.
    copy->SetAutoDelete(false);
    // This has to come before Play and FinishMotion. With finishNow the end may be reached inside
    // this call, and a later connection would miss it.
    if (!callback.empty())
        copy->ConnectTrigger(HOEffectsFile::kOnEnd, inventory, callback);
    copy->Play();
    if (finishNow)
        copy->FinishMotion();
    // True says that a copy was played, with or without a callback. Callers that wait for a
    // callback must also check that they gave one.
    return true;
}

bool CHOEffects::StartScenarioOn(const std::shared_ptr<CScenario>& copy,
                                 const std::shared_ptr<CHierarchyObject2D>& target,
                                 const std::shared_ptr<IHierarchyObject>& callbackTarget, const std::string& callback) {
    // A scenario without a first track is refused before anything is connected or played, so the
    // caller gets false and can report the end itself.
    if (!copy || copy->GetTrackCount() == 0 || !copy->GetTrack(0))
        return false;
    // Without a callback the result stays true once the copy plays; with one it is the outcome of
    // the connection.
    bool result = true;
    if (callbackTarget && !callback.empty())
        result = copy->ConnectTrigger(HOEffectsFile::kOnEnd, callbackTarget, callback);
    if (target)
        for (unsigned t = 0; t < copy->GetTrackCount(); ++t)
            if (std::shared_ptr<CTrack> track = copy->GetTrack(t))
                track->SetTargetByGuid(target->GetId());
    copy->Play();
    return result;
}

// --- fades -------------------------------------------------------------------------------------------------

bool CHOEffects::FadeWidget(const std::shared_ptr<CWidget>& widget, bool fadeIn, float seconds,
                            const std::string& callback) {
    if (!widget)
        return false;
    // A fade still running reports its end now, to what it was connected to.
    widget->StopFade();
    // Runs after StopFade, so the interrupted fade can still report through its old connection.
    // Records of this widget and of destroyed widgets are erased; those of other living widgets
    // stay. Without this step a widget faded twice would keep both callbacks, and the second end
    // would call each of them.
    std::erase_if(m_fadeConnections, [&](const SFadeConnection& made) {
        std::shared_ptr<CWidget> faded = made.widget.lock();
        if (faded && faded != widget)
            return false;
        if (std::shared_ptr<CHOInventory> inventory = GetOwner(); faded && inventory)
            faded->DisconnectTrigger(made.trigger, inventory, made.method);
        return true;
    });
    bool connected = false;
    const char* trigger = fadeIn ? HOEffectsFile::kOnFadeInFinished : HOEffectsFile::kOnFadeOutFinished;
    if (std::shared_ptr<CHOInventory> inventory = GetOwner(); inventory && !callback.empty()) {
        connected = widget->ConnectTrigger(trigger, inventory, callback);
        // Only connections that were really made are recorded, because this list decides what the
        // next fade on the widget disconnects.
        if (connected)
            m_fadeConnections.push_back(SFadeConnection{widget, trigger, callback});
    }
    if (fadeIn) {
        // Only a hidden widget is made transparent first. One already visible keeps its current
        // alpha, so a fade in that follows an interrupted fade does not blink to nothing.
        if (!widget->IsVisibleInHierarchy()) {
            color transparent = widget->GetColor();
            transparent.a = 0.0f;
            widget->SetColor(transparent);
        }
        widget->FadeIn(seconds);
    } else {
        widget->FadeOut(seconds);
    }
    // Written as a negation so that zero, negative and NaN durations all end at once. The callback
    // may then run before this method returns.
    if (!(seconds > 0.0f))
        widget->StopFade();
    return connected;
}

bool CHOEffects::FinishScenariosUnder(const std::shared_ptr<IHierarchyObject>& container) {
    if (!container)
        return false;
    // Collected first: a finished copy may delete itself and its subtree.
    std::vector<std::weak_ptr<CScenario>> scenarios;
    // Weak pointers are kept because finishing one scenario can destroy others in the list; the
    // loop below skips those that are gone.
    for (CHierarchyObjectIterator it(container); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (std::shared_ptr<CScenario> scenario = SceneCast<CScenario>(object))
            scenarios.push_back(scenario);
    bool anyPlaying = false;
    for (const std::weak_ptr<CScenario>& weak : scenarios)
        if (std::shared_ptr<CScenario> scenario = weak.lock()) {
            // Read before FinishMotion, which ends the playing state being asked about. Each
            // living scenario is finished, whether or not an earlier one was playing.
            anyPlaying = anyPlaying || scenario->IsPlaying();
            scenario->FinishMotion();
        }
    return anyPlaying;
}

void CHOEffects::ClearTempObjects() {
    std::shared_ptr<CHierarchyObject> temp = GetTempObjectsParent();
    if (!temp)
        return;
    // Finishing comes before deletion so that the end callbacks of running copies are delivered;
    // deleting first would lose them.
    FinishScenariosUnder(temp);
    std::shared_ptr<CHierarchy> hierarchy = HOEffectsFile::HierarchyOf(*temp);
    while (hierarchy && temp->GetChildCount() > 0) {
        // Stops when a deletion does not lower the child count, which would otherwise loop forever
        // on the same first child. With three children the count must go to 2, 1 and 0; if it is
        // still 3 after the first call, the loop ends.
        const int before = temp->GetChildCount();
        hierarchy->DeleteObject(temp->GetChild(0));
        if (temp->GetChildCount() >= before)
            break;
    }
}

void CHOEffects::FinishAllEffects() {
    // A callback fired below may ask for the same thing again. The nested call returns at once,
    // and the outer loop deals with whatever that callback started.
    if (HOEffectsFile::g_finishingAll)
        return;
    HOEffectsFile::g_finishingAll = true;
    int pass = 0;
    // A pass that found something playing is followed by another, since the ends it fired may have
    // started new effects. If one find is running, the first pass finishes it and sets pass to 1;
    // the second finds nothing and leaves the loop. The counter thus reaches the limit only when
    // every pass found a playing scenario.
    do {
        ClearTempObjects();
    } while (FinishScenariosUnder(GetFoundItemsParent()) && ++pass < HOEffectsFile::kMaxFinishPasses);
    if (pass >= HOEffectsFile::kMaxFinishPasses)
        LogWarning("Hidden-object effects still start new ones after %d passes; left running", pass);
    HOEffectsFile::g_finishingAll = false;
}

// --- the found-item visuals --------------------------------------------------------------------------------

bool CHOEffects::PlayFoundItemVisuals(const std::shared_ptr<CHOItemBase>& item,
                                      const std::shared_ptr<IHierarchyObject>& callbackTarget,
                                      const std::string& callback, bool particlesOnHitmap) {
    namespace F = HOEffectsFile;
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!item || !inventory)
        return false;
    // Virtual, so each kind of item says where its visuals end; a frog piece answers with its
    // panel in the picture.
    const vec2 anchor = item->GetAnchorPoint();
    // 1. The effect at the list entry.
    if (std::shared_ptr<CHierarchyObject2D> fx = F::CopyParticle(inventory->m_invItemFoundFx, inventory)) {
        fx->SetWorldPosition(anchor);
        F::PlayParticle(fx);
    }
    // 2. Effects off for the round.
    std::shared_ptr<CHOInstance> round = item->GetOwner();
    // The effect at the list entry has already been started here. False tells the caller that no
    // callback will come, and the item has not been hidden by this method.
    if (round && !round->GetShowItemEffectsOnCollect())
        return false;
    // 3. Where the visuals play.
    const bool fly = inventory->m_itemFlyToInventory;
    // Flying copies go under the inventory's container, where FinishAllEffects can find and
    // complete them. The others play in the item's own scene.
    std::shared_ptr<IHierarchyObject> parent;
    if (fly)
        parent = GetFoundItemsParent();
    else
        parent = item->GetScene2D();
    // 4. The scenario copy.
    auto scenario = F::CopyUnder<CScenario>(inventory->m_itemFoundScenario.lock(), parent);
    if (!scenario)
        return false;
    // The item copy is made as a child of this scenario, so when the scenario deletes itself the
    // copy goes with it.
    scenario->SetAutoDelete(true);
    // 5. The item copy inside it.
    auto copy = F::CopyUnder<CHOItemBase>(item, scenario);
    if (!copy)
        return false;
    copy->Show();
    // The copy only stands in for the item and must not take clicks meant for what lies under it.
    copy->SetNoInput(true);
    // The bits are added to the copied word, so the item's other flags are kept.
    copy->SetCustomWord(copy->GetCustomWord() | CHOItemBase::kItemFoundBit | CHOItemBase::kItemInInventoryBit);
    // The copy is no item of the round: the round's look-ups must not see it.
    copy->SetOwner(nullptr);
    const vec2 itemWorld = item->GetWorldPosition();
    // The copy has a new parent, so the same local position would land elsewhere; setting the
    // world position makes it start exactly over the item.
    copy->SetWorldPosition(itemWorld);
    // 6. The destination.
    const vec2 destination = inventory->WorldToLocal(anchor, false);
    // 7. The flight to the list.
    if (fly) {
        if (inventory->m_useCurvedFlight) {
            const vec2 start = inventory->WorldToLocal(copy->GetWorldPosition(), false);
            // The flight takes the scenario's own length, so the copy arrives as the scenario
            // ends.
            const float duration = scenario->UpdateDuration();
            const float dx = destination.x - start.x;
            const float dy = destination.y - start.y;
            // The curve's height is a quarter of the distance, and its sign depends on the
            // horizontal direction. From (300, 400) to (0, 0), dx is -300 and the distance is 500,
            // giving +125; the way back gives -125. A purely vertical flight has dx of 0 and takes
            // the negative sign.
            const float sign = dx < 0.0f ? 1.0f : -1.0f;
            auto flight = std::make_shared<CObject2DSinFlight>(std::sqrt(dx * dx + dy * dy) * 0.25f * sign, 1);
            copy->StartFlight(start, destination, duration, false, CObject2DFlight::MODE_DURATION, flight);
            std::shared_ptr<CTrack> first = scenario->GetTrack(0);
            std::shared_ptr<CHierarchyObject> placeholder = first ? first->GetTarget() : nullptr;
            // StartScenarioOn will point every track at the item copy, so the object that track 0
            // brought from the template would be left standing in the scene.
            if (placeholder && placeholder != copy)
                if (std::shared_ptr<CHierarchy> hierarchy = F::HierarchyOf(*scenario))
                    hierarchy->DeleteObject(placeholder);
        } else {
            // Without the curve the scenario itself moves the copy: only its last key is changed,
            // and the first stays as the template has it.
            SetScenarioLastKey(*scenario, destination);
        }
    }
    // 8. The item itself hides; its copy stands in for it.
    item->Hide();
    // 9. The scenario runs on the copy.
    const bool result = StartScenarioOn(scenario, copy, callbackTarget, callback);
    // 10. Particles following the item.
    if (std::shared_ptr<CHierarchyObject2D> particles = F::CopyParticle(inventory->m_flyingItemParticle, parent)) {
        particles->MoveUp();
        // In the first case the particles sit at the item's centre and turn with it; otherwise
        // they start at its plain world position.
        if (particlesOnHitmap) {
            particles->SetWorldPosition(
                item->LocalToWorld(vec2{item->GetWidth() * 0.5f, item->GetHeight() * 0.5f}, true));
            particles->SetWorldRotation(item->GetWorldRotation());
        } else {
            particles->SetWorldPosition(itemWorld);
        }
        F::PlayParticle(particles);
    }
    // 11. The flight scenario.
    if (auto flight = F::CopyUnder<CScenario>(inventory->m_itemToInventoryScenario.lock(), parent)) {
        flight->SetAutoDelete(true);
        // The keys are in the inventory's local coordinates, like the destination, so both points
        // are converted the same way.
        SetScenarioFirstKey(*flight, inventory->WorldToLocal(itemWorld, false));
        SetScenarioLastKey(*flight, destination);
        flight->Play();
    }
    // Only the scenario on the item copy carries the callback. The particles and the extra flight
    // have no influence on the result.
    return result;
}

// --- the image hint -----------------------------------------------------------------------------------------

void CHOEffects::Update(float timeStep) {
    // Zero means that no countdown is running, so a hint shown by hovering stays until something
    // else hides it. With 0.3 seconds left, a step of 0.5 gives -0.2, hides the hint and resets
    // the timer to 0.
    if (m_hintTimer <= 0.0f)
        return;
    m_hintTimer -= timeStep;
    if (m_hintTimer <= 0.0f) {
        ShowImageHint(false, nullptr, nullptr);
        m_hintTimer = 0.0f;
    }
}

void CHOEffects::ShowImageHint(bool show, const std::shared_ptr<CHOItemBase>& item,
                               const std::shared_ptr<CHierarchyObject2D>& entry) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CPanel> panel = inventory ? inventory->m_imageHintPanel.lock() : nullptr;
    if (!panel)
        return;
    // Hiding is usually asked for without an item; the panel then keeps its last size and image.
    if (item) {
        // The configured size is a frame in which the item's proportions are kept. In a 100 by 100
        // frame, a 200 by 50 item gives 100 by 25, and a 50 by 200 item gives 25 by 100. An item
        // of zero size leaves the frame unchanged.
        float width = inventory->m_imageHintPanelSize.x;
        float height = inventory->m_imageHintPanelSize.y;
        const float itemWidth = item->GetWidth();
        const float itemHeight = item->GetHeight();
        // Fitted by the item's longer side.
        if (itemHeight < itemWidth)
            height = itemWidth > 0.0f ? width * itemHeight / itemWidth : height;
        else
            width = itemHeight > 0.0f ? height * itemWidth / itemHeight : width;
        const vec2 world = panel->GetWorldPosition();
        panel->SetWidth(width);
        panel->SetHeight(height);
        // The item's own hint image comes first, and its texture name is used only when that is
        // empty.
        std::string image = item->m_hintImage;
        if (image.empty())
            if (std::shared_ptr<IProperty> own = item->FindProperty(HOEffectsFile::kTextureName, std::string()))
                own->GetString(image);
        if (std::shared_ptr<IProperty> texture = panel->FindProperty(HOEffectsFile::kTextureName, std::string()))
            texture->SetString(image);
        panel->SetColor(inventory->m_imageHintPanelColor);
        // Written back after the resize so that a change of size does not shift the panel.
        panel->SetWorldPosition(world);
    }
    if (show)
        panel->Show();
    else
        panel->Hide();
    ShowLabelBackground(show, entry);
}

void CHOEffects::ShowLabelBackground(bool show, const std::shared_ptr<CHierarchyObject2D>& entry) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    std::shared_ptr<CPanel> background = inventory ? inventory->m_imageHintLabelBackground.lock() : nullptr;
    if (!background)
        return;
    // Without an entry only the visibility changes, and the background stays where it was.
    if (entry) {
        background->SetWidth(entry->GetWidth());
        background->SetHeight(entry->GetHeight());
        const vec2 pivot = entry->GetPivot();
        const vec2 at = entry->GetWorldPosition();
        // Subtracting the pivot gives the entry's corner, and half the size then leads to its
        // centre. An 80 by 20 entry at (200, 100) with pivot (10, 5) gives (230, 105).
        background->SetWorldPosition(
            vec2{at.x - pivot.x + entry->GetWidth() * 0.5f, at.y - pivot.y + entry->GetHeight() * 0.5f});
        // The background must not catch the pointer, or it could take the hover away from the
        // entry it marks.
        background->SetNoInput(true);
    }
    if (show)
        background->Show();
    else
        background->Hide();
}

void CHOEffects::OnLabelMouseEnter(const SEventCallInfo& info) {
    std::shared_ptr<CHOInventory> inventory = GetOwner();
    if (!inventory || !inventory->CanHoverLabels())
        return;
    for (const std::weak_ptr<CHOItemBase>& weak : inventory->GetListedItems()) {
        std::shared_ptr<CHOItemBase> item = weak.lock();
        std::shared_ptr<CHierarchyObject> entry = item ? item->GetLinkedObject() : nullptr;
        // The sender is cast to the entry's type so that two pointers of the same class are
        // compared. The first listed item whose entry matches is used.
        if (entry && info.sender && entry.get() == dynamic_cast<CHierarchyObject*>(info.sender.get())) {
            ShowImageHint(true, item, SceneCast<CHierarchyObject2D>(entry));
            // Cancels a countdown left from an earlier hint, which would otherwise hide this one
            // while the pointer is still on the entry.
            m_hintTimer = 0.0f;
            return;
        }
    }
}

} // namespace Orvex
