// The host's input source: the Windows input source bound to the engine
// root's input service, its queue told of activation changes.
#include "core/engine/Lorq.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "platform/windows/HostInputSource.h"
#include "platform/windows/Win32LowLevelInputSource.h"

namespace Orvex {
namespace HostInputBindingCpp {
namespace {

// Forwards window messages and sizes to the source, which it keeps alive, and activation changes
// to the input service's queue. The service is held weakly, so this object does not prolong its
// life.
class CWin32HostInputSource final : public IHostInputSource {
public:
    CWin32HostInputSource(std::shared_ptr<Win32LowLevelInputSource> source, std::weak_ptr<CNewInput> input)
        : m_source(std::move(source)), m_input(std::move(input)) {}
    bool HandleMessage(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) override {
        return m_source->HandleMessage(window, message, wParam, lParam);
    }
    void SetClientSize(int32_t width, int32_t height) override { m_source->SetClientSize(width, height); }
    void OnActivate() override {
        if (std::shared_ptr<CLowLevelInput> queue = Queue())
            queue->OnActivate();
    }
    void OnDeactivate() override {
        if (std::shared_ptr<CLowLevelInput> queue = Queue())
            queue->OnDeactivate();
    }

private:
    // Looked up afresh for each notice. Null once the input service is gone, or when there was no
    // CNewInput to bind at creation; the notice is then dropped.
    std::shared_ptr<CLowLevelInput> Queue() const {
        std::shared_ptr<CNewInput> input = m_input.lock();
        return input ? input->GetQueue() : nullptr;
    }

    std::shared_ptr<Win32LowLevelInputSource> m_source;
    std::weak_ptr<CNewInput> m_input;
};

} // namespace
} // namespace HostInputBindingCpp

HostInputSourceFactory GetDefaultHostInputSourceFactory() {
    return [](Shim::ShimWindow* window, CLorq& root) -> std::shared_ptr<IHostInputSource> {
        std::shared_ptr<Win32LowLevelInputSource> source = Win32LowLevelInputSource::Create(window);
        if (!source)
            return nullptr;
        // The cast gives null when the root has no input service or one of another type. The
        // source is then still wrapped and returned, so it takes messages and sizes, but it is not
        // handed to a service here.
        auto input = std::dynamic_pointer_cast<CNewInput>(root.GetInput());
        if (input)
            input->SetSource(source);
        return std::make_shared<HostInputBindingCpp::CWin32HostInputSource>(source, input);
    };
}

} // namespace Orvex
