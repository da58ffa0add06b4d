// The process that shows a message box on the screen for the game.
//
// A box over the display blocks whoever shows it until the player answers,
// and the drawing library draws it in a process of its own. So the box is
// shown by a helper: the program starts itself again (the helper is told
// so by its environment, and does nothing else), hands it the box, and
// waits for the answer or for a request to end the program (EndRequest.h),
// whichever comes first. At a request the helper and everything it started
// are ended at once and the box counts as closed, so that a logout or a
// shutdown never waits for a box. The helper ends with the program too: it
// is told when its parent goes, however that goes, and then ends itself and
// the box. It inherits no open file of the game (no lock, no socket).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::Shim {

struct SBoxButton {
    int32_t id = 0;
    // The drawing library's button flags (Return and Escape keys).
    uint32_t flags = 0;
    std::string text;
};

struct SBoxRequest {
    // The drawing library's box kind (error, warning, information).
    uint32_t kind = 0;
    std::string title;
    std::string message;
    std::vector<SBoxButton> buttons;
};

enum class EBoxOutcome {
    ANSWERED,  // a button was chosen: its id
    CLOSED,    // the box was closed without a button
    NOT_SHOWN, // the helper could not show a box
    NO_HELPER, // no helper could be started (or it ended before a word)
    ENDED,     // a request to end the program closed it
};
struct SBoxAnswer {
    EBoxOutcome outcome = EBoxOutcome::NOT_SHOWN;
    int32_t id = 0;
};

// Shows the box and waits for its answer. Where no helper can be started
// (the program file cannot be started again), the box is shown in this
// process instead, and then only the player ends the wait.
SBoxAnswer ShowBoxInHelper(const SBoxRequest& request);

// Tests: the helper shows a box no one answers (a player away from the
// screen), with no display needed: only a request to end closes it.
void SetBoxStandInForTesting(bool standIn);
bool IsBoxStandInForTesting();
// Tests: whether a box shows now, and the processes of the last one shown:
// the helper and the one that draws the box (0 before the first).
struct SBoxProcesses {
    int32_t helper = 0;
    int32_t box = 0;
};
bool IsBoxShowingForTesting();
SBoxProcesses GetLastBoxProcessesForTesting();

} // namespace Orvex::Shim
