// The conditions and actions through which authored game logic reaches the
// feature pack: whether the newsletter was sent, the game rated or a service
// logged in; the newsletter, the rate prompt and its counter, support,
// tell-a-friend, more games, log-in and log-out, and two social posts. A
// missing pack or service makes a condition false and an action do nothing
// and answer false.
//
// Two guards let some actions do nothing and answer true: the settling
// guard holds while the action's hierarchy finishes its motions at once,
// the fast-forward guard (asked only past the settling one) while the
// project fast-forwards.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CDialog;
class CHierarchyObject2D;

class CFPIsNewsletterSentCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CFPIsNewsletterSentCondition, CCondition)
public:
    bool Evaluate() override;
};

class CFPIsRatedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CFPIsRatedCondition, CCondition)
public:
    bool Evaluate() override;
};

class CFPIsServiceLoggedInCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CFPIsServiceLoggedInCondition, CCondition)
public:
    bool Evaluate() override;
    int32_t m_service = 0;
};

class CFPDisplayNewsletterAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPDisplayNewsletterAction, CActionLogic)
public:
    bool DoAction() override;
};

class CFPResetNewsletterAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPResetNewsletterAction, CActionLogic)
public:
    bool DoAction() override;
};

class CFPNotifyAboutSignificantEventAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPNotifyAboutSignificantEventAction, CActionLogic)
public:
    bool DoAction() override;
    bool m_canPrompt = true;
};

class CFPRateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPRateAction, CActionLogic)
public:
    bool DoAction() override;
};

class CFPResetRateMyAppAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPResetRateMyAppAction, CActionLogic)
public:
    bool DoAction() override;
};

// The in-game "Target Dialog" over the action's hierarchy when "Use Native
// Dialog" is off and the dialog resolves; otherwise the service's native
// prompt. Never counts in a probe.
class CFPShowRatePromptAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPShowRatePromptAction, CActionLogic)
public:
    static constexpr float kDialogFade = 0.125f;
    bool DoAction() override;
    bool IsAvailable() override { return false; }
    bool m_useNativeDialog = true;
    reference_ptr<CDialog> m_targetDialog;
};

class CFPSupportAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPSupportAction, CActionLogic)
public:
    bool DoAction() override;
    int32_t m_kind = 0;
};

// Posts "Invite"/"Friend" stamped with the current game content's play time.
class CFPTellAFriendAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPTellAFriendAction, CActionLogic)
public:
    bool DoAction() override;
};

// The more-games service; without one, the dedicated publisher screen
// shown ("Action" 0) or hidden.
class CFPShowMoreGamesAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPShowMoreGamesAction, CActionLogic)
public:
    bool DoAction() override;
    int32_t m_action = 0;
    reference_ptr<CHierarchyObject2D> m_moreGames;
};

// Starts a log-in of the credentials of "Service"; the result fires "On
// Success Actions" (after writing the user name, as plain text, into the
// "Username Label") or "On Failure Actions". While one runs, further runs
// answer false. The callback holds the action weakly: a result that comes
// after the action is gone is dropped.
class CFPServiceLoginAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPServiceLoginAction, CActionLogic)
public:
    bool DoAction() override;
    virtual void OnLoginResult(bool success, const std::string& userName);
    bool IsLoginPending() const { return m_loginPending; }

    int32_t m_service = 0;
    reference_ptr<CHierarchyObject> m_usernameLabel;

private:
    bool m_loginPending = false;
};

class CFPServiceLogoutAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPServiceLogoutAction, CActionLogic)
public:
    bool DoAction() override;
    int32_t m_service = 0;
};

class CFPPostToFacebookAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPPostToFacebookAction, CActionLogic)
public:
    // The credentials kind of the posts.
    static constexpr int32_t kFacebookKind = 2;
    bool DoAction() override;
    std::string m_message;
};

// As the post, once per "Key" as the named settings store remembers it.
class CFPPostOnceToFacebookAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFPPostOnceToFacebookAction, CActionLogic)
public:
    static constexpr const char* kStoreName = "FPPostOnceToFacebookAction";
    bool DoAction() override;
    std::string m_key;
    std::string m_message;
};

} // namespace Orvex
