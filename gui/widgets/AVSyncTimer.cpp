/*
 * Reads the music position afresh at each call and stores nothing but the offset; validity is
 * asked of the audio device, the time of the music manager.
 */
#include "gui/widgets/AVSyncTimer.h"

#include "audio/IAudioDevice.h"
#include "audio/IMusicManager.h"
#include "core/engine/Lorq.h"

#include <algorithm>

namespace Orvex {

float CAVSyncTimer::GetTime() const {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IMusicManager> music = root ? root->GetMusicManager() : nullptr;
    if (!music)
        return 0.0f;
    return std::max(music->GetPosition() + m_offset, 0.0f);
}

bool CAVSyncTimer::IsValid() const {
    std::shared_ptr<IAudioDevice> device = GetAudioSystem();
    return device && !device->IsSuspended();
}

} // namespace Orvex
