// Character comments as code below them reaches them: every live comment
// registers itself here (weakly) while it exists, and HideAll hides each one
// still alive. Beside them lives the process-wide voice of the comments:
// one voice plays at a time, and the cut-scenes, the options, the profiles
// and hierarchy switching allow, enable and end it. The comment actions
// show remarks on the comment panels and read the comment presets through
// the queries the game objects' library installs (SetQueries); without
// them nothing is shown and no preset is found.
#pragma once

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/ILorq.h"
#include "core/rtti/RttiTypes.h"
#include "core/rtti/WeakList.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IComment {
public:
    // The comment panels' answers (CComment::Show, a preset's look,
    // CollectCommentPresetFont).
    struct SQueries {
        bool (*show)(const std::string& type, const std::string& preset, const std::string& key,
                     float seconds) = nullptr;
        bool (*presetLook)(const std::string& preset, std::string& font, color& colour) = nullptr;
        bool (*presetFont)(const std::string& type, const std::string& preset, std::string& font) = nullptr;
    };

    virtual ~IComment() = default;

    static void SetQueries(const SQueries& queries) { Queries() = queries; }
    // Shows the text key on the first live panel whose "Comment Type" is
    // exactly the type, styled by the preset, for that many seconds, and
    // plays its voice; false when no panel has the type.
    static bool ShowOnPanel(const std::string& type, const std::string& preset, const std::string& key, float seconds) {
        return Queries().show && Queries().show(type, preset, key, seconds);
    }
    // The "Font Name" and "Font Color" of the project's preset of that
    // "Preset Name" (either may be unset: empty, all zeros); false when
    // there is no such preset.
    static bool FindPresetLook(const std::string& preset, std::string& font, color& colour) {
        return Queries().presetLook && Queries().presetLook(preset, font, colour);
    }
    // The font the first live panel of the type shows texts of the preset
    // in; false when no panel has the type.
    static bool FindPresetFont(const std::string& type, const std::string& preset, std::string& font) {
        return Queries().presetFont && Queries().presetFont(type, preset, font);
    }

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
        std::shared_ptr<ISoundInstance> next =
            sounds && !key.empty() ? sounds->PlaySound(key + ".snd").lock() : nullptr;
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
            Live().Add(comment, false);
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
    static SQueries& Queries() {
        static SQueries queries;
        return queries;
    }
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
    static std::vector<std::shared_ptr<IComment>> Alive() { return Live().Live(); }
    // Comments join from their load, on whichever thread loads them.
    static TWeakList<IComment>& Live() {
        static TWeakList<IComment> live;
        return live;
    }
};

} // namespace Orvex
