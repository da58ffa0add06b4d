// The feature pack's small scene objects besides the advertising widget.
//
// CFPNewsletter relays the closing of the newsletter view to the authors as
// "OnHideNewsletter", only when the newsletter was sent; it listens to the
// newsletter service from its load (or its creation) until it is detached.
// This platform's service discards listeners, so it never fires here.
//
// CFPQ8UI is the base of the screens the publisher's own interface would
// fill and CFPQ8MoreGames its "more games" screen; here both are bare
// widgets that draw nothing and take no pointer, and the publisher
// operations do nothing. The more-games screen hides its panel when a
// dialog opens over its own hierarchy.
//
// CExampleObject is a sample class with one integer property.
#pragma once

#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <set>

namespace Orvex {

class CExampleObject : public CHierarchyObject {
    ORVEX_CLASS(CExampleObject, CHierarchyObject)
public:
    int32_t m_exampleField = 5;
};

class CFPNewsletter : public CHierarchyObject {
    ORVEX_CLASS(CFPNewsletter, CHierarchyObject)
public:
    CFPNewsletter();
    ~CFPNewsletter() override;

    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // The base detach, then the listener taken off the service (id 0: none).
    void DetachFromHierarchy() override;

    // Registers with the newsletter service; a second subscription
    // overwrites the id.
    void Subscribe();
    // Run by the service: "OnHideNewsletter" when the newsletter was sent.
    void OnNewsletterClosed();

    int32_t GetListenerId() const { return m_listenerId; }

private:
    int32_t m_listenerId = 0;
};

class CFPQ8UI : public CWidget {
    ORVEX_CLASS(CFPQ8UI, CWidget)
public:
    // --- the publisher's operations (nothing on this platform) -------------------------
    // True shows, false hides the publisher's view.
    virtual void SetPanelShown(bool shown) {}
    // Releases the argument; answers 0.
    virtual int32_t OpenPanel(std::shared_ptr<void> panel) { return 0; }
    virtual bool IsMoreGamesView() const { return false; }

    // The pointer never selects it.
    bool HitTest(float x, float y) override { return false; }
    // Simple touches only, where the widget base takes taps.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
};

class CFPQ8MoreGames : public CFPQ8UI {
    ORVEX_CLASS(CFPQ8MoreGames, CFPQ8UI)
public:
    bool IsMoreGamesView() const override { return true; }
    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Script-callable: hides the panel when the dialog opens over the
    // widget's own hierarchy.
    void DoShowDialogNotify();

private:
    void ConnectDialogNotification();
};

} // namespace Orvex
