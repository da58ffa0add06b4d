// Sound scripts: the ".snd" reader and writer, and the node tree at play
// time through the audio device on the virtual output.
#include "audio/SoundScript.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/ISfxBase.h"
#include "audio/SampleFile.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace SoundScriptTest {
using namespace Orvex;
using OrvexTest::WavSeconds;

// Script text becomes a tree of sound nodes, and the tests check that tree as it is read and
// written back, and as it plays. The format tests work mostly on parsed nodes alone, while the
// play tests clone a parsed prototype, start the clone and move time on with Run. Results are read
// at the leaves, from the low-level sounds of the sample files, and at the root, from its queue of
// pending wait and play steps. Tests that compare random draws seed the shared generator first.
// Times are in seconds, and kStep is the usual step between two looks.
constexpr float kStep = 0.125f;

// Parses the text and loads it into a new root instance. The check is an EXPECT because gtest's
// ASSERT macros return without a value, which this function cannot do. After a failure the caller
// still gets an instance, with the offending text in the report.
std::shared_ptr<CSoundInstance> Script(const std::string& text) {
    std::shared_ptr<IXMLNode> document = ParseXML(std::string(text));
    auto instance = std::make_shared<CSoundInstance>();
    EXPECT_TRUE(document && instance->Load(document)) << text;
    return instance;
}

// Gives null for a null node or for a child of another type, so a wrong tree can be caught by the
// caller's ASSERT instead of a crash. The cast makes each lookup a type check as well.
template <class T>
std::shared_ptr<T> Child(const std::shared_ptr<ISoundInstance>& node, uint32_t index) {
    return std::dynamic_pointer_cast<T>(node ? node->GetChild(index) : nullptr);
}

// The sample file of a CSample child.
std::shared_ptr<CSampleFile> FileOf(const std::shared_ptr<ISoundInstance>& node, uint32_t index, size_t file = 0) {
    // Both lookups may come up empty: the child may be no CSample, and the file index may lie past
    // the end. Either way the result is null.
    std::shared_ptr<CSample> sample = Child<CSample>(node, index);
    return sample && file < sample->GetFiles().size() ? sample->GetFiles()[file] : nullptr;
}

// A child that counts its plays.
class TCounted final : public ISoundInstance {
public:
    // The weight is fixed at construction, and Play does nothing but count, so a container's
    // choice can be tested with no audio device.
    explicit TCounted(int32_t weight) : m_weight(weight) {}
    void Play() override { ++plays; }
    int32_t GetWeight() const override { return m_weight; }
    int plays = 0;

private:
    int32_t m_weight;
};

// --- the format --------------------------------------------------------------------------

TEST(SoundScriptFormat, DelaysAndWaitsTakeTheirBounds) {
    // Delay sets both bounds, an explicit Min or Max then overrides its own, and a maximum below
    // the minimum is raised to it. So Delay 2 with DelayMin 1 gives 1 to 2, DelayMin 5 alone gives
    // 5 to 5, and 3 with 1 gives 3 to 3. WaitAfter follows the same rules; a maximum of "x" is no
    // number and ends at the minimum, 4.
    struct SCase {
        const char* attributes;
        float delayMin, delayMax, waitMin, waitMax;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"Delay=\"2\" DelayMin=\"1\"", 1, 2, 0, 0},
        {"DelayMin=\"5\"", 5, 5, 0, 0},
        {"DelayMin=\"3\" DelayMax=\"1\"", 3, 3, 0, 0},
        {"Delay=\"1.5\"", 1.5f, 1.5f, 0, 0},
        {"WaitAfter=\"0.5\"", 0, 0, 0.5f, 0.5f},
        {"WaitAfter=\"2\" WaitAfterMax=\"3\"", 0, 0, 2, 3},
        {"WaitAfterMin=\"4\" WaitAfterMax=\"x\"", 0, 0, 4, 4},
    };
    for (const SCase& c : cases) {
        auto root = Script(std::string("<S><CSoundContainer ") + c.attributes + "/></S>");
        auto container = Child<CSoundContainer>(root, 0);
        ASSERT_TRUE(container) << c.attributes;
        EXPECT_FLOAT_EQ(container->GetDelayMin(), c.delayMin) << c.attributes;
        EXPECT_FLOAT_EQ(container->GetDelayMax(), c.delayMax) << c.attributes;
        EXPECT_FLOAT_EQ(container->GetWaitAfterMin(), c.waitMin) << c.attributes;
        EXPECT_FLOAT_EQ(container->GetWaitAfterMax(), c.waitMax) << c.attributes;
    }

    // "Delay" 2 with "DelayMin" 1: each cycle waits 1 to 2 s before it plays.
    auto root = Script("<S Delay=\"2\" DelayMin=\"1\"/>");
    // A fixed seed makes the 20 draws repeat from run to run.
    OrvexSrand(7);
    for (int i = 0; i < 20; ++i) {
        // Stop must come first: a running container ignores Play, and the loop would look at the
        // same first wait 20 times.
        root->Stop();
        root->Play();
        // With a delay the queue holds the wait in front and the play step at the back. No update
        // has run since Play, so the seconds left are still the full drawn value.
        auto wait = std::dynamic_pointer_cast<CSoundActionWait>(root->GetQueue().front());
        ASSERT_TRUE(wait);
        EXPECT_GE(wait->GetSecondsLeft(), 1.0f);
        // The upper bound is exclusive: a draw may be 1 but stays under 2.
        EXPECT_LT(wait->GetSecondsLeft(), 2.0f);
        EXPECT_TRUE(std::dynamic_pointer_cast<CSoundActionPlay>(root->GetQueue().back()));
    }
}

TEST(SoundScriptFormat, BoolsAreTrueByTheirFirstCharacter) {
    // Only '1', 't' or 'T' in first place counts as true; nothing is trimmed and the rest is not
    // looked at. So "10" is true, while "yes" and a 1 after a space are false.
    struct SCase {
        const char* text;
        bool looped;
    } cases[] = {{"true", true}, {"1", true}, {"T", true},    {"t", true},      {"10", true},
                 {"0", false},   {"", false}, {"yes", false}, {"false", false}, {" 1", false}};
    for (const SCase& c : cases) {
        auto root = Script(std::string("<S><CSoundContainer Looped=\"") + c.text + "\"/></S>");
        ASSERT_TRUE(Child<CSoundContainer>(root, 0));
        EXPECT_EQ(Child<CSoundContainer>(root, 0)->IsLooped(), c.looped) << '"' << c.text << '"';
    }
    EXPECT_FALSE(Script("<S><CSoundContainer/></S>")->GetChild(0) == nullptr);
    EXPECT_TRUE(Script("<S Looped=\"T\" Ambient=\"1\"/>")->IsLooped());
    EXPECT_TRUE(Script("<S Looped=\"T\" Ambient=\"1\"/>")->IsAmbient());
    EXPECT_FALSE(Script("<S/>")->IsAmbient());
}

TEST(SoundScriptFormat, TimesReachTheFilesBelowThatGiveNoneOfTheirOwn) {
    // A time given on a node holds for the files below it until a nearer node or the file itself
    // gives another. An explicit 0 counts as given: b.wav keeps 0 although its container says 1.
    auto root = Script("<S ForcedEndTime=\"3\">"
                       "  <CSoundContainer FadeInTime=\"1\">"
                       "    <CSample><File FileName=\"a.wav\"/><File FileName=\"b.wav\" FadeInTime=\"0\"/></CSample>"
                       "    <CRandomContainer FadeInTime=\"0.25\"><CSample><F FileName=\"c.wav\"/></CSample>"
                       "    </CRandomContainer>"
                       "    <CSample FadeInTime=\"2\"><F FileName=\"d.wav\" ForcedEndTime=\"1\"/></CSample>"
                       "  </CSoundContainer>"
                       "  <CSample><F FileName=\"e.wav\"/></CSample>"
                       "</S>");
    auto container = Child<CSoundContainer>(root, 0);
    ASSERT_TRUE(container);
    // The nearest giver wins: a.wav takes fade 1 from the container, c.wav takes 0.25 from the
    // random container, and d.wav takes 2 from its CSample but has its own forced end of 1. e.wav
    // lies outside the container, so it has no fade and only the root's forced end of 3.
    struct SCase {
        std::shared_ptr<CSampleFile> file;
        float fadeIn, forcedEnd;
    } cases[] = {
        {FileOf(container, 0, 0), 1.0f, 3.0f},
        {FileOf(container, 0, 1), 0.0f, 3.0f},
        {FileOf(container->GetChild(1), 0), 0.25f, 3.0f},
        {FileOf(container, 2), 2.0f, 1.0f},
        {FileOf(root, 1), 0.0f, 3.0f},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(c.file);
        EXPECT_FLOAT_EQ(c.file->GetFadeInTime(), c.fadeIn) << c.file->GetFileName();
        EXPECT_FLOAT_EQ(c.file->GetForcedEndTime(), c.forcedEnd) << c.file->GetFileName();
        // The script gives no fade-out at any level, so it stays 0 and must not pick up one of the
        // other times.
        EXPECT_FLOAT_EQ(c.file->GetFadeOutTime(), 0.0f) << c.file->GetFileName();
    }
}

TEST(SoundScriptFormat, UnknownElementsAreSkippedWithAnErrorLine) {
    // Must exist before the script is loaded, since the error lines are written during Load.
    OrvexTest::SoundLogCapture log;
    auto root = Script("<S><Sample/><CSoundContainer><csample/></CSoundContainer>"
                       "<CSample><Anything FileName=\"x.wav\"/><CSample FileName=\"y.wav\"/></CSample></S>");
    // The unknown Sample takes no slot, so the CSoundContainer is child 0 and the CSample is child
    // 1.
    ASSERT_EQ(root->GetChildCount(), 2u);
    // Element names are matched with their case: csample is not CSample.
    EXPECT_EQ(Child<CSoundContainer>(root, 0)->GetChildCount(), 0u);
    auto sample = Child<CSample>(root, 1);
    ASSERT_TRUE(sample);
    ASSERT_EQ(sample->GetFiles().size(), 2u) << "any element under CSample is a sample file";
    EXPECT_EQ(sample->GetFiles()[1]->GetFileName(), "y.wav");
    // The brackets hold the play id, -1 as long as none was set, and the depth of the node whose
    // children were being read: 0 for the root, 1 for the container.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "E:[-1,0]  Unknown container type 'Sample' found during load of sound script",
                               "E:[-1,1]   Unknown container type 'csample' found during load of sound script",
                           }));

    // A script nesting without end is cut.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<CSoundContainer>";
    for (int i = 0; i < 200; ++i)
        deep += "</CSoundContainer>";
    auto bounded = Script("<S>" + deep + "</S>");
    int levels = 0;
    // Follows the first child down and counts the nodes that still have one, which gives the
    // number of levels kept below the root. The log was compared before this load, so lines about
    // the cut do not disturb that check.
    for (std::shared_ptr<ISoundInstance> node = bounded; node && node->GetChildCount(); node = node->GetChild(0))
        ++levels;
    EXPECT_EQ(levels, kMaxSoundScriptDepth);
}

TEST(SoundScriptFormat, ReadWriteReadKeepsTheTree) {
    // Most values lie away from their defaults, so one lost on the way shows up below. The text
    // also uses short forms and a free element name (Delay, WaitAfter, X), which the reader
    // accepts but the writer does not repeat.
    const std::string text =
        "<S Volume=\"0.5\" Pitch=\"1.25\" Pan=\"0.5\" Looped=\"1\" Ambient=\"1\" DelayMin=\"0.5\" DelayMax=\"1.5\" FadeInTime=\"4\">"
        "  <CSequenceContainer Pan=\"-0.25\" Weight=\"3\" WaitAfter=\"0.75\">"
        "    <CSample Volume=\"0.8\" Pitch=\"1.5\"><CSampleFile FileName=\"a.wav\" Pan=\"0.5\" Looped=\"1\"/></CSample>"
        "    <CRandomContainer Looped=\"true\"><CSample Weight=\"7\"><X FileName=\"b.ogg\" Volume=\"0.3\"/>"
        "      </CSample></CRandomContainer>"
        "  </CSequenceContainer>"
        "  <CSoundContainer Delay=\"2\"/>"
        "</S>";
    auto first = Script(text);
    // The writer leaves the root element's name to its caller.
    auto written = CreateXMLNode();
    written->SetName("Sound");
    ASSERT_TRUE(first->Save(written));
    std::string saved;
    written->Save(saved);
    EXPECT_EQ(saved.find("FadeInTime"), std::string::npos) << saved;
    // The writer puts out the resolved bounds, so the short forms are gone after one round.
    // Searching with the equals sign keeps DelayMin and WaitAfterMin from matching.
    EXPECT_EQ(saved.find("Delay="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("WaitAfter="), std::string::npos) << saved;
    EXPECT_NE(saved.find("<CSampleFile"), std::string::npos) << saved;

    auto second = std::make_shared<CSoundInstance>();
    // Loads from the node tree just written, not from its text.
    ASSERT_TRUE(second->Load(written));
    auto written2 = CreateXMLNode();
    written2->SetName("Sound");
    ASSERT_TRUE(second->Save(written2));
    std::string saved2;
    written2->Save(saved2);
    // The second text is compared with the first one saved, not with the input, because the first
    // save has already resolved the short forms and dropped the times.
    EXPECT_EQ(saved2, saved) << "a second round changes nothing";

    auto sequence = Child<CSequenceContainer>(second, 0);
    ASSERT_TRUE(sequence);
    EXPECT_FLOAT_EQ(sequence->GetOwnPan(), -0.25f);
    EXPECT_EQ(sequence->GetWeight(), 3);
    EXPECT_FLOAT_EQ(sequence->GetWaitAfterMin(), 0.75f);
    EXPECT_FLOAT_EQ(sequence->GetWaitAfterMax(), 0.75f);
    EXPECT_TRUE(second->IsLooped());
    EXPECT_TRUE(second->IsAmbient());
    // The root's script values sit in the parent slot and its own volume stays 1. A later
    // SetVolume therefore multiplies with the script's volume instead of replacing it.
    EXPECT_FLOAT_EQ(second->GetParentVolume(), 0.5f) << "the root keeps the script's own values";
    EXPECT_FLOAT_EQ(second->GetParentPitch(), 1.25f);
    EXPECT_FLOAT_EQ(second->GetParentPan(), 0.5f);
    EXPECT_FLOAT_EQ(second->GetOwnVolume(), 1.0f);
    EXPECT_FLOAT_EQ(second->GetDelayMin(), 0.5f);
    EXPECT_FLOAT_EQ(second->GetDelayMax(), 1.5f);
    auto sample = Child<CSample>(sequence, 0);
    ASSERT_TRUE(sample);
    EXPECT_FLOAT_EQ(sample->GetOwnVolume(), 0.8f);
    EXPECT_FLOAT_EQ(sample->GetOwnPitch(), 1.5f);
    std::shared_ptr<CSampleFile> a = sample->GetFiles().at(0);
    EXPECT_EQ(a->GetFileName(), "a.wav");
    EXPECT_FLOAT_EQ(a->GetOwnPan(), 0.5f);
    EXPECT_TRUE(a->IsLooped());
    auto random = Child<CRandomContainer>(sequence, 1);
    ASSERT_TRUE(random);
    EXPECT_TRUE(random->IsLooped());
    EXPECT_EQ(Child<CSample>(random, 0)->GetWeight(), 7);
    EXPECT_FLOAT_EQ(FileOf(random, 0)->GetOwnVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Child<CSoundContainer>(second, 1)->GetDelayMin(), 2.0f);
    // The times are not written: the copy read back has none.
    EXPECT_FLOAT_EQ(a->GetFadeInTime(), 0.0f);
    // The 4 s came down from the root through the sequence and the CSample, and the first tree
    // still has them after saving.
    EXPECT_FLOAT_EQ(FileOf(Child<CSequenceContainer>(first, 0), 0)->GetFadeInTime(), 4.0f);
    std::vector<std::string> names;
    // Names come in tree order: a.wav from the sequence's first child, then b.ogg from the random
    // container after it.
    second->CollectFileNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b.ogg"}));
}

// --- play time ---------------------------------------------------------------------------

TEST(SoundScriptPlay, TheRandomChoiceFollowsTheWeights) {
    CRandomContainer random;
    auto first = std::make_shared<TCounted>(1), second = std::make_shared<TCounted>(0),
         third = std::make_shared<TCounted>(3);
    random.AppendChild(first);
    random.AppendChild(second);
    random.AppendChild(third);
    OrvexSrand(12345);
    for (int i = 0; i < 4000; ++i)
        random.ExecutePlay();
    // A weight of 0 is never drawn. Of the total weight 4 the first child holds 1 and the third 3,
    // so about 1000 and 3000 plays are expected. One draw plays one child, so the sum must be
    // exactly 4000.
    EXPECT_EQ(second->plays, 0);
    EXPECT_EQ(first->plays + third->plays, 4000);
    EXPECT_NEAR(static_cast<double>(third->plays) / first->plays, 3.0, 0.3);

    // Weights below 1: a negative weight counts as 0, and nothing at all
    // plays when the weights add up to 0 or less.
    struct SCase {
        // In {-5, 2} the plain sum would be -3 and nothing would play; with -5 counted as 0 the
        // total is 2 and the second child gets all 100 plays. {-3, 1, -1} gives them to the middle
        // child in the same way. A container with no children must simply do nothing.
        std::vector<int32_t> weights;
        std::vector<int> plays;
    } cases[] = {{{-5, 2}, {0, 100}}, {{0, 0}, {0, 0}}, {{-3, 1, -1}, {0, 100, 0}}, {{}, {}}, {{-2}, {0}}};
    for (const SCase& c : cases) {
        CRandomContainer container;
        std::vector<std::shared_ptr<TCounted>> children;
        for (int32_t weight : c.weights) {
            children.push_back(std::make_shared<TCounted>(weight));
            container.AppendChild(children.back());
        }
        for (int i = 0; i < 100; ++i)
            container.ExecutePlay();
        std::vector<int> plays;
        for (const auto& child : children)
            plays.push_back(child->plays);
        EXPECT_EQ(plays, c.plays);
    }
}

class SoundScriptPlayTest : public OrvexTest::VirtualAudioRoot {
protected:
    void SetUp() override {
        VirtualAudioRoot::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before going on.
        if (IsSkipped())
            return;
        // The files are put in place before Start. The half-second ones end within a test, while
        // long.wav with its 3 s outlasts the runs that need a sound still playing.
        m_install.Loose("a.wav", WavSeconds(0.5));
        m_install.Loose("b.wav", WavSeconds(0.5));
        m_install.Loose("c.wav", WavSeconds(0.5));
        m_install.Loose("long.wav", WavSeconds(3.0));
        ASSERT_TRUE(Start());
    }

    // A copy of the script loaded and started as the sound manager starts
    // one.
    static std::shared_ptr<CSoundInstance> Started(const std::shared_ptr<CSoundInstance>& prototype) {
        // Clone(false) shares no loaded data, so LoadData has to come before Play. The play id is
        // set ahead of both, because the log lines carry it.
        auto copy = std::dynamic_pointer_cast<CSoundInstance>(prototype->Clone(false));
        copy->SetPlayId(1);
        copy->LoadData();
        copy->SetMasterVolume(1.0f);
        copy->Play();
        return copy;
    }
    // Reads the volume that arrived at the low-level sound, after the levels above were combined.
    // The file must already hold a sound object, as neither pointer is checked.
    static float VolumeOf(const std::shared_ptr<CSampleFile>& file) { return file->GetSound()->GetVolume(); }
};

TEST_F(SoundScriptPlayTest, ValuesCombineDownTheTree) {
    auto prototype = Script("<S Volume=\"0.5\"><CSample><F FileName=\"long.wav\" Pan=\"0.5\"/></CSample>"
                            "<CSoundContainer Volume=\"0.5\" Pitch=\"4\"><CSample><F FileName=\"a.wav\"/></CSample>"
                            "</CSoundContainer></S>");
    auto instance = Started(prototype);
    std::shared_ptr<CSampleFile> first = FileOf(instance, 0);
    std::shared_ptr<CSampleFile> second = FileOf(instance->GetChild(1), 0);
    ASSERT_TRUE(first && second);
    // Play only fills the queue; the sounds start at the first update, so one step has to run
    // before they can be looked at.
    Run(*instance, kStep);
    ASSERT_TRUE(first->GetSound()->IsPlaying());
    EXPECT_FLOAT_EQ(VolumeOf(first), 0.5f);
    // Volumes multiply on the way down: 0.5 from the root times 0.5 from the container is 0.25.
    EXPECT_FLOAT_EQ(VolumeOf(second), 0.25f);
    EXPECT_FLOAT_EQ(second->GetSound()->GetPitch(), 2.0f) << "clamped at the file";

    // A change reaches playing sounds at once, with no update in between. This 0.5 comes on top of
    // the script's 0.5, giving 0.25 and, below the container, 0.125.
    instance->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(first), 0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(second), 0.125f);

    EXPECT_FLOAT_EQ(first->GetSound()->GetPan(), 0.5f);
    // Pans add up: the file's 0.5 and the instance's -1 give -0.5.
    instance->SetPan(-1.0f);
    EXPECT_FLOAT_EQ(first->GetSound()->GetPan(), -0.5f);

    // The manager's volumes: the ambient one counts only for ambient
    // scripts.
    instance->SetMasterVolume(0.5f);
    // Three factors of 0.5 are at work now: script, instance and master.
    EXPECT_FLOAT_EQ(VolumeOf(first), 0.125f);
    instance->SetAmbientVolume(0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(first), 0.125f);
    auto ambient = Started(Script("<S Ambient=\"1\"><CSample><F FileName=\"long.wav\"/></CSample></S>"));
    ambient->SetMasterVolume(0.5f);
    ambient->SetAmbientVolume(0.5f);
    Run(*ambient, kStep);
    // The script's volume is 1 here, so this is master 0.5 times ambient 0.5.
    EXPECT_FLOAT_EQ(VolumeOf(FileOf(ambient, 0)), 0.25f);
}

// Values that are no numbers, or beyond every range, play as sound
// values in their ranges.
TEST_F(SoundScriptPlayTest, DamagedValuesStayInTheirRanges) {
    // Values from the levels are combined on the way down, and a product with one NaN factor is
    // itself NaN. Damage at the root, the CSample or the file could therefore reach the sound, so
    // all three carry some.
    auto instance = Started(Script("<S Volume=\"nan\" Pitch=\"1e300\"><CSample Pan=\"nan\" Volume=\"1e999\">"
                                   "<F FileName=\"long.wav\" Volume=\"nan\" Pitch=\"-inf\" Pan=\"inf\"/>"
                                   "</CSample></S>"));
    Run(*instance, 0.5f);
    std::shared_ptr<ISoundLow> sound = FileOf(instance, 0)->GetSound();
    ASSERT_TRUE(sound->IsPlaying());
    // NaN is the one float value that does not equal itself, so this comparison fails for NaN
    // alone.
    for (float value : {sound->GetVolume(), sound->GetPitch(), sound->GetPan()})
        EXPECT_TRUE(value == value) << "a number";
    EXPECT_GE(sound->GetPitch(), 0.5f);
    EXPECT_LE(sound->GetPitch(), 2.0f);
    // The same damage again through the setters, on a sound that is already started.
    instance->SetVolume(std::numeric_limits<float>::quiet_NaN());
    instance->SetPan(std::numeric_limits<float>::quiet_NaN());
    Run(*instance, 0.5f);
    EXPECT_EQ(sound->GetVolume(), sound->GetVolume());
}

TEST_F(SoundScriptPlayTest, ASequencePlaysItsChildrenInOrderWithTheWaits) {
    auto instance = Started(Script("<S><CSequenceContainer WaitAfter=\"0.5\">"
                                   "<CSample><F FileName=\"a.wav\"/></CSample>"
                                   "<CSample><F FileName=\"b.wav\"/></CSample>"
                                   "<CSample><F FileName=\"c.wav\"/></CSample>"
                                   "</CSequenceContainer></S>"));
    auto sequence = instance->GetChild(0);
    std::vector<std::string> started;
    std::vector<float> times;
    // Holds the state at the previous step, so a file is recorded on the change from silent to
    // playing and not again while it goes on.
    std::vector<bool> wasPlaying(3, false);
    float now = 0.0f;
    // The limit of 40 steps, 5 s, makes a sequence that does not end fail the checks below instead
    // of hanging the test.
    for (int step = 0; step < 40 && instance->IsPlaying(); ++step) {
        Run(*instance, kStep);
        now += kStep;
        for (uint32_t i = 0; i < 3; ++i) {
            const bool playing = FileOf(sequence, i)->GetSound()->IsPlaying();
            if (playing && !wasPlaying[i]) {
                started.push_back(FileOf(sequence, i)->GetFileName());
                times.push_back(now);
            }
            wasPlaying[i] = playing;
        }
    }
    EXPECT_EQ(started, (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    ASSERT_EQ(times.size(), 3u);
    // Each file plays 0.5 s, is seen ended at the next update, then 0.5 s of
    // waiting go by before the next starts.
    EXPECT_NEAR(times[1] - times[0], 1.25f, 0.13f);
    // Starts are seen only at multiples of 0.125 s, hence a tolerance just over one step. The 1.25
    // s are ten steps: four of playing, four of waiting, and two until an end is noticed and the
    // next sound runs.
    EXPECT_NEAR(times[2] - times[1], 1.25f, 0.13f);
    EXPECT_FALSE(instance->IsPlaying());
    EXPECT_LT(now, 4.5f);
}

TEST_F(SoundScriptPlayTest, ForceEndDuringTheDelayEndsWithoutPlaying) {
    auto instance = Started(Script("<S Delay=\"1\"><CSample><F FileName=\"a.wav\"/></CSample></S>"));
    Run(*instance, 0.5f);
    // Held as a shared_ptr, so the action stays alive and the comparison after Play cannot match a
    // new action at a reused address.
    const std::shared_ptr<CSoundAction> delay = instance->GetQueue().front();
    instance->Play();
    EXPECT_EQ(instance->GetQueue().front(), delay) << "a running container does not start again";
    instance->ForceEnd();
    EXPECT_TRUE(instance->GetQueue().empty()) << "the pending wait and the play step go";
    // The end is checked after one more update, not straight after ForceEnd.
    Run(*instance, kStep);
    EXPECT_FALSE(instance->IsPlaying());
    // Goes past the 0.5 s that were left of the delay, when a.wav would have started had the play
    // step survived.
    Run(*instance, 1.0f);
    EXPECT_FALSE(FileOf(instance, 0)->IsActive());
    EXPECT_FALSE(FileOf(instance, 0)->GetSound()->IsPlaying());

    // During the play step the step stays and the file fades out.
    auto playing = Started(Script("<S Looped=\"1\" WaitAfter=\"3\">"
                                  "<CSample ForcedEndTime=\"0.5\"><F FileName=\"long.wav\"/></CSample></S>"));
    Run(*playing, 0.5f);
    playing->ForceEnd();
    // Looping would add a new cycle and WaitAfter a wait of 3 s. ForceEnd takes the wait out of
    // the queue and leaves the play step alone, so the size is 1.
    ASSERT_EQ(playing->GetQueue().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<CSoundActionPlay>(playing->GetQueue().front()));
    EXPECT_TRUE(FileOf(playing, 0)->IsFading());
    // After this only 1.5 s of the 3 s file have gone by, so an ended sound was ended by force and
    // did not run out.
    Run(*playing, 1.0f);
    EXPECT_FALSE(playing->IsPlaying()) << "no wait after and no new cycle";
}

TEST_F(SoundScriptPlayTest, TheInstancesOwnPauseOutlastsAManagerWideResume) {
    auto instance = Started(Script("<S><CSample><F FileName=\"long.wav\"/></CSample></S>"));
    std::shared_ptr<CSampleFile> file = FileOf(instance, 0);
    Run(*instance, 0.5f);
    // The instance and the manager each have a pause of their own, and the file stands still while
    // either is set. Lifting the manager's pause therefore changes nothing here.
    instance->SetInstancePaused(true);
    EXPECT_TRUE(file->IsPaused());
    instance->SetPaused(false);
    EXPECT_TRUE(file->IsPaused()) << "paused by the game";
    EXPECT_TRUE(instance->IsInstancePaused());
    // A second passes under the pause, and the instance still counts as playing, so a pause is not
    // taken for the end.
    Run(*instance, 1.0f);
    EXPECT_TRUE(instance->IsPlaying());
    instance->SetInstancePaused(false);
    EXPECT_FALSE(file->IsPaused());
    // 0.5 s of running less the first step of 0.125 s gives 0.375. The paused second must add
    // nothing, or the position would be near 1.375.
    EXPECT_NEAR(file->GetSound()->GetPosition(), 0.375f, 0.02f) << "started at the first update";

    // A manager-wide pause and resume of an instance not paused by itself.
    instance->SetPaused(true);
    EXPECT_TRUE(file->IsPaused());
    instance->SetPaused(false);
    EXPECT_FALSE(file->IsPaused());
}

TEST_F(SoundScriptPlayTest, ALoopedRootDrawsANewDelayEachCycle) {
    OrvexTest::SoundLogCapture log;
    OrvexSrand(99);
    auto instance = Started(Script("<S Looped=\"1\" DelayMin=\"0.25\" DelayMax=\"1\">"
                                   "<CSample><F FileName=\"a.wav\"/></CSample></S>"));
    std::vector<float> delays;
    std::shared_ptr<CSoundAction> seen;
    // 120 steps are 15 s. Even cycles of 2 s would give seven in that time, more than the four
    // asked for below.
    for (int step = 0; step < 120; ++step) {
        const std::vector<std::shared_ptr<CSoundAction>>& queue = instance->GetQueue();
        // A new object at the front means a new step has begun. The former one is kept alive by
        // seen, so its address cannot come back for the next.
        if (!queue.empty() && queue.front() != seen) {
            seen = queue.front();
            // Play steps reach the front as well and are passed over. A wait is read before the
            // next Run counts it down.
            if (auto wait = std::dynamic_pointer_cast<CSoundActionWait>(seen))
                delays.push_back(wait->GetSecondsLeft());
        }
        Run(*instance, kStep);
    }
    ASSERT_GE(delays.size(), 4u);
    for (float delay : delays) {
        EXPECT_GE(delay, 0.25f);
        EXPECT_LT(delay, 1.0f);
    }
    // A delay drawn once and used again for the next cycle would make these two equal.
    EXPECT_NE(delays[0], delays[1]);
    EXPECT_TRUE(instance->IsPlaying());
    int cycles = 0;
    // rfind limited to position 0 is a starts-with test, and its result adds 0 or 1. The name is
    // empty because SetName was not called on this script.
    for (const std::string& line : log.Lines())
        cycles += line.rfind("W:[1,0]  CSoundInstance::Play() file = ''", 0) == 0;
    EXPECT_EQ(static_cast<size_t>(cycles), delays.size()) << "one W: line each cycle";
}

TEST_F(SoundScriptPlayTest, CopiesShareTheLoadedDataOrLoadTheirOwn) {
    auto prototype = Script("<S><CSample><F FileName=\"long.wav\"/></CSample></S>");
    prototype->SetName("long.snd");
    // The count includes the prototype itself, so it starts at 1; a copy adds one and gives it
    // back when it is destroyed.
    EXPECT_EQ(prototype->GetLiveCount(), 1);
    // Must come before Clone(true), whose copy relies on the data loaded here.
    prototype->LoadData();

    auto shared = std::dynamic_pointer_cast<CSoundInstance>(prototype->Clone(true));
    EXPECT_EQ(prototype->GetLiveCount(), 2);
    EXPECT_EQ(shared->GetName(), "long.snd");
    ASSERT_TRUE(FileOf(shared, 0)->GetSound());
    EXPECT_TRUE(FileOf(shared, 0)->GetSound()->IsLoaded()) << "the prototype's loaded sound";
    shared->Play();
    Run(*shared, 0.5f);
    EXPECT_TRUE(FileOf(shared, 0)->GetSound()->IsPlaying());
    // Shared data is not a shared voice: playing the copy leaves the prototype silent.
    EXPECT_FALSE(FileOf(prototype, 0)->GetSound()->IsPlaying());
    std::vector<float> positions;
    shared->GetPlayingPositions(positions);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(positions[0], 0.375f, 0.02f) << "started at the first update";

    {
        // The inner block ends this copy's life, which brings the count from 3 back to 2.
        auto own = prototype->Clone(false);
        EXPECT_EQ(prototype->GetLiveCount(), 3);
        EXPECT_FALSE(FileOf(own, 0)->GetSound()->IsLoaded());
        own->LoadData();
        EXPECT_TRUE(FileOf(own, 0)->GetSound()->IsLoaded());
        EXPECT_NE(FileOf(own, 0)->GetSound(), FileOf(prototype, 0)->GetSound());
        // Emptied first, so the position of the shared copy does not stay in and the check speaks
        // for this copy alone.
        positions.clear();
        own->GetPlayingPositions(positions);
        EXPECT_TRUE(positions.empty()) << "nothing plays";
    }
    EXPECT_EQ(prototype->GetLiveCount(), 2);
    shared.reset();
    EXPECT_EQ(prototype->GetLiveCount(), 1);
}

TEST_F(SoundScriptPlayTest, NodesWriteTheirLinesThroughTheDebugLog) {
    // Opened before the script is parsed, so a line written while loading would show up in the
    // comparison too.
    OrvexTest::SoundLogCapture log;
    OrvexSrand(1);
    auto instance = Started(Script("<S WaitAfter=\"0.5\"><CRandomContainer>"
                                   "<CSample><F FileName=\"a.wav\"/></CSample></CRandomContainer></S>"));
    Run(*instance, kStep);
    // The whole list is compared, so the order counts: the root announces its play and its wait,
    // then the calls go down the tree. The second number in the brackets is the depth. The CSample
    // at depth 2 writes no line of its own, hence the jump from 1 to 3.
    const std::vector<std::string> expected = {
        "W:[1,0]  CSoundInstance::Play() file = ''",
        "I:[1,0]  CSoundInstance::Play()",
        "I:[1,0]   wait after play = 0.500000",
        "I:[1,0]  CSoundContainer::ExecutePlay() on 1 samples",
        "I:[1,1]   CRandomContainer::Play()",
        "I:[1,1]   CRandomContainer::ExecutePlay() on random sample 0 of 1 , total weight = 1 , sample weight = 1",
        "I:[1,3]       CSampleFile::Play sample='a.wav' , vol=1.000000 , pitch=1.000000 , pan=0.000000",
    };
    EXPECT_EQ(log.Lines(), expected);
}

} // namespace SoundScriptTest
