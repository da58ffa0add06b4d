/*
 * Plays a list of logo screens as a chain of fades driven by the widget's callbacks. OnLoaded
 * reads the list, OnEnter starts at index 0, and ShowCurrent fades a screen in; AfterFadeIn starts
 * the hold, Update counts it and begins the fade-out, and AfterFadeOut moves on to the next index.
 * An index past the end is what leads to Finish and the "OnEnd" actions. Clicks go through Skip,
 * which shortens whichever phase is running, guided by m_holding and m_fadingIn.
 */
#include "scene/scenarios/SplashScreen.h"

#include "core/engine/IJSONManager.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/ValueText.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"

#include <cmath>

namespace Orvex {

namespace SplashScreenFile {
namespace {

// A number of seconds from the variables file: an empty text keeps the
// default, and so does a text that reads as no finite number (a screen held
// for ever could only be left by a click).
void ReadSeconds(const std::string& text, float& seconds) {
    if (text.empty())
        return;
    // Negative numbers are finite and so accepted; a negative hold ends at the first update that
    // counts it.
    const float value = StringToFloat(text);
    if (std::isfinite(value))
        seconds = value;
    else
        LogWarning("The splash screen ignores the time \"%s\".", text.c_str());
}

} // namespace
} // namespace SplashScreenFile

ORVEX_REGISTER_CLASS(CSplashScreen, 0) { b.Event("Events", "OnEnd"); }

CSplashScreen::CSplashScreen() = default;

CSplashScreen::~CSplashScreen() = default;

// Gives null when there is no drawable or it is not an image, so callers test the result before
// using it.
std::shared_ptr<IGfxImage2D> CSplashScreen::LogoImage() const { return std::dynamic_pointer_cast<IGfxImage2D>(m_logo); }

std::shared_ptr<IGfxImage2D> CSplashScreen::BackdropImage() const {
    return std::dynamic_pointer_cast<IGfxImage2D>(m_backdrop);
}

bool CSplashScreen::HasCurrentEntry() const {
    // The sign is tested before the cast, because a negative index would turn into a huge size_t.
    // An index equal to the size means the sequence has ended, and with an empty list index 0
    // already does.
    return m_currentIndex >= 0 && static_cast<size_t>(m_currentIndex) < m_entries.size();
}

// --- the list ------------------------------------------------------------------------------------

void CSplashScreen::ReadEntries() {
    // Cleared first, so reading again replaces the list. Without a JSON manager it stays empty,
    // and OnEnter then goes straight to Finish.
    m_entries.clear();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IJSONManager> json = root ? root->GetJSONManager() : nullptr;
    if (!json)
        return;
    const unsigned count = json->GetRowCount(kEntriesKey);
    m_entries.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        SSplashEntry entry;
        SplashScreenFile::ReadSeconds(json->GetRowField(kEntriesKey, i, "in"), entry.fadeIn);
        SplashScreenFile::ReadSeconds(json->GetRowField(kEntriesKey, i, "out"), entry.fadeOut);
        SplashScreenFile::ReadSeconds(json->GetRowField(kEntriesKey, i, "hold"), entry.hold);
        const std::string& background = json->GetRowField(kEntriesKey, i, "background");
        // An absent value keeps the default set in SSplashEntry, here and for skippable below.
        if (!background.empty())
            entry.background = StringToVec4(background);
        const std::string& skippable = json->GetRowField(kEntriesKey, i, "skippable");
        if (!skippable.empty())
            entry.skippable = StringToBool(skippable);
        entry.image = json->GetRowField(kEntriesKey, i, "image");
        m_entries.push_back(std::move(entry));
    }
}

// --- drawables ----------------------------------------------------------------------------------

void CSplashScreen::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CWidget::AttachToHierarchy(hierarchy);
    // The logo is made second, so that it draws above the backdrop.
    if (!m_backdrop)
        m_backdrop = CreateGfxImage();
    // The null checks keep existing drawables if the widget is attached again without a detach.
    if (!m_logo)
        m_logo = CreateGfxImage();
}

void CSplashScreen::DetachFromHierarchy() {
    CWidget::DetachFromHierarchy();
    m_logo.reset();
    m_backdrop.reset();
}

void CSplashScreen::LayoutImages() {
    const bool visible = IsVisibleInHierarchy();
    if (m_logo) {
        if (std::shared_ptr<IGfxImage2D> logo = LogoImage())
            logo->SetSize(GetWidth(), GetHeight());
        m_logo->SetVisible(visible);
        m_logo->SetBlendMode(1);
        // The backdrop gets no colour here, as it depends on the current entry and is set in
        // ShowCurrent.
        m_logo->SetColor(GetWorldColor());
    }
    if (m_backdrop) {
        if (std::shared_ptr<IGfxImage2D> backdrop = BackdropImage()) {
            backdrop->SetSize(GetWidth(), GetHeight());
            backdrop->SetImage(kBackdropTexture);
        }
        m_backdrop->SetVisible(visible);
        m_backdrop->SetBlendMode(0);
    }
}

void CSplashScreen::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A screen created at run time is laid out here but reads no entries; that happens in
    // OnLoaded.
    if (!loadedFromFile)
        LayoutImages();
}

void CSplashScreen::OnLoaded() {
    CWidget::OnLoaded();
    LayoutImages();
    ReadEntries();
}

void CSplashScreen::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // Other properties do not affect the size of the drawables, so they need no work here.
    if (name != "Width" && name != "Height")
        return;
    if (std::shared_ptr<IGfxImage2D> logo = LogoImage())
        logo->SetSize(GetWidth(), GetHeight());
    if (std::shared_ptr<IGfxImage2D> backdrop = BackdropImage())
        backdrop->SetSize(GetWidth(), GetHeight());
}

void CSplashScreen::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    const bool visible = IsVisibleInHierarchy();
    if (m_logo)
        m_logo->SetVisible(visible);
    if (m_backdrop)
        m_backdrop->SetVisible(visible);
}

void CSplashScreen::PushColorToGfx() {
    // The backdrop keeps the screen's own colour at full strength.
    if (m_logo)
        m_logo->SetColor(GetWorldColor());
}

// --- the sequence --------------------------------------------------------------------------------

void CSplashScreen::OnEnter() {
    CWidget::OnEnter();
    // Starts transparent, so the first logo does not flash at full strength before its fade-in.
    SetAlpha(0.0f);
    m_currentIndex = 0;
    ShowCurrent();
}

void CSplashScreen::ShowCurrent() {
    // Stops Update from counting a hold while the new screen is still fading in.
    m_holding = false;
    if (!HasCurrentEntry()) {
        Finish();
        return;
    }
    const SSplashEntry& entry = m_entries[static_cast<size_t>(m_currentIndex)];
    const bool visible = IsVisibleInHierarchy();
    if (m_logo) {
        m_logo->SetVisible(visible);
        if (std::shared_ptr<IGfxImage2D> logo = LogoImage())
            logo->SetImage(entry.image);
    }
    if (m_backdrop) {
        m_backdrop->SetVisible(visible);
        // The backdrop changes colour at once, while the logo fades in over it through the
        // widget's alpha.
        m_backdrop->SetColor(entry.background);
    }
    FadeIn(entry.fadeIn);
    m_fadingIn = true;
}

void CSplashScreen::AfterFadeIn() {
    CWidget::AfterFadeIn();
    m_holding = true;
    // Each screen's hold counts from zero, so time left over from the previous one is not carried
    // across.
    m_holdTimer = 0.0f;
}

void CSplashScreen::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (!m_holding || !HasCurrentEntry())
        return;
    m_holdTimer += timeStep;
    const SSplashEntry& entry = m_entries[static_cast<size_t>(m_currentIndex)];
    // With a hold of 1 and steps of 0.4 the timer reads 0.4, 0.8, 1.2, so the fade-out starts at
    // the third step. A hold of 0 ends at the first one.
    if (entry.hold <= m_holdTimer) {
        // Cleared so that later updates do not start the fade-out again while it runs.
        m_holding = false;
        FadeOut(entry.fadeOut);
        m_fadingIn = false;
    }
}

void CSplashScreen::AfterFadeOut() {
    CWidget::AfterFadeOut();
    // After the last screen the index equals the list size, and ShowCurrent then calls Finish.
    ++m_currentIndex;
    ShowCurrent();
}

void CSplashScreen::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    Skip();
}

void CSplashScreen::Skip() {
    // The first test also guards the indexing, and makes clicks after the end of the sequence do
    // nothing.
    if (!HasCurrentEntry() || !m_entries[static_cast<size_t>(m_currentIndex)].skippable)
        return;
    if (m_holding) {
        // The fade ends at the next update.
        SkipHold();
    } else if (IsFading() && m_fadingIn) {
        // Completing the fade-in starts the hold, which is cut short.
        FinishAnimations();
        // Needed because finishing the fade-in alone would leave the screen up for its whole hold.
        SkipHold();
    } else {
        // A running fade-out completes now and the next screen starts.
        FinishAnimations();
    }
}

void CSplashScreen::SkipHold() {
    // Left like a hold that has run out: a second click before the next
    // update completes this fade-out instead of starting another one, which
    // would end the screen after next as well (or run "OnEnd" twice).
    m_holding = false;
    FadeOut(0.0f);
    m_fadingIn = false;
}

// Reached after the last screen, or on entering with an empty list. The index is left past the
// end, so Update and Skip stay idle until OnEnter resets it.
void CSplashScreen::Finish() {
    if (m_logo) {
        m_logo->SetVisible(false);
        if (std::shared_ptr<IGfxImage2D> logo = LogoImage())
            logo->SetImage(std::string());
    }
    if (m_backdrop)
        m_backdrop->SetVisible(false);
    // Runs last, so the actions start with both drawables already hidden.
    FireEventActions("OnEnd");
}

} // namespace Orvex
