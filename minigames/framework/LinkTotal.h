// What the boards whose pieces total numbers share: a link adds up the
// values of the pieces it lists and compares the total with its target, and
// reports a change of its verdict once (a latch the link keeps, saved or
// not, turned by the verdict).
//
// Each listed piece is read as one SLinkValue: a value, an empty place (it
// adds nothing and leaves the link incomplete), a piece that is missing
// (skipped, or making the link incomplete, as the link says) or a piece
// still moving (the total is not formed at all).
#pragma once

#include <cstdint>
#include <limits>

namespace Orvex {

struct SLinkValue {
    enum EKind : uint8_t { Value, Empty, Missing, Moving };
    EKind kind = Missing;
    int64_t value = 0;

    static SLinkValue Of(int64_t v) { return SLinkValue{Value, v}; }
    static SLinkValue EmptyPlace() { return SLinkValue{Empty, 0}; }
    static SLinkValue Absent() { return SLinkValue{Missing, 0}; }
    static SLinkValue StillMoving() { return SLinkValue{Moving, 0}; }
};

struct SLinkTotal {
    int64_t sum = 0;
    // Some listed place was empty, or (when missing pieces count) missing.
    bool incomplete = false;
    // Some listed piece was still moving: no total was formed.
    bool moving = false;

    // The total fits the target and every place counted.
    bool Meets(int64_t target) const { return !moving && !incomplete && sum == target; }
    // The sum held in 32 bits, saturated.
    int32_t Sum32() const {
        if (sum > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (sum < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(sum);
    }
};

// Totals the pieces in list order, read by valueOf(piece) → SLinkValue. A
// moving piece stops the count at once. With missingCounts a missing piece
// leaves the link incomplete; otherwise it is skipped.
template <class List, class ValueOf>
SLinkTotal TotalLink(const List& pieces, ValueOf valueOf, bool missingCounts) {
    SLinkTotal total;
    for (const auto& piece : pieces) {
        const SLinkValue v = valueOf(piece);
        switch (v.kind) {
        case SLinkValue::Moving:
            total.moving = true;
            return total;
        case SLinkValue::Empty:
            total.incomplete = true;
            break;
        case SLinkValue::Missing:
            total.incomplete = total.incomplete || missingCounts;
            break;
        case SLinkValue::Value:
            total.sum += v.value;
            break;
        }
    }
    return total;
}

enum class ELinkChange { None, TurnedOn, TurnedOff };

// The latch follows the verdict; the change is reported once.
inline ELinkChange SettleLink(bool& latch, bool on) {
    if (latch == on)
        return ELinkChange::None;
    latch = on;
    return on ? ELinkChange::TurnedOn : ELinkChange::TurnedOff;
}

} // namespace Orvex
