// CHOSurvey: the hidden-object survey, which asks the player about each
// item before it is found and logs the answers. The survey that loaded last
// (with its three references resolved) is the current one; it is
// initialised at its first enter, and from then on a click on an active
// item goes to the survey ("ShowPanel") instead of finding it. The click on
// an answer button ("LogSurvey") appends one ";"-separated record to the log
// "SL_<project name>_<seconds>.csv" in the working directory, then finds the
// item and hides the panel.
//
// The survey also adds a round named "Survey_<survey name>" to the scenes
// its hidden-object switchers lead into that still hold unfound items but no
// live round.
#pragma once

#include "core/rtti/Guid.h"
#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchy;
class CHOItemBase;
class CHOSwitcher;
struct SEventCallInfo;

class CHOSurvey : public CPanel {
    ORVEX_CLASS(CHOSurvey, CPanel)
public:
    // The engine key code of the left mouse button.
    static constexpr int32_t kLeftMouseKey = 1;
    // How many characters of the project's name the log's file name takes.
    static constexpr size_t kProjectNameChars = 25;

    CHOSurvey();
    ~CHOSurvey() override;

    // The panel's update; a left-button release since the last frame counts
    // one click.
    void Update(float timeStep) override;
    void OnEnter() override;
    // Nothing unless the three references resolve; then the survey becomes
    // current, fixes the log's file name and connects its buttons.
    void OnLoaded() override;

    // "ShowPanel": the sender, an active unfound item, is asked about.
    virtual void ShowPanel(const SEventCallInfo& info);
    // "LogSurvey": the sender, an answer button, is logged; the item is
    // found and the panel hides.
    virtual void LogSurvey(const SEventCallInfo& info);
    virtual bool IsInitialised() const { return m_initialised; }
    // Ensures the survey round of every loaded target of the hierarchy's
    // hidden-object switchers.
    virtual void RefreshSwitchers(bool firstTime);
    // True when h has a live round of the current content or (not the first
    // time) gets a new "Survey_" round for the switcher; false when every
    // item of h is found, or h holds no round to place a new one beside.
    virtual bool EnsureSurveyRound(const std::shared_ptr<CHierarchy>& hierarchy, bool firstTime,
                                   const std::shared_ptr<CHOSwitcher>& switcher);

    // The current survey; empty when none.
    static std::shared_ptr<CHOSurvey> GetCurrent() { return Current().load().lock(); }

    // "SL_<name>_<seconds>.csv" from the first 25 UTF-8 characters of the
    // project's name, path separators and control characters made "_".
    static std::string MakeLogFileName(const std::string& projectName, int32_t seconds);
    // A text in double quotes, its own quotes doubled.
    static std::string QuoteCsvText(const std::string& text);

    const std::string& GetLogFileName() const { return m_logFileName; }
    int32_t GetClickCount() const { return m_clickCount; }
    const std::string& GetSurveyName() const { return m_hoName; }
    std::shared_ptr<CHOItemBase> GetSurveyedItem() const { return m_surveyedItem; }

private:
    // Set by the survey's load, on whichever thread loads it.
    static std::atomic<std::weak_ptr<CHOSurvey>>& Current() {
        static std::atomic<std::weak_ptr<CHOSurvey>> current;
        return current;
    }
    std::shared_ptr<CHierarchy> SurveyHierarchy() const;
    // The project's survey name of the hierarchy; "Unknown HO" without one.
    std::string SurveyNameOf(const std::shared_ptr<CHierarchy>& hierarchy) const;

    reference_ptr<IHierarchyObject> m_imagePanel;
    reference_ptr<IHierarchyObject> m_label;
    reference_ptr<IHierarchyObject> m_dialog;
    std::shared_ptr<CHOItemBase> m_surveyedItem;
    std::string m_hoName;
    std::string m_itemName;
    std::string m_logFileName;
    bool m_initialised = false;
    int32_t m_clickCount = 0;
    double m_lastLogTime = 0.0;
    LORQ_GUID m_sceneId{};
};

} // namespace Orvex
