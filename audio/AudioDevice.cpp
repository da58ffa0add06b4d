/*
 * Wraps the audio system's controllers in sound objects that remember their own settings, and
 * keeps the global device. CreateAudioDevice records the root, runs the new device's Init and
 * publishes the device only if that succeeds. The sound device's Init starts an audio system on
 * the host's window and hands it an adapter over the engine's file system. Sounds refer to that
 * system weakly: Load and Clone need it alive, while the other calls go straight to the
 * controller.
 */
#include "audio/AudioDevice.h"

#include "audio/AudioFiles.h"
#include "audio/AudioSystem.h"
#include "audio/IAudioSystem.h"
#include "core/engine/ILorq.h"
#include "platform/windows/IHost.h"

#include <algorithm>

namespace Orvex {

namespace AudioDeviceCpp {
namespace {

// Set only after Init has succeeded; while it is set, CreateAudioDevice refuses to make another
// device.
std::shared_ptr<IAudioDevice> g_device;
// The root CreateAudioDevice was given; read by CAudio2Device::Init.
ILorq* g_root = nullptr;

} // namespace
} // namespace AudioDeviceCpp

// --- CAudio2Sound ------------------------------------------------------------------------

bool CAudio2Sound::Load(const std::string& name) {
    std::shared_ptr<IAudioSystem> system = m_system.lock();
    if (!system)
        return false;
    // A failed load also drops the controller of the sound loaded before.
    m_controller = system->LoadSound(name.c_str(), m_streaming);
    if (m_controller)
        m_length = m_controller->GetLength();
    return m_controller != nullptr;
}

// Volume, pitch, pan and looping stay stored and apply to whatever is loaded next.
void CAudio2Sound::Unload() { m_controller.reset(); }

// Does not test m_controller; Play and Resume do that before they call it.
void CAudio2Sound::ApplySettings() {
    m_controller->SetVolume(m_volume);
    m_controller->SetPitch(m_pitch);
    // Read after SetPitch, because the length is measured at the pitch in force.
    m_length = m_controller->GetLength();
    m_controller->SetPan(m_pan);
}

bool CAudio2Sound::Play(float start) {
    if (!m_controller)
        return false;
    m_controller->SetLooped(m_looped);
    m_controller->Play(start);
    ApplySettings();
    // With the pause cleared, a later Resume starts from the beginning and ignores the saved
    // position.
    m_paused = false;
    return true;
}

bool CAudio2Sound::Resume() {
    if (!m_controller)
        return false;
    m_controller->SetLooped(m_looped);
    // Paused at 3.5, the sound goes on with Play(3.5); after a Stop, which clears the flag, it
    // starts from the beginning.
    if (m_paused)
        m_controller->Play(m_pausedPosition);
    else
        m_controller->PlayFromStart();
    ApplySettings();
    m_paused = false;
    return true;
}

void CAudio2Sound::Stop() {
    if (!m_controller)
        return;
    m_paused = false;
    m_controller->Stop();
}

void CAudio2Sound::Pause() {
    // A second Pause returns here, so the position saved by the first one is kept.
    if (!m_controller || m_paused || !m_controller->IsPlaying())
        return;
    // A pause is a stop with a remembered position, so the position is taken before Stop.
    m_pausedPosition = m_controller->GetPosition();
    m_paused = true;
    m_controller->Stop();
}

bool CAudio2Sound::IsPlaying() { return m_controller && m_controller->IsPlaying(); }

bool CAudio2Sound::IsLooped() { return m_controller && m_controller->IsLooped(); }

float CAudio2Sound::GetPosition() { return m_controller ? m_controller->GetPosition() : 0.0f; }

// The value is stored even without a controller; a volume set before Load is applied by the next
// Play or Resume.
void CAudio2Sound::SetVolume(float volume) {
    m_volume = ClampSoundValue(volume, 0.0f, 1.0f, 0.0f);
    if (m_controller)
        m_controller->SetVolume(m_volume);
}

void CAudio2Sound::SetPitch(float pitch) {
    m_pitch = ClampSoundValue(pitch, 0.5f, 2.0f, 1.0f);
    if (m_controller) {
        m_controller->SetPitch(m_pitch);
        // A new pitch changes the length, so it is measured again.
        m_length = m_controller->GetLength();
    }
}

void CAudio2Sound::SetPan(float pan) {
    m_pan = ClampSoundValue(pan, -1.0f, 1.0f, 0.0f);
    if (m_controller)
        m_controller->SetPan(m_pan);
}

void CAudio2Sound::SetLooped(bool looped) {
    m_looped = looped;
    if (m_controller)
        m_controller->SetLooped(looped);
}

std::shared_ptr<ISoundLow> CAudio2Sound::Clone() {
    std::shared_ptr<IAudioSystem> system = m_system.lock();
    if (!system || !m_controller)
        return nullptr;
    std::shared_ptr<ISoundControler> controller = system->CloneSound(m_controller);
    if (!controller)
        return nullptr;
    // The copy has its own controller but starts with default volume, pitch, pan and looping; only
    // the length and the streaming flag are carried over.
    auto copy = std::make_shared<CAudio2Sound>(m_system);
    copy->m_controller = std::move(controller);
    copy->m_length = m_length;
    copy->m_streaming = m_streaming;
    return copy;
}

// --- CAudio2Device -----------------------------------------------------------------------

bool CAudio2Device::Init(std::shared_ptr<IFileSystem> fileSystem) {
    ILorq* root = AudioDeviceCpp::g_root;
    if (!fileSystem || m_fileSystem || !root)
        return false;
    m_system = CreateAudioSystem();
    if (!m_system)
        return false;
    IHost* host = root->GetHost();
    // Without a host the system is started with a null window.
    if (!m_system->Initialize(host ? host->GetWindowHandle() : nullptr))
        return false;
    // The adapter takes its copy of the pointer before the move below empties it.
    m_system->SetFileSystem(std::make_shared<CAudio2FileSystem>(fileSystem));
    // Set last, as the mark of a finished Init: MakeSound requires it, and a second Init is
    // refused because of it.
    m_fileSystem = std::move(fileSystem);
    return true;
}

// m_fileSystem stays set, so this device cannot be started again; a new one has to be created.
bool CAudio2Device::Shutdown() {
    if (m_system)
        m_system->Shutdown();
    m_system.reset();
    return true;
}

// Sounds and music are the same class and differ only in the streaming flag that Load passes on.
std::shared_ptr<CAudio2Sound> CAudio2Device::MakeSound(bool streaming) {
    if (!m_system || !m_fileSystem)
        return nullptr;
    auto sound = std::make_shared<CAudio2Sound>(m_system);
    sound->SetStreaming(streaming);
    return sound;
}

std::shared_ptr<ISoundLow> CAudio2Device::CreateSound() { return MakeSound(false); }

std::shared_ptr<IMusicLow> CAudio2Device::CreateMusic() { return MakeSound(true); }

void CAudio2Device::SetVolume(float volume) {
    if (m_system)
        m_system->SetVolume(volume);
}

float CAudio2Device::GetVolume() { return m_system ? m_system->GetVolume() : 1.0f; }

void CAudio2Device::FadeOut(float seconds) {
    if (m_system)
        m_system->FadeOut(seconds);
}

void CAudio2Device::FadeIn(float seconds) {
    if (m_system)
        m_system->FadeIn(seconds);
}

// --- CNullDevice -------------------------------------------------------------------------

std::shared_ptr<ISoundLow> CNullDevice::CreateSound() { return std::make_shared<CNullSound>(); }

std::shared_ptr<IMusicLow> CNullDevice::CreateMusic() { return std::make_shared<CNullSound>(); }

// --- the global device -------------------------------------------------------------------

bool CreateAudioDevice(std::shared_ptr<IFileSystem> fileSystem, ILorq* root, int32_t type) {
    if (!fileSystem || AudioDeviceCpp::g_device || !root)
        return false;
    std::shared_ptr<IAudioDevice> device;
    if (type == kAudioDeviceNull)
        device = std::make_shared<CNullDevice>();
    else
        device = std::make_shared<CAudio2Device>();
    // Must come before Init, which takes the root from here and not as an argument.
    AudioDeviceCpp::g_root = root;
    if (!device->Init(fileSystem))
        return false;
    AudioDeviceCpp::g_device = std::move(device);
    return true;
}

// A caller that keeps this pointer keeps the object alive past ReleaseAudioDevice, though already
// shut down.
std::shared_ptr<IAudioDevice> GetAudioDeviceInstance() { return AudioDeviceCpp::g_device; }

void ReleaseAudioDevice() {
    if (!AudioDeviceCpp::g_device)
        return;
    AudioDeviceCpp::g_root = nullptr;
    // Called explicitly, since the reset alone would not end a device that someone else still
    // holds.
    AudioDeviceCpp::g_device->Shutdown();
    AudioDeviceCpp::g_device.reset();
}

} // namespace Orvex
