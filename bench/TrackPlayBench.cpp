// Playing scenario tracks from their key objects and from compact key
// stores, next to only writing the animated properties.
//
//   TrackPlay_200x20: 200 tracks of 20 keys (50 each of float, vec2,
//   colour and text), each evaluated at 1,000 frame times spread over the
//   keys. "Keys" plays tracks holding key objects, "Store" the same tracks
//   after their keys were folded into stores (as the first binary write
//   does), "WriteOnly" writes a precomputed value of the same kind into each
//   property through the same property handles.
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// The animated object has one field for each kind of key. A target carries all four, but the scene
// animates only the one that matches its track's kind.
class TPlayTarget : public CHierarchyObject {
    ORVEX_CLASS(TPlayTarget, CHierarchyObject)
public:
    float m_value = 0.0f;
    vec2 m_point;
    color m_tint{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_text;
};
// These names are how the scene finds the fields: its kProperties table must spell them the same
// way, both for FindProperty and for each track's m_property.
ORVEX_REGISTER_CLASS(TPlayTarget, 0) {
    b.Field("Value", &TPlayTarget::m_value);
    b.Field("Point", &TPlayTarget::m_point);
    b.Field("Tint", &TPlayTarget::m_tint);
    b.Field("Text", &TPlayTarget::m_text);
}

namespace TrackPlayBenchFile {
namespace {

constexpr int kTracks = 200;
constexpr int kKeys = 20;
constexpr int kFrames = 1000;

struct SPlayScene {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CTrack>> keyTracks;
    std::vector<std::shared_ptr<CTrack>> storeTracks;
    // Entry i belongs to the same target and property as keyTracks[i] and storeTracks[i], and its
    // kind is i % 4. WriteOnly relies on that order to choose the setter.
    std::vector<std::shared_ptr<IProperty>> properties;

    SPlayScene() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        auto top = hierarchy->GetRoot();
        auto kept = hierarchy->CreateNamedObject("Kept", "CScenarioEx", top);
        auto folded = hierarchy->CreateNamedObject("Folded", "CScenario", top);
        // The two tables run in parallel and are indexed by kind, so a key class and the property
        // it animates must stay at the same position.
        static const char* const kKeyClasses[] = {"CKeyFloat", "CKeyVec2", "CKeyColor", "CKeyString"};
        static const char* const kProperties[] = {"Value", "Point", "Tint", "Text"};
        for (int t = 0; t < kTracks; ++t) {
            const int kind = t % 4;
            auto target = std::dynamic_pointer_cast<CHierarchyObject>(
                hierarchy->CreateNamedObject("Target" + std::to_string(t), "TPlayTarget", top));
            properties.push_back(target->FindProperty(kProperties[kind], std::string()));
            // Both copies animate the same property of the same target with equal keys, so playing
            // either one ends in the same writes and only the form of the keys differs.
            for (int copy = 0; copy < 2; ++copy) {
                auto track = std::dynamic_pointer_cast<CTrack>(
                    hierarchy->CreateNamedObject("Track" + std::to_string(t), "CTrack", copy == 0 ? kept : folded));
                track->m_object = target;
                track->m_property = kProperties[kind];
                for (int k = 0; k < kKeys; ++k) {
                    auto key = std::dynamic_pointer_cast<CKey>(
                        hierarchy->CreateNamedObject("Key" + std::to_string(k), kKeyClasses[kind], track));
                    key->SetTime(static_cast<float>(k));
                    key->SetBlendMode(kind == 3 ? 2 : (k % 2 ? 3 : 1));
                    // Values run from 0 to 10, and neighbouring keys always differ because 7 is
                    // not a multiple of 11. Track 3 starts with 3, 10, 6. Dividing by 11 below
                    // keeps the colour channels under 1.
                    const float v = static_cast<float>((k * 7 + t) % 11);
                    if (auto f = RttiCast<CKeyBaseFloat>(key))
                        f->m_value = v;
                    else if (auto p = RttiCast<CKeyVec2>(key))
                        p->m_position = {v, -v};
                    else if (auto c = RttiCast<CKeyColor>(key))
                        c->m_color = {v / 11.0f, 0.5f, 1.0f - v / 11.0f, 1.0f};
                    else if (auto s = RttiCast<CKeyString>(key))
                        s->m_state = "text" + std::to_string(k);
                }
                if (copy == 0) {
                    keyTracks.push_back(track);
                } else {
                    // The write is done for its side effect of folding the keys into a store; the
                    // bytes are thrown away. It has to come after the last key is filled in, and
                    // scratch is declared first so that it outlives the writer.
                    std::vector<uint8_t> scratch;
                    CMemoryStreamWriter writer(scratch);
                    track->WriteCustomData(writer);
                    storeTracks.push_back(track);
                }
            }
        }
    }
    // The shared pointers to tracks and properties go before the hierarchy is unloaded, so none of
    // them keeps an object alive past it. The previous engine root returns last, while this
    // scene's root, a member, still exists.
    ~SPlayScene() {
        keyTracks.clear();
        storeTracks.clear();
        properties.clear();
        hierarchy->Unload();
        hierarchy.reset();
        SetEngineRoot(previous);
    }
};

// Spreads the frames over the 19 intervals between keys, 0.019 apart. Frame 500 falls at 9.5,
// halfway between two keys, and frame 999 at 18.981, so the last key at 19 is approached but never
// reached.
float FrameTime(int frame) { return static_cast<float>(frame) * (static_cast<float>(kKeys - 1) / kFrames); }

// Time is the outer loop, as in a running game: all 200 tracks are evaluated at one moment before
// the next. Within a call time only moves forward, and the next call jumps back to 0.
void Play(const std::vector<std::shared_ptr<CTrack>>& tracks) {
    for (int f = 0; f < kFrames; ++f) {
        const float time = FrameTime(f);
        for (const auto& track : tracks)
            track->ApplyAt(time);
    }
}

// Makes the same 200,000 property writes as one Play call, with no key lookup or blending, so what
// Play takes beyond this is the cost of evaluating the tracks. The text is built once outside the
// loops to keep its construction out of the figure.
void WriteOnly(const std::vector<std::shared_ptr<IProperty>>& properties) {
    const std::string text = "text5";
    for (int f = 0; f < kFrames; ++f) {
        const float v = FrameTime(f);
        for (size_t i = 0; i < properties.size(); ++i) {
            IProperty& p = *properties[i];
            switch (i % 4) {
            case 0:
                p.SetFloat(v);
                break;
            case 1:
                p.SetVec2({v, -v});
                break;
            case 2:
                // The time stays below 19, so dividing by 20 keeps both channels between 0 and 1.
                p.SetColor({v / 20.0f, 0.5f, 1.0f - v / 20.0f, 1.0f});
                break;
            default:
                p.SetString(text);
                break;
            }
        }
    }
}

void TrackPlay_200x20(benchmark::State& state) {
    SPlayScene scene;
    // Without track data the "Store" side would be timing something other than folded keys under
    // that name, so the run stops with an error. Only the first track is checked, as all of them
    // are folded by the same step.
    if (scene.storeTracks.empty() || !scene.storeTracks.front()->GetTrackData()) {
        state.SkipWithError("tracks were not folded");
        return;
    }
    PairedRounds::Run(state, {{"Keys", [&] { Play(scene.keyTracks); }, {}, {}},
                              {"Store", [&] { Play(scene.storeTracks); }, {}, {}},
                              {"WriteOnly", [&] { WriteOnly(scene.properties); }, {}, {}}});
}

} // namespace
} // namespace TrackPlayBenchFile
} // namespace Orvex

BENCHMARK(Orvex::TrackPlayBenchFile::TrackPlay_200x20)->Unit(benchmark::kMillisecond)->Iterations(15);
