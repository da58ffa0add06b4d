// CDiaryObjective: the least of a diary objective: its title and
// description text keys and its state ("Stan zadania": 0 as authored, 1
// once the page generator above it has added it, 2 once completed).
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
    const std::string& GetTitle() const override { return m_title; }
    const std::string& GetDescription() const override { return m_description; }

    std::string m_title;
    std::string m_description;
    int32_t m_state = 0;
};

} // namespace Orvex
