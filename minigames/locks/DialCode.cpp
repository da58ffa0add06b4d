/*
 * Builds the code symbols and writes them to the labels; any direction but kLeft yields "R", and
 * ClearLabels empties through ShowOnLabel, which ignores places past the end and references that
 * no longer resolve.
 */
#include "minigames/locks/DialCode.h"

#include "gui/widgets/Label.h"

namespace Orvex {
namespace DialCode {

std::string Symbol(int32_t direction, int32_t number) {
    return (direction == kLeft ? std::string("L") : std::string("R")) + std::to_string(number);
}

void ShowOnLabel(const Labels& labels, size_t place, const std::string& text) {
    if (place >= labels.size())
        return;
    if (std::shared_ptr<CLabel> label = labels[place].lock())
        label->SetText(text);
}

void ClearLabels(const Labels& labels) {
    for (size_t place = 0; place < labels.size(); ++place)
        ShowOnLabel(labels, place, std::string());
}

} // namespace DialCode
} // namespace Orvex
