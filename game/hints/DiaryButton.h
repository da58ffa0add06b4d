// CDiaryButton: the HUD button that opens and closes the diary. Opening
// runs its "OnDiaryShow" actions (which bring the diary on screen), keeps
// the inventory on screen, refreshes the diary's page numbers, plays
// "Diary open" and takes any hint off the screen; closing runs
// "OnDiaryHide" and plays "Diary close".
//
// Besides its button looks it has three looks of its own, each switched on
// and off by a scenario played on it: the open look while the diary is open,
// the highlight while the pointer is over it and the new-content notification
// while the diary holds content not yet seen; a tab's "Content changed
// scenario" plays once when the tab gets content. One scenario plays at a
// time; every 0.05 s the button decides what comes next: the open look
// before the queued tab scenario, that before the highlight, the highlight
// before the notification. A missing look scenario switches its look at
// once. None of the looks is saved.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Button.h"

#include <memory>
#include <vector>

namespace Orvex {

class CDiary;
class CDiaryTab;
class CScenario;

class CDiaryButton : public CButton, public IDiaryButton {
    ORVEX_CLASS(CDiaryButton, CButton)
public:
    static constexpr const char* kOpenSound = "Diary open";
    static constexpr const char* kCloseSound = "Diary close";
    static constexpr double kStepSeconds = 0.05;

    CDiaryButton();
    ~CDiaryButton() override;

    // Queues the tab's content-changed scenario (only into an empty queue)
    // and sets the unread mark.
    virtual void NotifyNewContent(const std::shared_ptr<CDiaryTab>& tab);
    virtual void ClearUnread() { m_unreadMark = false; }
    void OpenDiary() override;
    void CloseDiary() override;
    virtual void SetHovered() { m_hovered = true; }
    virtual void ClearHovered() { m_hovered = false; }
    virtual bool IsDiaryUnread();
    virtual void SetDiary(const reference_ptr<CDiary>& diary);
    // The look a finished look scenario leaves, then the unread mark from
    // the diary.
    virtual void ApplyFinishedScenario();

    // The kept diary, else the first diary of the button's hierarchy.
    std::shared_ptr<CDiary> GetDiary();
    // One look step: starts at most one scenario.
    void UpdateLook();

    bool IsOpenRequested() const { return m_openRequested; }
    bool HasOpenLook() const { return m_openLook; }
    bool HasHighlight() const { return m_highlightLook; }
    bool HasNotification() const { return m_notificationLook; }
    bool HasUnreadMark() const { return m_unreadMark; }
    size_t GetQueuedScenarioCount() const { return m_queue.size(); }

    // --- the widget -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;

    reference_ptr<CScenario> m_openScenario;
    reference_ptr<CScenario> m_closeScenario;
    reference_ptr<CScenario> m_highlightEnableScenario;
    reference_ptr<CScenario> m_highlightDisableScenario;
    reference_ptr<CScenario> m_newContentEnableScenario;
    reference_ptr<CScenario> m_newContentDisableScenario;
    bool m_blockClosing = false;

private:
    // Plays the scenario when it resolves and nothing of the button plays.
    bool PlayScenario(const std::shared_ptr<CScenario>& scenario);
    // Plays the scenario, or sets the look at once without one; true when
    // a scenario started.
    bool SwitchLook(const reference_ptr<CScenario>& scenario, bool& look, bool on);
    bool IsCurrentPlaying() const;
    // Nothing plays and the open look or the highlight is on.
    bool NeedsSettling() const;
    void FollowDiaryUnread();

    bool m_openLook = false;
    bool m_openRequested = false;
    bool m_highlightLook = false;
    bool m_hovered = false;
    bool m_notificationLook = false;
    bool m_unreadMark = false;
    double m_stepTimer = 0.0;
    std::weak_ptr<CDiary> m_diary;
    std::vector<reference_ptr<CScenario>> m_queue;
    reference_ptr<CScenario> m_currentScenario;
};

} // namespace Orvex
