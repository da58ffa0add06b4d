// CHOSurvey: the hidden-object survey, which asks the player about each
// item before it is found and logs the answers. The survey that loaded last
// is the current one; it is initialised at its first enter, and from then
// on a click on an active item goes to the survey instead of finding it.
//
// The least of it the items need: the current survey and whether it is
// initialised. The panel, its questions and the log come with the survey.
#pragma once

#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CHOSurvey : public CPanel {
    ORVEX_CLASS(CHOSurvey, CPanel)
public:
    CHOSurvey();
    ~CHOSurvey() override;

    // Becomes the current survey.
    void OnLoaded() override;
    // The first enter initialises the survey.
    void OnEnter() override;

    virtual bool IsInitialised() const { return m_initialised; }

    // The current survey; empty when none.
    static std::shared_ptr<CHOSurvey> GetCurrent() { return Current().lock(); }

private:
    static std::weak_ptr<CHOSurvey>& Current() {
        static std::weak_ptr<CHOSurvey> current;
        return current;
    }

    bool m_initialised = false;
};

} // namespace Orvex
