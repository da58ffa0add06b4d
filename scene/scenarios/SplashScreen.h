// CSplashScreen: the start-up logos. A widget that shows one logo after
// another over a coloured backdrop: each fades in, is held, and fades out,
// and a click may cut it short. After the last one it runs its "OnEnd"
// action list (there is no trigger of that name).
//
// The screens are not authored in the hierarchy: they are the rows of the
// array "splashscreen" of the variables file "game.json", read when the
// hierarchy has loaded. Each row may give "in", "out" and "hold" (seconds,
// default 0.5, 0.5 and 1), "background" (a colour "r:g:b:a", default opaque
// black), "skippable" ("1" or "true" to allow clicks, the default; any
// other text forbids them) and "image" (the logo's image file).
//
// The sequence starts from the first screen every time the hierarchy is
// entered. Two drawables: the backdrop ("_whiteTex.png" tinted by the
// screen's colour, drawn opaque at full strength while shown) and above it
// the logo, which takes the widget's colour and so fades with its alpha.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxImage2D;
class IGfxObject2D;

// One screen of the sequence.
struct SSplashEntry {
    float fadeIn = 0.5f;
    float fadeOut = 0.5f;
    float hold = 1.0f;
    color background{0.0f, 0.0f, 0.0f, 1.0f};
    bool skippable = true;
    std::string image;
};

class CSplashScreen : public CWidget {
    ORVEX_CLASS(CSplashScreen, CWidget)
public:
    // The white texture under the logo.
    static constexpr const char* kBackdropTexture = "_whiteTex.png";
    // The array of the variables file that lists the screens.
    static constexpr const char* kEntriesKey = "splashscreen";

    CSplashScreen();
    ~CSplashScreen() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Fills the list from the variables file (empty without one).
    void ReadEntries();
    // Shows the screen at the current index, or finishes after the last.
    void ShowCurrent();
    // A click: moves on when the current screen is skippable.
    void Skip();
    // Hides both drawables and runs the "OnEnd" actions.
    void Finish();
    // Sizes both drawables and gives them their blend modes, colour and the
    // backdrop's texture.
    void LayoutImages();

    const std::vector<SSplashEntry>& GetEntries() const { return m_entries; }
    int32_t GetCurrentIndex() const { return m_currentIndex; }
    bool IsHolding() const { return m_holding; }
    bool IsFadingIn() const { return m_fadingIn; }
    float GetHoldTimer() const { return m_holdTimer; }
    const std::shared_ptr<IGfxObject2D>& GetLogo() const { return m_logo; }
    const std::shared_ptr<IGfxObject2D>& GetBackdrop() const { return m_backdrop; }

    // The widget's update, then the hold countdown.
    void Update(float timeStep) override;
    // Restarts the sequence from the first screen.
    void OnEnter() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    // Only the logo takes the widget's colour.
    void PushColorToGfx() override;
    // Every click kind: the widget's events, then Skip.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void AfterFadeIn() override;
    void AfterFadeOut() override;

private:
    std::shared_ptr<IGfxImage2D> LogoImage() const;
    std::shared_ptr<IGfxImage2D> BackdropImage() const;
    bool HasCurrentEntry() const;
    // Ends the hold with a fade-out of no time.
    void SkipHold();

    std::shared_ptr<IGfxObject2D> m_logo;
    std::shared_ptr<IGfxObject2D> m_backdrop;
    std::vector<SSplashEntry> m_entries;
    int32_t m_currentIndex = 0;
    bool m_holding = false;
    bool m_fadingIn = false;
    float m_holdTimer = 0.0f;
};

} // namespace Orvex
