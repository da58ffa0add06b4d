// CDiaryObjective: the least of a diary objective that the conditions use:
// its title and description text keys and its state. Pages and the page
// generator come with the diary.
#pragma once

#include "game/hints/IDiaryObjective.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <string>

namespace Orvex {

class CDiaryObjective : public CHierarchyObject, public IDiaryObjective {
    ORVEX_CLASS(CDiaryObjective, CHierarchyObject)
public:
    int32_t GetState() const override { return m_state; }

    std::string m_title;
    std::string m_description;
    int32_t m_state = 0;
};

} // namespace Orvex
