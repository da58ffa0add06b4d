/*
 * Adds scene objects to the input service's gesture listeners and removes them, looking the
 * service up afresh on every call.
 */
#include "gui/widgets/GestureListening.h"

#include "core/engine/ILorq.h"
#include "input/IInputService.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

namespace GestureListeningFile {
namespace {

// Null when there is no engine root, or when its input object does not offer the service
// interface.
std::shared_ptr<IInputService> InputService() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
}

} // namespace
} // namespace GestureListeningFile

bool ListenToGestures(CHierarchyObject& object, uint32_t kinds) {
    std::shared_ptr<IInputService> input = GestureListeningFile::InputService();
    // The service takes a shared pointer, so a plain reference is not enough to register the
    // object.
    std::shared_ptr<CHierarchyObject> self = object.GetSelfObject();
    if (!input || !self)
        return false;
    input->AddGestureListener(self, kinds);
    return true;
}

void StopListeningToGestures(CHierarchyObject& object) {
    std::shared_ptr<IInputService> input = GestureListeningFile::InputService();
    std::shared_ptr<CHierarchyObject> self = object.GetSelfObject();
    if (input && self)
        input->RemoveGestureListener(self);
}

} // namespace Orvex
