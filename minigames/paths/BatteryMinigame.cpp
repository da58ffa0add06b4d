/*
 * Adds up the values written in the tags of items placed in up to four boxes per link and finishes
 * the game when every link is on. Each link watches its own boxes in Update, and on a change it
 * tints them, updates its label, switches m_on and plays a scenario if the state turned. The
 * mini-game only reads m_on, so it reacts to what the links have last settled.
 */
#include "minigames/paths/BatteryMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "game/inventory/ItemBox.h"
#include "gui/widgets/Label.h"
#include "minigames/framework/LinkTotal.h"
#include "minigames/framework/MinigameHelpers.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <cstdio>

namespace Orvex {

namespace BatteryMinigameFile {
namespace {

// One tag part: blanks around it dropped; empty reads 0; "0x" or "x" then
// hexadecimal digits; else an optional sign and decimal digits in the int
// range. False for anything else.
bool ReadTagPart(std::string part, int32_t& out) {
    const size_t first = part.find_first_not_of(" \t");
    const size_t last = part.find_last_not_of(" \t");
    part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
    if (part.empty()) {
        out = 0;
        return true;
    }
    // The size test asks for at least one digit after the prefix. A bare "0x" or "x" goes on to
    // the decimal check and fails there on the letter.
    if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X'))
        return ParseHexInt(part.c_str(), part.size(), out, true);
    if (part.size() > 1 && (part[0] == 'x' || part[0] == 'X'))
        return ParseHexInt(part.c_str(), part.size(), out, false);
    // A sign with no digits after it is refused. The digits are checked before ParseInt, so text
    // such as "12a" is rejected as a whole.
    size_t at = part[0] == '-' || part[0] == '+' ? 1 : 0;
    if (at == part.size())
        return false;
    for (size_t i = at; i < part.size(); ++i)
        if (part[i] < '0' || part[i] > '9')
            return false;
    return ParseInt(part, out);
}

} // namespace
} // namespace BatteryMinigameFile

namespace BMF = BatteryMinigameFile;

ORVEX_REGISTER_CLASS(CBatteryLink, 0) {
    using C = CBatteryLink;
    b.Field("Required Val", &C::m_requiredValue);
    b.Field("Item Box1", &C::m_box1);
    b.Field("Item Box2", &C::m_box2);
    b.Field("Item Box3", &C::m_box3);
    b.Field("Item Box4", &C::m_box4);
    b.Field("Label", &C::m_label);
    b.Field("On Scenario", &C::m_onScenario);
    b.Field("Off Scenario", &C::m_offScenario);
    b.Field("On", &C::m_on).Flags(FIELDFLAG_MARKED);
    b.Field("Sum", &C::m_sum).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CBatteryMinigame, 0) {}

// --- links -------------------------------------------------------------------------------------------

CBatteryLink::STag CBatteryLink::ParseItemTag(const std::shared_ptr<IHierarchyObject>& item) const {
    // This default is the answer for no item, an item that is not a widget and a tag with fewer
    // than four parts, all without a warning.
    STag tag;
    auto widget = std::dynamic_pointer_cast<CWidget>(item);
    if (!widget)
        return tag;
    const std::string text = widget->GetTag();
    std::vector<std::string> parts;
    // Splits at every colon and keeps empty parts, which read as 0. "5:255::" gives four parts:
    // value 5 and tint 255, 0, 0. Parts after the fourth are ignored.
    for (size_t from = 0;;) {
        const size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    if (parts.size() < 4)
        return tag;
    int32_t numbers[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        const bool read = BMF::ReadTagPart(parts[i], numbers[i]);
        // The first part is the value and may be any int, also negative; the next three are colour
        // channels from 0 to 255. One bad part discards the whole tag, so no half-read value is
        // used.
        if (!read || (i > 0 && (numbers[i] < 0 || numbers[i] > 255))) {
            LogWarning("Battery link '%s': the tag '%s' of item '%s' is unreadable (part %zu); read as 0, white",
                       GetName().c_str(), text.c_str(), widget->GetName().c_str(), i + 1);
            return STag{};
        }
    }
    tag.value = numbers[0];
    constexpr float kScale = 1.0f / 255.0f;
    tag.tint = color{static_cast<float>(numbers[1]) * kScale, static_cast<float>(numbers[2]) * kScale,
                     static_cast<float>(numbers[3]) * kScale, 1.0f};
    return tag;
}

// Does its work only when a box holds a different item than at the last count, so tags are not
// parsed on every update.
void CBatteryLink::Update(float timeStep) {
    CPanel::Update(timeStep);
    const std::array<std::shared_ptr<CItemBox>, kBoxes> boxes{m_box1.lock(), m_box2.lock(), m_box3.lock(),
                                                              m_box4.lock()};
    bool changed = false;
    for (size_t i = 0; i < kBoxes; ++i) {
        if (boxes[i])
            changed = changed || boxes[i]->GetInsertedItem() != m_lastItems[i].lock();
    }
    if (!changed)
        return;
    std::array<size_t, kBoxes> order{0, 1, 2, 3};
    const SLinkTotal total = TotalLink(
        order,
        [&](size_t i) {
            if (!boxes[i])
                return SLinkValue::Absent();
            std::shared_ptr<IHierarchyObject> item = boxes[i]->GetInsertedItem();
            // Remembering the item here is what makes the next Update see no change.
            m_lastItems[i] = item;
            const STag tag = ParseItemTag(item);
            // An empty box gets the default tint, which removes the colour left by the item taken
            // out.
            boxes[i]->SetColor(tag.tint);
            return item ? SLinkValue::Of(tag.value) : SLinkValue::EmptyPlace();
        },
        false);
    const int32_t sum = total.Sum32();
    if (sum != m_sum) {
        m_sum = sum;
        if (std::shared_ptr<CLabel> label = m_label.lock())
            label->SetText(std::to_string(sum));
    }
    // m_on is settled against the total, and a scenario plays only when the state turns, not on
    // each item change.
    switch (SettleLink(m_on, total.Meets(m_requiredValue))) {
    case ELinkChange::TurnedOn:
        if (std::shared_ptr<CScenario> scenario = m_onScenario.lock())
            scenario->Play();
        break;
    case ELinkChange::TurnedOff:
        if (std::shared_ptr<CScenario> scenario = m_offScenario.lock())
            scenario->Play();
        break;
    case ELinkChange::None:
        break;
    }
}

// --- the mini-game -------------------------------------------------------------------------------------

void CBatteryMinigame::CollectLinks(std::vector<std::shared_ptr<CBatteryLink>>& links) {
    CollectSubtreeOfClass<CBatteryLink>(GetSelfObject(), links);
}

void CBatteryMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive())
        return;
    // A flag records the search, not the list being non-empty, so a game without links is not
    // searched again on every update.
    if (!m_linksCollected) {
        m_linksCollected = true;
        m_links.clear();
        CollectLinks(m_links);
    }
    // Without this test a game with no links would pass the loop below and finish at once.
    if (m_links.empty())
        return;
    for (const std::shared_ptr<CBatteryLink>& link : m_links)
        if (!link->m_on)
            return;
    Finish();
}

// Lets go of the links, which the list owns jointly, and clears the flag so that they are
// collected afresh after the game is attached again.
void CBatteryMinigame::DetachFromHierarchy() {
    m_links.clear();
    m_linksCollected = false;
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
