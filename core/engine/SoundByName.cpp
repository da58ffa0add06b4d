#include "core/engine/SoundByName.h"

#include "audio/ISoundManager.h"
#include "core/engine/ILorq.h"

namespace Orvex {

void PlaySoundByName(const std::string& name) {
    if (name.empty())
        return;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ISoundManager> sounds = root ? root->GetSoundManager() : nullptr;
    if (sounds)
        sounds->PlaySound(name); // the playing copy is not needed
}

} // namespace Orvex
