/*
 * Connects the newsletter object and the more-games screen to outside notices, each from exactly
 * one of two entry points: OnLoaded for objects read from a file, OnCreatedInHierarchy for others.
 * The newsletter object keeps a listener id and gives it back on detaching. The screen instead
 * connects a registered method by name to a project trigger.
 */
#include "services/FeaturePackObjects.h"

#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"
#include "platform/windows/GestureEvent.h"
#include "services/FeaturePackEvents.h"
#include "services/IFeaturePack.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CExampleObject, 0) { b.Field("Example field", &CExampleObject::m_exampleField); }

ORVEX_REGISTER_CLASS(CFPNewsletter, 0) {
    // Trigger and event field share one name, and the field sits in the empty group;
    // OnNewsletterClosed passes the same name and group, so the three must change together.
    b.Trigger<void()>("OnHideNewsletter");
    b.Event("", "OnHideNewsletter");
}

ORVEX_REGISTER_CLASS(CFPQ8UI, 0) {}

ORVEX_REGISTER_CLASS(CFPQ8MoreGames, 0) { b.Method("DoShowDialogNotify", &CFPQ8MoreGames::DoShowDialogNotify); }

// --- CFPNewsletter ---------------------------------------------------------------------------

CFPNewsletter::CFPNewsletter() = default;
CFPNewsletter::~CFPNewsletter() = default;

void CFPNewsletter::OnLoaded() {
    CHierarchyObject::OnLoaded();
    Subscribe();
}

void CFPNewsletter::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    // A loaded object subscribes in OnLoaded. Doing it here too would add a second listener and
    // lose the first one's id.
    if (!loadedFromFile)
        Subscribe();
}

void CFPNewsletter::DetachFromHierarchy() {
    CHierarchyObject::DetachFromHierarchy();
    std::shared_ptr<INewsletterService> service = FindNewsletterService();
    if (!service)
        return;
    if (m_listenerId != 0)
        service->RemoveListener(m_listenerId);
    // Zeroed so that a repeated detach does not remove the same id twice.
    m_listenerId = 0;
}

void CFPNewsletter::Subscribe() {
    std::shared_ptr<INewsletterService> service = FindNewsletterService();
    if (!service)
        return;
    // Held weakly: the service may call after the object is gone.
    std::weak_ptr<CFPNewsletter> weak = std::dynamic_pointer_cast<CFPNewsletter>(GetSelfObject());
    m_listenerId = service->AddListener([weak] {
        if (std::shared_ptr<CFPNewsletter> self = weak.lock())
            self->OnNewsletterClosed();
    });
}

void CFPNewsletter::OnNewsletterClosed() {
    std::shared_ptr<INewsletterService> service = FindNewsletterService();
    if (service && service->WasSent())
        FireFeaturePackEvent(*this, std::string(), "OnHideNewsletter");
}

// --- CFPQ8UI and CFPQ8MoreGames -----------------------------------------------------------------

void CFPQ8UI::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_SIMPLE_TOUCH); }

void CFPQ8MoreGames::OnLoaded() {
    CFPQ8UI::OnLoaded();
    ConnectDialogNotification();
}

void CFPQ8MoreGames::OnCreatedInHierarchy(bool loadedFromFile) {
    CFPQ8UI::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        ConnectDialogNotification();
}

void CFPQ8MoreGames::ConnectDialogNotification() {
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // The handler is given by name, so it must match the method registered for this class.
    if (project && self)
        project->ConnectTrigger("OnShowDialog", self, "DoShowDialogNotify");
}

void CFPQ8MoreGames::DoShowDialogNotify() {
    // The trigger belongs to the project, not to one hierarchy, so the screen ignores it unless
    // its own hierarchy is current.
    if (IsInCurrentHierarchy(*this))
        SetPanelShown(false);
}

} // namespace Orvex
