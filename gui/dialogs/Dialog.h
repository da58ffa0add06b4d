// CDialog: the base of the menu dialogs. A dialog is a panel authored in a
// hierarchy file. Showing it over a hierarchy moves it, while it is open,
// into the topmost 2D scene of that hierarchy (keeping its place and size on
// the screen), fades it in and pushes it on that hierarchy's dialog stack;
// while a dialog is open only the top dialog of the stack takes the pointer.
//
// A dialog closes accepted or cancelled, and takes every dialog above it on
// the stack with it: each starts its fade-out (the ones above at once), then
// fires its trigger "OnAccept" or "OnCancel", runs its class's hook
// (OnAccepted, OnCancelled) and its action list of the same name. The dialog
// asked to close then fires "OnDialogHide". At the end of its fade-out a
// dialog leaves the stack and goes back to the hierarchy it came from.
//
// With "Screen Background" set the dialog owns a screen-sized image in
// "Screen Background Color", drawn beneath it in screen coordinates and
// faded with it; it is shown only while the dialog is open.
//
// The project closes its top dialog on Escape when CancelsOnEscape answers
// true (cancelled) and on Return when AcceptsOnReturn answers true
// (accepted).
#pragma once

#include "core/rtti/Reference.h"
#include "gui/dialogs/IDialog.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;
class IHierarchy;

class CDialog : public CPanel, public IDialog {
    ORVEX_CLASS(CDialog, CPanel)
public:
    // The fade of buttons, keys and actions, in seconds.
    static constexpr float kDefaultFade = 0.125f;
    // Fades this short or shorter end before FadeOut returns.
    static constexpr float kInstantFade = 0.001f;
    // The screen size without a project.
    static constexpr float kDefaultScreenWidth = 1280.0f;
    static constexpr float kDefaultScreenHeight = 768.0f;

    CDialog();
    ~CDialog() override;

    // --- the dialog's own operations ----------------------------------------------------
    // Opens the dialog over the target hierarchy (nothing for an empty one,
    // nor while the dialog is shown in a foreign hierarchy or already open on
    // its own stack).
    virtual void ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime);
    // Closes the dialog and every dialog above it, then fires "OnDialogHide".
    virtual void CloseDialog(bool cancelled, float fadeTime);
    // Whether Escape cancels the dialog (true here) and whether Return
    // accepts it (false here).
    virtual bool CancelsOnEscape() const { return true; }
    virtual bool AcceptsOnReturn() const { return false; }
    // Run while closing, between the trigger "OnCancel" / "OnAccept" and the
    // action list of the same name.
    virtual void OnCancelled() {}
    virtual void OnAccepted() {}
    // The script methods "OnExitClick" (click sound, then cancel) and
    // "OnWidgetOver" (the over sound).
    virtual void OnExitClick();
    virtual void OnWidgetOver();

    // --- overrides -------------------------------------------------------------------------
    // The panel's step, the screen background, then (outside the editor) the
    // exit widget's "OnClick" and "OnMouseEnter" connections.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Hidden: off the stack, back home, background hidden, placement back.
    void Hide() override;
    // A fade of kInstantFade or less is over before this returns.
    void FadeOut(float seconds) override;
    // The background takes its draw order before the dialog's own items.
    void RestampDrawOrder(bool flag = false) override;
    // The background gets "Screen Background Color" times the world colour.
    void PushColorToGfx() override;

    // --- plain operations ---------------------------------------------------------------------
    // The object the dialog's project offers for the class name; empty
    // without a project or such an object.
    std::shared_ptr<IHierarchyObject> GetContentObject(const std::string& className) const;
    // Plays "Widget Click Sound" (nothing when it is empty).
    void PlayClickSound() const;
    // The screen background image; empty while "Screen Background" is off.
    const std::shared_ptr<IGfxObject2D>& GetScreenBackground() const { return m_screenBackgroundImage; }
    // The hierarchy the dialog came from while it is shown in another one.
    const std::shared_ptr<IHierarchy>& GetHomeHierarchy() const { return m_homeHierarchy; }
    const vec2& GetSavedPosition() const { return m_savedPosition; }
    const vec2& GetSavedScale() const { return m_savedScale; }

    // Reflected members.
    bool m_screenBackground = false;
    color m_screenBackgroundColor{0.0f, 0.0f, 0.0f, 200.0f / 255.0f};
    std::string m_widgetOverSound;
    std::string m_widgetClickSound;
    reference_ptr<CWidget> m_exitWidget;

protected:
    // A button's click: the click sound, then CloseDialog with the default
    // fade.
    void CloseByClick(bool cancelled);
    // Whether the dialog lies in a hierarchy opened for editing.
    bool InEditorHierarchy() const;
    // Connects the widget's "OnClick" to the method and its "OnMouseEnter"
    // to "OnWidgetOver"; nothing for an empty widget.
    void ConnectWidget(const std::shared_ptr<CWidget>& widget, const char* clickMethod);

private:
    // Creates, recolours or releases the background image by the switch.
    void UpdateScreenBackground();
    std::shared_ptr<CWidget> SelfWidget();

    std::shared_ptr<IHierarchy> m_homeHierarchy;
    // Where the dialog stood in its home hierarchy; it goes back there.
    std::weak_ptr<IHierarchyObject> m_homeParent;
    std::shared_ptr<IGfxObject2D> m_screenBackgroundImage;
    vec2 m_savedPosition{0.0f, 0.0f};
    vec2 m_savedScale{1.0f, 1.0f};
    // Set by ShowDialog, cleared by the Hide that puts the placement back.
    bool m_placementSaved = false;
};

} // namespace Orvex
