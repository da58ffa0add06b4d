// CGestureSequence: a mouse press or a group of touch contacts on one
// widget, with one recogniser per gesture kind that the widget and the
// listeners want. Every contact record and the time of every frame without
// events go to all recognisers; after each feed the sequence decides which
// recognised gestures fire and which running ones they cancel. Destroying
// the sequence ends it at the widget input manager, which cancels what still
// runs on the widget.
#pragma once

#include "input/LowLevelInputEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CWidgetsInputManager;
class IGestureRecognizer;

class CGestureSequence {
public:
    // Asks the manager for the sequence's gesture kinds and makes their
    // recognisers, in ascending kind order, reporting to the manager.
    CGestureSequence(int32_t id, CWidgetsInputManager& manager);
    ~CGestureSequence();
    CGestureSequence(const CGestureSequence&) = delete;
    CGestureSequence& operator=(const CGestureSequence&) = delete;

    void AddContact(const SLowLevelContact& contact);
    void Tick(uint32_t now);
    // The first recogniser of the kind, or empty.
    std::shared_ptr<IGestureRecognizer> FindRecognizer(int32_t kind) const;
    // Fires the recognised gestures that may fire, fails those that never
    // can, and cancels the running gestures a firing one excludes.
    void Arbitrate();
    // Whether the recognised one may fire now; when not, mustFail tells
    // whether it never can.
    bool CanFire(const IGestureRecognizer& recognizer, bool& mustFail) const;
    void CancelConflicting(const IGestureRecognizer& recognizer);
    // Every recogniser finished (or none at all).
    bool IsFinished() const;

    int32_t GetId() const { return m_id; }
    const std::vector<std::shared_ptr<IGestureRecognizer>>& GetRecognizers() const { return m_recognizers; }

private:
    std::vector<std::shared_ptr<IGestureRecognizer>> m_recognizers;
    int32_t m_id;
    std::weak_ptr<CWidgetsInputManager> m_manager;
};

} // namespace Orvex
