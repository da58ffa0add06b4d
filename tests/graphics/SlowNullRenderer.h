// A null back end whose frames take measurable time: starting a scene takes
// at least 5 ms and presenting it at least 3 ms.
#pragma once

#include "graphics/RecordingRenderer.h"

#include <chrono>
#include <thread>

namespace OrvexTest {

class SlowNullRenderer final : public RecordingRenderer {
public:
    static constexpr int kBeginMs = 5;
    static constexpr int kPresentMs = 3;
    bool BeginScene() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBeginMs));
        return RecordingRenderer::BeginScene();
    }
    bool EndScene() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPresentMs));
        return RecordingRenderer::EndScene();
    }
};

} // namespace OrvexTest
