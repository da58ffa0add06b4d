/*
 * Keeps the rate-my-app counter and the newsletter flag in step with the engine root's
 * configuration, and runs the modal rate prompt through the window shim. A counted event is saved
 * first and may then open the dialog, whose messages return through a free procedure to the
 * service that opened it; the chosen command changes and saves that service's state. Without a
 * root or a configuration the services still work, but their state stays in memory.
 */
#include "services/WindowsServices.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/engine/ObjectLibrary.h"
#include "shim/win32/FileApi.h"
#include "shim/win32/MessageBox.h"
#include "shim/win32/Window.h"

#include <limits>
#include <mutex>

namespace Orvex {
namespace WindowsServicesCpp {
namespace {

constexpr const char* kRateCaption = "Rate $(TITLE_OF_THE_GAME_SHORT)";
constexpr const char* kRateText = "Are you enjoying $(TITLE_OF_THE_GAME)? Please take a moment to rate this game.";
constexpr const char* kRatedText = "Game was rated.\nSplendid!";
constexpr const char* kResetText = "Rate service was reverted to initial state.";

// Fetched anew for each load and save, so a root that appears or goes between two calls is
// noticed. Empty means that nothing is read or stored.
std::shared_ptr<IConfig> Config() {
    ILorq* root = GetFeaturePackEngineRoot();
    return root ? root->GetConfig() : nullptr;
}

// The text with its "$(KEY)" references replaced by the current language's
// texts, as UTF-16 for the window layer.
std::u16string ExpandedText(const char* text) {
    ILorq* root = GetFeaturePackEngineRoot();
    // Without a locale system the text is shown with its references unexpanded.
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    return Shim::Utf8ToUtf16(locale ? locale->ExpandText(text) : std::string(text));
}

// Null when no host window is set; the dialog and the message boxes are then opened with a null
// owner.
Shim::ShimWindow* HostWindow() {
    void* handle = GetFeaturePackHostWindow();
    return handle ? Shim::FindWindowByNativeHandle(handle) : nullptr;
}

// Only the caption is expanded. A "$(KEY)" reference in the text itself would appear literally.
void ShowRateBox(const char* text) {
    Shim::MessageBox(HostWindow(), Shim::Utf8ToUtf16(text), ExpandedText(kRateCaption), Shim::MB_ICONINFORMATION);
}

// The program's dialog template of the rate prompt: a caption, the text
// control and the three commands (rate, later, never ask again). Run
// unattended it answers "later", which changes nothing.
void RegisterRateTemplate() {
    // One registration serves the whole run. The template therefore holds the raw texts, and
    // HandleDialogMessage expands them at each opening, in the language current by then.
    static std::once_flag once;
    std::call_once(once, [] {
        Shim::SDialogTemplate shape;
        shape.caption = Shim::Utf8ToUtf16(kRateCaption);
        shape.textId = RateMyAppService::kTextControl;
        shape.text = Shim::Utf8ToUtf16(kRateText);
        shape.buttons = {{RateMyAppService::kRateCommand, u"Rate now"},
                         {RateMyAppService::kLaterCommand, u"Remind me later"},
                         {Shim::IDCANCEL, u"No, thanks"}};
        shape.unattendedAnswer = RateMyAppService::kLaterCommand;
        Shim::RegisterDialogTemplate(RateMyAppService::kDialogTemplate, std::move(shape));
    });
}

// The service of the running prompt, remembered at WM_INITDIALOG; only
// touched inside the prompt's modal loop.
RateMyAppService* g_promptService = nullptr;

intptr_t RateDialogProc(Shim::ShimDialog* dialog, uint32_t message, uint64_t wParam, int64_t lParam) {
    // lParam carries the service pointer only in this message. Messages that arrive earlier find
    // no service and are answered 0, as not handled.
    if (message == Shim::WM_INITDIALOG)
        g_promptService = reinterpret_cast<RateMyAppService*>(lParam);
    if (!g_promptService)
        return 0;
    return g_promptService->HandleDialogMessage(dialog, message, wParam);
}

} // namespace
} // namespace WindowsServicesCpp

// --- rate my app --------------------------------------------------------------------------

RateMyAppService::RateMyAppService() { Load(); }

void RateMyAppService::Load() {
    std::shared_ptr<IConfig> config = WindowsServicesCpp::Config();
    if (!config)
        return;
    config->GetBool(kWasRatedKey, m_wasRated);
    config->GetBool(kNeverPromptAgainKey, m_neverPromptAgain);
    config->GetInt(kEventCountKey, m_eventCount);
    config->GetInt(kThresholdKey, m_threshold);
}

void RateMyAppService::Save() const {
    std::shared_ptr<IConfig> config = WindowsServicesCpp::Config();
    if (!config)
        return;
    config->SetBool(kWasRatedKey, m_wasRated);
    config->SetBool(kNeverPromptAgainKey, m_neverPromptAgain);
    config->SetInt(kEventCountKey, m_eventCount);
    config->SetInt(kThresholdKey, m_threshold);
}

// With the default threshold of 3, the third event is the first that can open the prompt. "Remind
// me later" leaves the count alone, so the fourth can open it again. Events are counted and saved
// even when canPrompt is false.
void RateMyAppService::NotifyAboutSignificantEvent(bool canPrompt) {
    // The count stops at the largest value instead of wrapping round.
    if (m_eventCount < std::numeric_limits<int32_t>::max())
        ++m_eventCount;
    // Stored before the prompt, which blocks until the player answers.
    Save();
    if (m_eventCount >= m_threshold && canPrompt && !m_neverPromptAgain)
        ShowNativePrompt();
}

void RateMyAppService::ShowNativePrompt() {
    WindowsServicesCpp::RegisterRateTemplate();
    Shim::DialogBoxParam(kDialogTemplate, WindowsServicesCpp::HostWindow(), WindowsServicesCpp::RateDialogProc,
                         reinterpret_cast<int64_t>(this));
    // The remembered service is not kept past its prompt.
    WindowsServicesCpp::g_promptService = nullptr;
}

intptr_t RateMyAppService::HandleDialogMessage(Shim::ShimDialog* dialog, uint32_t message, uint64_t wParam) {
    if (message == Shim::WM_INITDIALOG) {
        Shim::SetWindowText(dialog, WindowsServicesCpp::ExpandedText(WindowsServicesCpp::kRateCaption));
        Shim::SetDlgItemText(dialog, kTextControl, WindowsServicesCpp::ExpandedText(WindowsServicesCpp::kRateText));
        return 1;
    }
    if (message != Shim::WM_COMMAND)
        return 0;
    // In WM_COMMAND the low 16 bits of wParam are the command; the cast drops the notification
    // code above them.
    switch (static_cast<uint16_t>(wParam)) {
    case Shim::IDCANCEL:
        // "No, thanks" carries IDCANCEL, so whatever else delivers that command also silences the
        // prompt until Reset.
        m_neverPromptAgain = true;
        Save();
        Shim::EndDialog(dialog, static_cast<intptr_t>(wParam));
        break;
    case kLaterCommand:
        Shim::EndDialog(dialog, static_cast<intptr_t>(wParam));
        break;
    case kRateCommand:
        // The end of the dialog is requested before Rate, which blocks in a message box of its
        // own.
        Shim::EndDialog(dialog, static_cast<intptr_t>(wParam));
        Rate();
        break;
    default:
        break;
    }
    return 1;
}

void RateMyAppService::Rate() {
    m_wasRated = true;
    Save();
    WindowsServicesCpp::ShowRateBox(WindowsServicesCpp::kRatedText);
}

void RateMyAppService::Reset() {
    // Values set in the configuration meanwhile are taken first.
    Load();
    // Clearing has to follow Load, which may overwrite all four fields. Only the threshold keeps
    // its loaded value.
    m_wasRated = false;
    m_neverPromptAgain = false;
    m_eventCount = 0;
    Save();
    WindowsServicesCpp::ShowRateBox(WindowsServicesCpp::kResetText);
}

// --- newsletter ---------------------------------------------------------------------------

NewsletterService::NewsletterService() { Load(); }

void NewsletterService::Load() {
    if (std::shared_ptr<IConfig> config = WindowsServicesCpp::Config())
        config->GetBool(kWasSentKey, m_sent);
}

void NewsletterService::Save() const {
    if (std::shared_ptr<IConfig> config = WindowsServicesCpp::Config())
        config->SetBool(kWasSentKey, m_sent);
}

void NewsletterService::Display() {
    m_sent = true;
    Save();
}

// Needs no Load first, unlike the rate service: the only field is overwritten anyway.
void NewsletterService::Reset() {
    m_sent = false;
    Save();
}

} // namespace Orvex
