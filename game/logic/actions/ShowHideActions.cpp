/*
 * Carries out the show, hide, activate and deactivate actions on a list of widgets or, failing
 * that, on the action's owner. The helpers resolve the references, choose between list and owner,
 * and apply activation by class; the action classes at the end pass their lists to them. Show and
 * hide build a list of live objects first and then work through it. The probe methods choose their
 * objects by the same rule as the matching DoAction, so the two must be changed together.
 */
#include "game/logic/actions/ShowHideActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/hiddenobject/IHOItem.h"
#include "game/objects/IGameObject.h"
#include "game/objects/ILogicObject.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace ShowHideActionsFile {
namespace {

template <class C>
void RegisterTargets(ClassBuilder<C>& b) {
    // The property is called "Target" although it holds a list. GiveOneEmptyTarget finds it by
    // this same name, so the two strings must agree.
    b.Field("Target", &C::m_targets);
}


// A new action in a hierarchy made with the editor flag gets one empty
// entry; one read from a file keeps its list.
void GiveOneEmptyTarget(CActionLogic& action, bool loadedFromFile) {
    if (loadedFromFile)
        return;
    std::shared_ptr<IHierarchy> hierarchy = action.GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    // Going through the property lets one helper serve all four actions, since CActionLogic itself
    // declares no target list.
    if (std::shared_ptr<IProperty> targets = action.FindProperty("Target", std::string()))
        targets->ResizeElements(1);
}

// Keeps order and duplicates, so the result can be shorter than the list, or empty. The shared
// pointers keep the objects alive while the caller works through them.
std::vector<std::shared_ptr<CWidget>> Resolve(const WidgetTargets& targets) {
    std::vector<std::shared_ptr<CWidget>> objects;
    for (const reference_ptr<CWidget>& target : targets) {
        if (std::shared_ptr<CWidget> object = target.lock())
            objects.push_back(std::move(object));
    }
    return objects;
}

// Asks whether an entry names something, not whether that object still exists. For a list holding
// just a reference to a vanished object this is true, while Resolve returns nothing.
bool AnyNonEmpty(const WidgetTargets& targets) {
    for (const reference_ptr<CWidget>& target : targets) {
        if (!target.IsNull())
            return true;
    }
    return false;
}

// The first row whose class the object has: a game object's own
// activation, an edit box's "Active", a hidden-object item's mark, else
// "No Input".
void ApplyActivation(const std::shared_ptr<CWidget>& object, bool activate) {
    // The order of the tests decides for an object that fits more than one of them.
    if (auto* game = dynamic_cast<IGameObject*>(object.get())) {
        activate ? game->Activate() : game->Deactivate();
    } else if (auto* editBox = dynamic_cast<CEditBox*>(object.get())) {
        editBox->SetActive(activate);
    } else if (auto* item = dynamic_cast<IHOItem*>(object.get())) {
        activate ? item->Activate() : item->Deactivate();
    } else {
        // The flag has the opposite sense: activating passes false, deactivating true.
        object->SetNoInput(!activate);
    }
}

bool CountsForProbe(const std::shared_ptr<CWidget>& object) {
    return dynamic_cast<IGameObject*>(object.get()) || dynamic_cast<IHOItem*>(object.get());
}

// The empty reference leaves GetTargetOrOwner no target to prefer. The result can be null, so
// callers test it.
std::shared_ptr<CWidget> Owner(CActionLogic& action) { return action.GetTargetOrOwner(reference_ptr<CWidget>()); }

bool Activation(CActionLogic& action, const WidgetTargets& targets, bool activate) {
    // With one entry whose object is gone, the loop does nothing, the answer is true and the owner
    // stays untouched. With one empty entry, the owner is used.
    if (AnyNonEmpty(targets)) {
        for (const std::shared_ptr<CWidget>& object : Resolve(targets))
            ApplyActivation(object, activate);
        return true;
    }
    std::shared_ptr<CWidget> owner = Owner(action);
    if (!owner)
        return false;
    ApplyActivation(owner, activate);
    return true;
}

// Branches as Activation does, so a probe judges the objects a run would touch. One counting
// object is enough: an edit box followed by a game object gives true at the second.
bool ActivationAvailable(CActionLogic& action, const WidgetTargets& targets) {
    if (AnyNonEmpty(targets)) {
        for (const std::shared_ptr<CWidget>& object : Resolve(targets)) {
            if (CountsForProbe(object))
                return true;
        }
        return false;
    }
    std::shared_ptr<CWidget> owner = Owner(action);
    return owner && CountsForProbe(owner);
}

} // namespace
} // namespace ShowHideActionsFile

namespace SHA = ShowHideActionsFile;

// The flags word is reachable only from the classes' own registration.
ORVEX_REGISTER_ACTION(CShowAction) {
    SHA::RegisterTargets(b);
    b.Flag("Do fade", &CShowAction::m_customWord, kDoFadeBit);
    b.Field("Fade time", &CShowAction::m_fadeTime);
}

ORVEX_REGISTER_ACTION(CHideAction) {
    SHA::RegisterTargets(b);
    b.Flag("Do fade", &CHideAction::m_customWord, kDoFadeBit);
    b.Field("Fade time", &CHideAction::m_fadeTime);
}

ORVEX_REGISTER_ACTION(CActivateAction) { SHA::RegisterTargets(b); }

ORVEX_REGISTER_ACTION(CDeactivateAction) { SHA::RegisterTargets(b); }

// --- show ---------------------------------------------------------------------------------

std::vector<std::shared_ptr<CWidget>> CShowAction::CollectObjects() {
    std::vector<std::shared_ptr<CWidget>> objects = SHA::Resolve(m_targets);
    // The owner never joins resolved targets, because a target that resolves also makes
    // AnyNonEmpty true. A vanished object plus a live widget gives the widget alone; a vanished
    // object alone gives an empty list.
    if (!SHA::AnyNonEmpty(m_targets)) {
        if (std::shared_ptr<CWidget> owner = SHA::Owner(*this))
            objects.push_back(std::move(owner));
    }
    return objects;
}

bool CShowAction::DoAction() {
    const std::vector<std::shared_ptr<CWidget>> objects = CollectObjects();
    if (objects.empty())
        return false;
    for (const std::shared_ptr<CWidget>& object : objects) {
        if (!GetDoFade()) {
            object->Show();
            continue;
        }
        // An object that is not seen starts its fade from transparent; one
        // that is seen or fading goes on from where its alpha stands.
        if (!object->IsVisibleInHierarchy() && !object->IsFading()) {
            color faded = object->GetColor();
            // Clears the alpha and keeps the other channels. This has to come before FadeIn, which
            // would otherwise start from the old alpha, such as 1.
            faded.a = 0.0f;
            object->SetColor(faded);
        }
        object->FadeIn(m_fadeTime);
    }
    return true;
}

// Shares CollectObjects with DoAction, so it is true exactly when a run would get past its empty
// check.
bool CShowAction::IsAvailable() { return !CollectObjects().empty(); }

void CShowAction::OnCreatedInHierarchy(bool loadedFromFile) {
    CActionLogic::OnCreatedInHierarchy(loadedFromFile);
    SHA::GiveOneEmptyTarget(*this, loadedFromFile);
}

// --- hide ---------------------------------------------------------------------------------

bool CHideAction::DoAction() {
    std::vector<std::shared_ptr<CWidget>> objects = SHA::Resolve(m_targets);
    // Tests the resolved list, not the entries: a single reference to a vanished object hides the
    // owner here, where CShowAction returns false for the same list.
    if (objects.empty()) {
        std::shared_ptr<CWidget> owner = SHA::Owner(*this);
        if (!owner)
            return false;
        objects.push_back(std::move(owner));
    }
    for (const std::shared_ptr<CWidget>& object : objects) {
        if (GetDoFade())
            object->FadeOut(m_fadeTime);
        else
            object->Hide();
    }
    return true;
}

void CHideAction::OnCreatedInHierarchy(bool loadedFromFile) {
    CActionLogic::OnCreatedInHierarchy(loadedFromFile);
    SHA::GiveOneEmptyTarget(*this, loadedFromFile);
}

// --- activate and deactivate -------------------------------------------------------------------

bool CActivateAction::DoAction() { return SHA::Activation(*this, m_targets, true); }

bool CActivateAction::IsAvailable() { return SHA::ActivationAvailable(*this, m_targets); }

void CActivateAction::OnCreatedInHierarchy(bool loadedFromFile) {
    CActionLogic::OnCreatedInHierarchy(loadedFromFile);
    SHA::GiveOneEmptyTarget(*this, loadedFromFile);
}

bool CDeactivateAction::DoAction() { return SHA::Activation(*this, m_targets, false); }

// The probe ignores the direction and the present state, so a game object that is already inactive
// still counts.
bool CDeactivateAction::IsAvailable() { return SHA::ActivationAvailable(*this, m_targets); }

void CDeactivateAction::OnCreatedInHierarchy(bool loadedFromFile) {
    CActionLogic::OnCreatedInHierarchy(loadedFromFile);
    SHA::GiveOneEmptyTarget(*this, loadedFromFile);
}

} // namespace Orvex
