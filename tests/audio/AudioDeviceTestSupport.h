// An engine root with the global audio device over the virtual sound
// output: a hidden game window for the device, the engine file system over
// a temporary install, and a clock that moves the output and the audio
// system together.
#pragma once

#include "audio/AudioDevice.h"
#include "audio/AudioTestSupport.h"
#include "audio/DSAudioSystem.h"
#include "audio/SoundDebugLog.h"
#include "core/files/MemoryStreams.h"
#include "core/engine/Lorq.h"
#include "shim/dsound/DSound.h"
#include "shim/dsound/SoundTestWindow.h"
#include "platform/windows/IHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

class WindowHost final : public Orvex::IHost {
public:
    explicit WindowHost(void* window) : m_window(window) {}
    void* GetWindowHandle() override { return m_window; }
    int32_t GetClientWidth() override { return 64; }
    int32_t GetClientHeight() override { return 64; }

private:
    void* m_window;
};

// 16-bit stereo 44.1 kHz WAV of that many seconds (a steady non-zero level).
inline std::string WavSeconds(double seconds) {
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * 44100.0));
    return PlainWav(std::string(static_cast<size_t>(frames) * 4, '\x10'), 2, 44100);
}

class VirtualAudioRoot : public ::testing::Test {
protected:
    void SetUp() override {
        Orvex::Shim::SetSoundOutputKind(Orvex::Shim::SOUND_OUTPUT_VIRTUAL);
        if (!m_window.Window())
            GTEST_SKIP() << "no offscreen window";
        m_host = std::make_unique<WindowHost>(m_window.Handle());
        m_root.Services().host = m_host.get();
        m_previous = Orvex::SetEngineRoot(&m_root);
    }
    void TearDown() override {
        Orvex::ReleaseAudioDevice();
        m_root.Services().audioDevice.reset();
        m_root.Services().fileSystem.reset();
        m_root.Services().host = nullptr;
        Orvex::SetEngineRoot(m_previous);
        Orvex::Shim::SetSoundOutputKind(Orvex::Shim::SOUND_OUTPUT_SDL);
    }

    // Mounts the install's files and starts the device of that type over it.
    bool Start(int32_t type = Orvex::kAudioDeviceSound) {
        if (!m_install.Mount())
            return false;
        m_root.Services().fileSystem = m_install.FileSystem();
        if (!Orvex::CreateAudioDevice(m_install.FileSystem(), &m_root, type))
            return false;
        m_root.Services().audioDevice = Orvex::GetAudioDeviceInstance();
        return true;
    }

    std::shared_ptr<Orvex::cDSAudioSystem> System() const {
        auto device = std::dynamic_pointer_cast<Orvex::CAudio2Device>(Orvex::GetAudioDeviceInstance());
        return device ? std::dynamic_pointer_cast<Orvex::cDSAudioSystem>(device->GetSystem()) : nullptr;
    }

    // The output plays on that many seconds, and the audio system's worker
    // runs a tick. The frames mixed follow the total time, so that whole
    // frames of time add up without drift.
    void Advance(double seconds) {
        std::shared_ptr<Orvex::cDSAudioSystem> system = System();
        if (!system)
            return;
        m_clock += seconds;
        const int64_t frames = std::llround(m_clock * 44100.0);
        system->GetDevice()->AdvanceVirtualOutput(static_cast<uint32_t>(frames - m_framesMixed));
        m_framesMixed = frames;
        system->Update();
        system->GetDevice()->TakeRecording();
    }

    // The output and a sample file or script node go on together, in
    // steps of an eighth of a second (which add up exactly in floats).
    template <class TNode>
    void Run(TNode& node, float seconds) {
        constexpr float kRunStep = 0.125f;
        for (float done = 0.0f; done < seconds; done += kRunStep) {
            Advance(kRunStep);
            node.Update(kRunStep);
        }
    }

    AudioInstall m_install;
    SoundTestWindow m_window;
    std::unique_ptr<WindowHost> m_host;
    Orvex::CLorq m_root;
    Orvex::CLorq* m_previous = nullptr;
    double m_clock = 0.0;
    int64_t m_framesMixed = 0;
};

// The sound debug log written into memory while it lives.
class SoundLogCapture {
public:
    SoundLogCapture() : m_stream(std::make_shared<Orvex::CMemoryStreamWriter>()) {
        Orvex::GetSoundDebugLog().SetStream(m_stream);
    }
    ~SoundLogCapture() { Orvex::GetSoundDebugLog().SetStream(nullptr); }
    SoundLogCapture(const SoundLogCapture&) = delete;
    SoundLogCapture& operator=(const SoundLogCapture&) = delete;

    // Everything written.
    std::string Text() const {
        const std::vector<uint8_t>& data = m_stream->GetData();
        return std::string(data.begin(), data.end());
    }
    // The lines, each without its "\r\n"; a last piece without one is kept
    // as a line too.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string text = Text();
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }
    void Clear() {
        m_stream = std::make_shared<Orvex::CMemoryStreamWriter>();
        Orvex::GetSoundDebugLog().SetStream(m_stream);
    }

private:
    std::shared_ptr<Orvex::CMemoryStreamWriter> m_stream;
};

} // namespace OrvexTest
