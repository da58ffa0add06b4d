// The feature pack: the one access point of the game to the optional
// platform services. Game code asks the engine root for the pack
// (ILorq::GetFeaturePack) and the pack for a service; an empty answer means
// the platform has no such service.
//
// Per kind of credentials (an integer) the pack files the credentials, an
// achievement service and a social-posting service. This platform has no
// credentials and no social service.
#pragma once

#include "game/project/IDashboardService.h"
#include "services/IAchievementService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvex {

// A significant-event counter that asks the player to rate the game once
// the count reaches its threshold.
class IRateMyAppService {
public:
    virtual ~IRateMyAppService() = default;
    // Counts the event; may run the prompt when can-prompt is true.
    virtual void NotifyAboutSignificantEvent(bool canPrompt) = 0;
    virtual void PromptShown() = 0;
    // The modal rate prompt; returns when the player answered.
    virtual void ShowNativePrompt() = 0;
    virtual void Rate() = 0;
    virtual bool WasRated() const = 0;
    // Back to the initial state, keeping the threshold.
    virtual void Reset() = 0;
};

// An advertising area of a fixed size.
class IAdService {
public:
    virtual ~IAdService() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // 1: top, 2: bottom.
    virtual void SetPlacement(int32_t code) = 0;
    virtual int32_t GetPlacement() const = 0;
    virtual void SetSecondValue(int32_t value) = 0;
    virtual int32_t GetSecondValue() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Skip() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

class INewsletterService {
public:
    virtual ~INewsletterService() = default;
    // The sign-up; marks the newsletter as sent.
    virtual void Display() = 0;
    virtual bool WasSent() const = 0;
    virtual void Reset() = 0;
    // Answers the listener's id.
    virtual int32_t AddListener(std::function<void()> listener) = 0;
    virtual void RemoveListener(int32_t id) = 0;
};

class ITellAFriendService {
public:
    virtual ~ITellAFriendService() = default;
    virtual bool TellAFriend() = 0;
};

class ISupportService {
public:
    virtual ~ISupportService() = default;
    virtual void RequestSupportKind0() = 0;
    virtual void RequestSupportKind1() = 0;
    virtual void RequestSupportKind2() = 0;
};

class IMoreGamesService {
public:
    virtual ~IMoreGamesService() = default;
    virtual void ShowMoreGames() = 0;
};

// A platform log-in. No implementation on this platform.
class IFeaturePackCredentials {
public:
    virtual ~IFeaturePackCredentials() = default;
    // The kind under which the pack files this log-in's services.
    virtual int32_t GetKind() const = 0;
    // Starts a log-in; the callback later receives success and user name.
    virtual void Login(std::function<void(bool success, const std::string& userName)> done) = 0;
    virtual void Logout() = 0;
    virtual bool IsLoggedIn() const = 0;
};

// Posting to a social platform. No implementation on this platform.
class IFeaturePackSocialService {
public:
    virtual ~IFeaturePackSocialService() = default;
    virtual bool Post(const std::string& text) = 0;
    virtual std::string GetUserName() const = 0;
};

class IFeaturePack {
public:
    virtual ~IFeaturePack() = default;
    virtual std::shared_ptr<IDashboardService> GetDashboardService() = 0;
    virtual std::shared_ptr<IRateMyAppService> GetRateMyAppService() = 0;
    virtual std::shared_ptr<IAdService> GetAdService() = 0;
    virtual std::shared_ptr<INewsletterService> GetNewsletterService() = 0;
    virtual std::shared_ptr<ITellAFriendService> GetTellAFriendService() = 0;
    virtual std::shared_ptr<ISupportService> GetSupportService() = 0;
    virtual std::shared_ptr<IMoreGamesService> GetMoreGamesService() = 0;
    // The credentials filed under the kind.
    virtual std::shared_ptr<IFeaturePackCredentials> GetCredentials(int32_t kind) = 0;
    // The service filed under the kind the credentials report (kind 0 for
    // empty credentials).
    virtual std::shared_ptr<IAchievementService> GetAchievementService(
        const std::shared_ptr<IFeaturePackCredentials>& credentials) = 0;
    virtual std::shared_ptr<IFeaturePackSocialService> GetSocialService(
        const std::shared_ptr<IFeaturePackCredentials>& credentials) = 0;
};

} // namespace Orvex
