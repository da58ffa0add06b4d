// The feature-pack services of this platform. Most are inert: they answer
// fixed values or do nothing. Two keep state: the rate-my-app service (a
// significant-event counter with a threshold, the modal rate prompt and two
// message boxes) and the newsletter service (a sent flag).
//
// Their state lives in the engine root's configuration store, reached
// through the feature-pack library's root: read once when the service is
// made, written after every change. The store is never written back to the
// configuration file, so the values last one run unless that file sets them.
#pragma once

#include "services/IFeaturePack.h"

#include <cstdint>

namespace Orvex {
namespace Shim {
struct ShimDialog;
}

class DashboardService final : public IDashboardService {
public:
    // The callback is discarded.
    void SetReturnCallback(int32_t, int32_t, int32_t, int32_t, std::function<void()>) override {}
};

class RateMyAppService final : public IRateMyAppService {
public:
    static constexpr const char* kWasRatedKey = "RateMyApp.WasRated";
    static constexpr const char* kNeverPromptAgainKey = "RateMyApp.NeverPromptAgain";
    static constexpr const char* kEventCountKey = "RateMyApp.SignificantEventCount";
    static constexpr const char* kThresholdKey = "RateMyApp.SignificantEventTreshold";
    // The prompt's dialog template and its commands.
    static constexpr int32_t kDialogTemplate = 101;
    static constexpr int32_t kTextControl = 1001;
    static constexpr int32_t kLaterCommand = 1002;
    static constexpr int32_t kRateCommand = 1004;

    // Reads its configuration values.
    RateMyAppService();

    void NotifyAboutSignificantEvent(bool canPrompt) override;
    void PromptShown() override {}
    void ShowNativePrompt() override;
    void Rate() override;
    bool WasRated() const override { return m_wasRated; }
    void Reset() override;

    // The configuration values: a key absent or empty leaves its field.
    void Load();
    void Save() const;
    // The prompt's WM_INITDIALOG and WM_COMMAND; answers TRUE (1) or FALSE.
    intptr_t HandleDialogMessage(Shim::ShimDialog* dialog, uint32_t message, uint64_t wParam);

    bool IsNeverPromptAgain() const { return m_neverPromptAgain; }
    int32_t GetSignificantEventCount() const { return m_eventCount; }
    int32_t GetSignificantEventThreshold() const { return m_threshold; }

private:
    bool m_wasRated = false;
    bool m_neverPromptAgain = false;
    int32_t m_eventCount = 0;
    int32_t m_threshold = 3;
};

class AdService final : public IAdService {
public:
    int32_t GetWidth() const override { return 768; }
    int32_t GetHeight() const override { return 75; }
    void SetPlacement(int32_t code) override { m_placement = code; }
    int32_t GetPlacement() const override { return m_placement; }
    void SetSecondValue(int32_t value) override { m_secondValue = value; }
    int32_t GetSecondValue() const override { return m_secondValue; }
    void Start() override {}
    void Stop() override {}
    void Skip() override {}
    void Pause() override {}
    void Resume() override {}

private:
    int32_t m_placement = 0;
    int32_t m_secondValue = 0;
};

class NewsletterService final : public INewsletterService {
public:
    static constexpr const char* kWasSentKey = "Newsletter.WasSent";

    // Reads its configuration value.
    NewsletterService();

    void Display() override;
    bool WasSent() const override { return m_sent; }
    void Reset() override;
    int32_t AddListener(std::function<void()>) override { return 0; }
    void RemoveListener(int32_t) override {}

    void Load();
    void Save() const;

private:
    bool m_sent = false;
};

class TellAFriendService final : public ITellAFriendService {
public:
    bool TellAFriend() override { return true; }
};

class SupportService final : public ISupportService {
public:
    void RequestSupportKind0() override {}
    void RequestSupportKind1() override {}
    void RequestSupportKind2() override {}
};

class MoreGamesService final : public IMoreGamesService {
public:
    void ShowMoreGames() override {}
};

} // namespace Orvex
