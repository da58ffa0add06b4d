// Character comments as code below them reaches them: every live comment
// registers itself here (weakly) while it exists, and HideAll hides each one
// still alive. Beside them lives the process-wide voice of the comments:
// one voice plays at a time, and the cut-scenes, the options, the profiles
// and hierarchy switching allow, enable and end it.
#pragma once

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/ILorq.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IComment {
public:
    virtual ~IComment() = default;

    virtual void HideComment() = 0;
    // Stops the comment's voice if it plays one.
    virtual void StopVoice() {}

    // Whether comments speak (the active profile's voice-over setting).
    // Switching voices off stops every voice that plays.
    static bool AreVoicesEnabled() { return Voice().enabled; }
    static void SetVoicesEnabled(bool enabled) {
        Voice().enabled = enabled;
        if (!enabled)
            for (const auto& comment : Alive())
                comment->StopVoice();
        SilenceIfBarred();
    }
    // Cut-scenes bar the voices while they play.
    static bool AreVoicesAllowed() { return Voice().allowed; }
    static void SetVoicesAllowed(bool allowed) {
        Voice().allowed = allowed;
        SilenceIfBarred();
    }
    // Plays the sound script named by the text key + ".snd" as the one
    // voice: nothing while voices are barred, or while the same key's voice
    // still plays; a playing voice stops first.
    static void PlayVoice(const std::string& key) {
        SVoice& voice = Voice();
        if (!voice.allowed || !voice.enabled)
            return;
        std::shared_ptr<ISoundInstance> current = voice.current.lock();
        const bool playing = current && current->IsPlaying();
        if (playing && voice.lastKey == key)
            return;
        ILorq* root = GetEngineInterface();
        std::shared_ptr<ISoundManager> sounds = root ? root->GetSoundManager() : nullptr;
        std::shared_ptr<ISoundInstance> next = sounds && !key.empty() ? sounds->GetSound(key + ".snd") : nullptr;
        if (playing)
            current->Stop();
        if (next)
            voice.current = next;
        voice.lastKey = key;
    }
    // Ends the voice that plays: forced (leaving a hierarchy) or stopped
    // (a cut-scene starts).
    static void EndCurrentVoice(bool force) {
        std::shared_ptr<ISoundInstance> current = Voice().current.lock();
        if (!current || !current->IsPlaying())
            return;
        if (force)
            current->ForceEnd();
        else
            current->Stop();
    }
    // The voice that plays or last played; empty when gone.
    static std::shared_ptr<ISoundInstance> GetCurrentVoice() { return Voice().current.lock(); }

    static void Register(const std::shared_ptr<IComment>& comment) {
        if (comment)
            Live().push_back(comment);
    }
    // Hides every live comment; forgets the gone ones.
    static void HideAll() {
        for (const auto& comment : Alive())
            comment->HideComment();
    }

private:
    struct SVoice {
        bool allowed = true;
        bool enabled = true;
        std::weak_ptr<ISoundInstance> current;
        std::string lastKey;
    };
    static SVoice& Voice() {
        static SVoice voice;
        return voice;
    }
    // Voices barred: the playing one stops and is forgotten.
    static void SilenceIfBarred() {
        SVoice& voice = Voice();
        if (voice.allowed && voice.enabled)
            return;
        if (std::shared_ptr<ISoundInstance> current = voice.current.lock(); current && current->IsPlaying())
            current->Stop();
        voice.current.reset();
    }
    // A snapshot of the live comments (hiding may register or drop some);
    // forgets the gone ones.
    static std::vector<std::shared_ptr<IComment>> Alive() {
        std::erase_if(Live(), [](const std::weak_ptr<IComment>& entry) { return entry.expired(); });
        std::vector<std::shared_ptr<IComment>> alive;
        for (const auto& entry : Live())
            if (std::shared_ptr<IComment> comment = entry.lock())
                alive.push_back(std::move(comment));
        return alive;
    }
    static std::vector<std::weak_ptr<IComment>>& Live() {
        static std::vector<std::weak_ptr<IComment>> live;
        return live;
    }
};

} // namespace Orvex
