// The sound manager over the engine root, its file system and the audio
// device on the virtual output: volumes and the ambient fade, plays and the
// live-count limit, stopping, unloading, the console words, the debug log
// and the sample-file names of the mobile profiles.
#include "audio/SoundManager.h"

#include "audio/AudioDeviceTestSupport.h"
#include "audio/ISfxBase.h"
#include "audio/SampleFile.h"
#include "audio/SoundScript.h"
#include "core/engine/EngineStartup.h"
#include "core/engine/IPortingManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace SoundManagerTest {
using namespace Orvex;
using OrvexTest::WavSeconds;

// A looped script of one looped one-second sample, ending over half a second
// when force-ended.
const char* const kLoopScript =
    "<Sound Looped=\"1\" ForcedEndTime=\"0.5\"><CSample><File FileName=\"wave.wav\" Looped=\"1\"/></CSample></Sound>";
// One second played once.
const char* const kOnceScript = "<Sound><CSample><File FileName=\"wave.wav\"/></CSample></Sound>";

// Fixture that puts small scripts and one real sample into an install before the engine starts.
// The manager is owned twice, by m_manager and by the root's service slot; tests that need a fresh
// manager put their own into the slot and leave m_manager alone.
class SoundManagerTest : public OrvexTest::VirtualAudioRoot {
protected:
    void SetUp() override {
        VirtualAudioRoot::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here, or the rest would run on an engine that was not set up. TearDown still runs
        // afterwards and copes with a null m_manager.
        if (IsSkipped())
            return;
        m_install.Loose("wave.wav", WavSeconds(1.0));
        m_install.Loose("loop.snd", kLoopScript);
        m_install.Loose("once.snd", kOnceScript);
        // Present but unreadable as a script, so tests can tell a failed parse from a missing
        // file.
        m_install.Loose("broken.snd", "not a script");
        // Three names for the file-name test: an upper-case extension, an extension with nothing
        // before it, and a different format. SetUp installs none of these samples, because only
        // the names are asked for.
        m_install.Loose("pair.snd", "<S><CSample><A FileName=\"steps.WAV\"/><B FileName=\".wav\"/>"
                                    "<C FileName=\"bell.ogg\"/></CSample></S>");
        ASSERT_TRUE(Start());
        m_manager = std::make_shared<CSoundManager>();
        m_root.Services().soundManager = m_manager;
    }
    // Both references go before the base tears down, so that a manager never outlives the engine
    // root and device it works over. The slot may hold a test's own manager by now; resetting it
    // releases that one too.
    void TearDown() override {
        m_root.Services().soundManager.reset();
        m_manager.reset();
        VirtualAudioRoot::TearDown();
    }

    std::shared_ptr<CSoundManager> m_manager;
};

TEST_F(SoundManagerTest, VolumesClampAndTheAmbientVolumeFadesInTheUpdates) {
    CSoundManager& m = *m_manager;
    EXPECT_FLOAT_EQ(m.GetVolume(), 0.7f) << "the sound volume starts at 0.7";
    EXPECT_FLOAT_EQ(m.GetAmbientVolume(), 1.0f);

    // A fade of zero seconds takes effect inside the call; no Update is needed.
    m.FadeVolume(0.3f, 0.0f);
    EXPECT_FLOAT_EQ(m.GetAmbientVolume(), 0.3f) << "at once";
    EXPECT_FLOAT_EQ(m.GetAmbientVolumeTarget(), 0.3f);

    m.FadeVolume(1.0f, 0.0f);
    // From 1.0 to 0 over 2 seconds is 0.5 per second, so each half-second update takes off 0.25:
    // 0.75, 0.5, 0.25, 0.
    m.FadeVolume(0.0f, 2.0f);
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float volume : expected) {
        EXPECT_FLOAT_EQ(m.GetAmbientVolumeTarget(), 0.0f) << "the target while the fade runs";
        m.Update(0.5f);
        EXPECT_FLOAT_EQ(m.GetAmbientVolume(), volume);
    }
    // The four updates have used up the 2 seconds. Going on must neither push the volume below
    // zero nor leave a rounding remainder, hence EXPECT_EQ where the steps above allow a small
    // float error.
    m.Update(0.5f);
    EXPECT_EQ(m.GetAmbientVolume(), 0.0f) << "exactly";
    m.Update(0.5f);
    EXPECT_EQ(m.GetAmbientVolume(), 0.0f) << "the fade is over";

    // The target is clamped before the speed is worked out: 0 to 1.0 in one second gives 0.3 after
    // 0.3 seconds, where an unclamped 1.7 would give 0.51. The next 0.9 seconds would reach 1.2,
    // but the fade stops at 1.0.
    m.FadeVolume(1.7f, 1.0f);
    EXPECT_FLOAT_EQ(m.GetAmbientVolumeTarget(), 1.0f);
    m.Update(0.3f);
    EXPECT_FLOAT_EQ(m.GetAmbientVolume(), 0.3f);
    m.Update(0.9f);
    EXPECT_EQ(m.GetAmbientVolume(), 1.0f) << "lands on the clamped target";

    m.SetVolume(-0.2f);
    EXPECT_EQ(m.GetVolume(), 0.0f);
    m.SetVolume(3.0f);
    EXPECT_EQ(m.GetVolume(), 1.0f);

    // Suspended: no fade moves and no finished copy is dropped.
    std::weak_ptr<ISoundInstance> once = m.PlaySound("once.snd");
    // An empty weak pointer also counts as expired, so without this check the last expectation of
    // the test would pass even if nothing had ever played.
    ASSERT_FALSE(once.expired());
    m.FadeVolume(0.0f, 1.0f);
    m.SetEnabled(false);
    EXPECT_TRUE(m.IsSuspended());
    Advance(2.0);
    // Two seconds are twice what the fade and the sample need, so an unchanged volume and a copy
    // still listed can only come from the suspension.
    m.Update(2.0f);
    EXPECT_FLOAT_EQ(m.GetAmbientVolume(), 1.0f);
    EXPECT_EQ(m.ListPlaying(), 1u);
    m.SetEnabled(true);
    // The fade asked for before the suspension was held, not cancelled: it now runs to its end
    // without a second FadeVolume.
    Run(m, 2.0f);
    EXPECT_EQ(m.GetAmbientVolume(), 0.0f);
    EXPECT_EQ(m.ListPlaying(), 0u) << "played out once resumed";
    EXPECT_TRUE(once.expired());
}

TEST_F(SoundManagerTest, PlaysCopyThePrototypeAndTheLiveCountLimitsThemToNine) {
    CSoundManager& m = *m_manager;
    std::vector<std::weak_ptr<ISoundInstance>> started;
    // Eleven attempts against a limit of nine: the last two return an expired pointer and are not
    // collected.
    for (int i = 0; i < 11; ++i)
        if (std::weak_ptr<ISoundInstance> copy = m.PlaySound("loop.snd"); !copy.expired())
            started.push_back(copy);
    EXPECT_EQ(started.size(), 9u);
    EXPECT_EQ(m.ListPlaying(), 9u);
    // The first PlaySound stored the prototype under its name, and Find returns that object, not
    // one of the copies.
    std::shared_ptr<CSoundInstance> prototype = m.Find("loop.snd");
    ASSERT_TRUE(prototype);
    // The count reads one more than the nine copies playing, so it must not be compared with
    // ListPlaying directly.
    EXPECT_EQ(prototype->GetLiveCount(), 10);
    EXPECT_FALSE(prototype->IsPlaying()) << "copies play, the prototype does not";
    EXPECT_EQ(m.GetPlaying().front()->GetName(), "loop.snd");
    Run(m, 0.25f);
    EXPECT_TRUE(m.GetPlaying().front()->IsPlaying());

    // A copy shares the prototype's data only through PlayInstance.
    m.StopAll();
    // No Update lies between StopAll and this check: the manager lets go of its copies within the
    // call. The test holds weak pointers only, so it does not keep them alive itself.
    EXPECT_TRUE(started.front().expired());
    EXPECT_FALSE(m.PlayInstance(prototype).expired());
    // A null prototype is accepted and gives an empty result.
    EXPECT_TRUE(m.PlayInstance(nullptr).expired());

    // Names that give nothing: no file, not a script, empty.
    for (const char* name : {"", "missing.snd", "broken.snd"})
        EXPECT_TRUE(m.PlaySound(name).expired()) << '"' << name << '"';
    EXPECT_EQ(m.Find("missing.snd"), nullptr) << "a failed name stores nothing";
    // CanLoad reads and parses the script but stores no prototype, as the Find below shows, so
    // asking does not change what the manager holds.
    EXPECT_TRUE(m.CanLoad("once.snd"));
    EXPECT_FALSE(m.CanLoad("broken.snd"));
    EXPECT_EQ(m.Find("once.snd"), nullptr) << "CanLoad keeps nothing";
}

TEST_F(SoundManagerTest, SavesThenSwitchesDropPausedCopiesSoTheLiveLimitNeverFills) {
    // A save pauses every copy and the hierarchy switch force-ends them: a
    // paused copy cannot run its forced end, so it must go at once.
    CSoundManager& m = *m_manager;
    // Twelve rounds are more than the limit of nine. If each round left one paused copy behind,
    // rounds 0 to 8 would fill the limit and PlaySound would fail at save 9.
    for (int save = 0; save < 12; ++save) {
        ASSERT_FALSE(m.PlaySound("loop.snd").expired()) << "save " << save;
        Run(m, 0.25f);
        // The order matters: the copies must already be paused when ForceEndAll reaches them,
        // since an unpaused one would take the fading path tested after the loop.
        m.PauseAll(true);
        m.ForceEndAll();
        m.PauseAll(false);
        Run(m, 1.0f);
        EXPECT_EQ(m.ListPlaying(), 0u) << "save " << save;
    }
    // A copy that plays on still ends by its forced-end fade.
    ASSERT_FALSE(m.PlaySound("loop.snd").expired());
    Run(m, 0.25f);
    m.ForceEndAll();
    // Still listed straight after the call, because an unpaused copy first plays its half-second
    // forced end; the one-second run below covers that.
    EXPECT_EQ(m.ListPlaying(), 1u);
    Run(m, 1.0f);
    EXPECT_EQ(m.ListPlaying(), 0u);
}

TEST_F(SoundManagerTest, StoppingWithFadeKeepsTheCopyUntilItsFadeEndsWithoutFadeDropsIt) {
    CSoundManager& m = *m_manager;
    std::weak_ptr<ISoundInstance> soft = m.PlaySound("loop.snd");
    std::weak_ptr<ISoundInstance> other = m.PlaySound("once.snd");
    Run(m, 0.25f);
    m.StopSound("loop.snd", true);
    // Only half of the script's 0.5 second ending has passed here, so both copies are still
    // listed. The next half second takes the loop past its end.
    Run(m, 0.25f);
    EXPECT_FALSE(soft.expired()) << "fading out";
    EXPECT_EQ(m.ListPlaying(), 2u);
    Run(m, 0.5f);
    EXPECT_TRUE(soft.expired()) << "dropped once the fade ended";
    // The runs so far add up to 0.25 + 0.25 + 0.5 = 1 second, the full length of once.snd, and its
    // copy must still be held. Lengthening a run above may let it play out, which would also upset
    // the count of one below.
    EXPECT_FALSE(other.expired());

    std::weak_ptr<ISoundInstance> hard = m.PlaySound("loop.snd");
    // Differs from the playing name only in the case of its first letter, so it must match
    // nothing.
    m.StopSound("Loop.snd", false);
    EXPECT_FALSE(hard.expired()) << "names compare exactly";
    m.StopSound("loop.snd", false);
    EXPECT_TRUE(hard.expired()) << "dropped at once";
    EXPECT_EQ(m.ListPlaying(), 1u);

    // Force-ending every copy (the project's hierarchy switch) ends a loop.
    std::weak_ptr<ISoundInstance> loop = m.PlaySound("loop.snd");
    Run(m, 0.25f);
    // The copy survives the call itself and is gone after a run longer than its 0.5 second ending;
    // a looped sound would otherwise never finish.
    m.ForceEndAll();
    EXPECT_FALSE(loop.expired());
    Run(m, 1.0f);
    EXPECT_TRUE(loop.expired());

    // Paused copies stand still; a manager-wide resume does not lift it.
    std::weak_ptr<ISoundInstance> paused = m.PlaySound("once.snd");
    m.PauseAll(true);
    // Pausing copies and suspending the manager are separate states. Switching the manager off and
    // on again must leave the copies paused, so two seconds pass without the one-second sound
    // ending.
    m.SetEnabled(false);
    m.SetEnabled(true);
    Run(m, 2.0f);
    EXPECT_FALSE(paused.expired());
    m.PauseAll(false);
    Run(m, 2.0f);
    EXPECT_TRUE(paused.expired());
}

TEST_F(SoundManagerTest, AnUnloadedScriptIsReadAgainAndReloadRebuildsThePrototypeInPlace) {
    CSoundManager& m = *m_manager;
    ASSERT_FALSE(m.PlaySound("once.snd").expired());
    // Holding the old prototype keeps its memory in use, so the new one cannot get the same
    // address and the pointer comparison below is meaningful.
    std::shared_ptr<CSoundInstance> first = m.Find("once.snd");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->IsLooped());

    // The script changes from played once to looped, so IsLooped tells which version of the file a
    // prototype was built from.
    m_install.Loose("once.snd", kLoopScript);
    EXPECT_TRUE(m.Unload("once.snd"));
    // The result says whether the name was held at all.
    EXPECT_FALSE(m.Unload("never.snd"));
    EXPECT_EQ(m.Find("once.snd"), nullptr);
    ASSERT_FALSE(m.PlaySound("once.snd").expired());
    std::shared_ptr<CSoundInstance> second = m.Find("once.snd");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsLooped()) << "read from the file again";

    m_install.Loose("once.snd", kOnceScript);
    // Unlike Unload followed by a play, a reload keeps the same object: Find still returns second,
    // and only its contents change from looped to played once.
    m.ReloadAll();
    EXPECT_EQ(m.Find("once.snd"), second) << "in place";
    EXPECT_FALSE(second->IsLooped());
    m_install.Loose("once.snd", "not xml");
    // A failed reload returns null yet keeps the stored prototype, so null here does not mean that
    // the name is gone.
    EXPECT_EQ(m.Reload("once.snd"), nullptr);
    EXPECT_EQ(m.Find("once.snd"), second) << "left as it was";
}

// The console's words, each on a fresh manager.
TEST_F(SoundManagerTest, ConsoleWords) {
    // The state expected after the line was run. Each case starts with one loop playing, so
    // playing stays 1 unless the word stops sounds. The rows show that logwork needs a number,
    // that any extra blanks are skipped, that 7 counts as on just like 1, and that words match by
    // exact case.
    struct SCase {
        const char* line;
        bool workLog;
        bool disabled;
        size_t playing;
    } cases[] = {
        {"", false, false, 1},           {"logwork", false, false, 1},
        {"logwork 1", true, false, 1},   {"  logwork   7 ", true, false, 1},
        {"logwork 0", false, false, 1},  {"Disable", false, false, 1},
        {"disable", false, true, 0},     {"loaddata", false, false, 1},
        {"unloaddata", false, false, 1}, {"something else", false, false, 1},
    };
    for (const SCase& c : cases) {
        auto m = std::make_shared<CSoundManager>();
        // The assignment also releases the manager of the previous case, whose last reference was
        // in this slot.
        m_root.Services().soundManager = m;
        ASSERT_FALSE(m->PlaySound("loop.snd").expired());
        m->ExecuteCommand(c.line);
        EXPECT_EQ(m->IsWorkLogOn(), c.workLog) << '"' << c.line << '"';
        EXPECT_EQ(m->IsDisabled(), c.disabled) << '"' << c.line << '"';
        EXPECT_EQ(m->ListPlaying(), c.playing) << '"' << c.line << '"';
        // Disabling stops what plays and blocks the loading of new scripts, but not playing as
        // such: loop.snd was loaded before the command, once.snd was not.
        if (c.disabled) {
            EXPECT_TRUE(m->PlaySound("once.snd").expired()) << "not loaded before: never loaded";
            EXPECT_FALSE(m->PlaySound("loop.snd").expired()) << "a prototype held still plays";
        }
    }

    // "unloaddata" releases the sample data of the copies and prototypes,
    // "loaddata" loads the copies' again.
    auto m = std::make_shared<CSoundManager>();
    m_root.Services().soundManager = m;
    ASSERT_FALSE(m->PlaySound("loop.snd").expired());
    auto sample = std::dynamic_pointer_cast<CSample>(m->GetPlaying().front()->GetChild(0));
    // The checks are chained from left to right, so a failed cast or an empty file list ends the
    // test here instead of being dereferenced below.
    ASSERT_TRUE(sample && !sample->GetFiles().empty() && sample->GetFiles()[0]->GetSound());
    // A reference of its own keeps the low-level sound alive through the unload, so that it can
    // still be asked whether its data is loaded.
    const std::shared_ptr<ISoundLow> sound = sample->GetFiles()[0]->GetSound();
    EXPECT_TRUE(sound->IsLoaded());
    m->ExecuteCommand("unloaddata");
    EXPECT_FALSE(sound->IsLoaded());
    m->ExecuteCommand("loaddata");
    // Asked through the sample's file again, not through the pointer kept above, so the check also
    // holds if loading puts another sound object there.
    EXPECT_TRUE(sample->GetFiles()[0]->GetSound()->IsLoaded());
}

// The engine's file system over the install, writing what is asked for
// the program's own folder ("./") into a temporary folder instead.
class TRedirectedFiles final : public IFileSystem {
public:
    TRedirectedFiles(std::shared_ptr<IFileSystem> files, std::string folder)
        : m_files(std::move(files)), m_folder(std::move(folder)) {}
    std::shared_ptr<IStreamWriter> OpenWrite(const std::string& name, const std::string& folder,
                                             uint32_t flags) override {
        // Recorded before the folder is replaced, so a test sees what the caller asked for:
        // "SoundDebug.txt ./ 8" is name, folder and flags joined by blanks.
        asked.push_back(name + " " + folder + " " + std::to_string(flags));
        return m_files->OpenWrite(name, folder == "./" ? m_folder : folder, flags);
    }
    // clang-format off
    bool Mount(bool requirePacks, bool lowResolution) override { return m_files->Mount(requirePacks, lowResolution); }
    // The remaining methods pass straight through, so scripts and samples are still found in the
    // install while only writes to "./" go elsewhere.
    std::shared_ptr<IStreamReader> OpenRead(const std::string& name, bool wholeIntoMemory) override { return m_files->OpenRead(name, wholeIntoMemory); }
    std::shared_ptr<IStreamReader> OpenReadStream(const std::string& name) override { return m_files->OpenReadStream(name); }
    void BuildPacks(const std::string& languages, bool base, bool highResolution, bool lowResolution) override { return m_files->BuildPacks(languages, base, highResolution, lowResolution); }
    std::shared_ptr<IPackageFactory> CreatePackage(const std::string& name, const std::string& folder) override { return m_files->CreatePackage(name, folder); }
    bool FileExists(const std::string& name) override { return m_files->FileExists(name); }
    std::string GetFilePath(const std::string& name) override { return m_files->GetFilePath(name); }
    void Refresh(const std::shared_ptr<IStreamWriter>& reportWriter) override { return m_files->Refresh(reportWriter); }
    void CreateFolder(const std::string& path) override { return m_files->CreateFolder(path); }
    void ListFiles(const std::string& pattern, std::vector<SListedFile>& result, bool clear) override { return m_files->ListFiles(pattern, result, clear); }
    void ListFilesByExtension(const std::vector<std::string>& extensions, std::vector<SListedFile>& result, bool clear) override { return m_files->ListFilesByExtension(extensions, result, clear); }
    void DeleteFile(const std::string& folder, const std::string& name) override { return m_files->DeleteFile(folder, name); }
    void DeleteFolder(const std::string& path) override { return m_files->DeleteFolder(path); }
    void ClearFolder(const std::string& path) override { return m_files->ClearFolder(path); }
    void AddOwnedFolder(const std::string& path) override { return m_files->AddOwnedFolder(path); }
    uint32_t GetFileSize(const std::string& name) override { return m_files->GetFileSize(name); }
    bool MountPackage(const std::string& name, bool verify) override { return m_files->MountPackage(name, verify); }
    bool UnmountPackage(const std::string& name) override { return m_files->UnmountPackage(name); }
    bool RemovePackage(const std::string& name) override { return m_files->RemovePackage(name); }
    bool CheckPackage(const std::string& name, bool& exists) override { return m_files->CheckPackage(name, exists); }
    // The reference belongs to the wrapped file system, which m_files keeps alive as long as this
    // object.
    const std::string& GetLanguage() override { return m_files->GetLanguage(); }
    int32_t GetLanguageCount() override { return m_files->GetLanguageCount(); }
    std::string GetLanguageAt(int32_t index) override { return m_files->GetLanguageAt(index); }
    void SetLanguage(const std::string& language) override { return m_files->SetLanguage(language); }
    bool GetRootPaths(std::vector<std::string>& out) override { return m_files->GetRootPaths(out); }
    bool GetPackNames(std::vector<std::string>& out) override { return m_files->GetPackNames(out); }
    std::string GetFileRoot(const std::string& name) override { return m_files->GetFileRoot(name); }
    bool CopyToDesktop(const std::string& name) override { return m_files->CopyToDesktop(name); }
    bool CopyToDocuments(const std::string& name) override { return m_files->CopyToDocuments(name); }
    std::string GetProjectFile() override { return m_files->GetProjectFile(); }
    bool CopyToPath(const std::string& name, const std::string& targetPath) override { return m_files->CopyToPath(name, targetPath); }
    bool CopyPackage(const std::string& from, const std::string& to) override { return m_files->CopyPackage(from, to); }
    bool RenameDiskFile(const std::string& from, const std::string& to) override { return m_files->RenameDiskFile(from, to); }
    bool ReplaceDiskFile(const std::string& from, const std::string& to) override { return m_files->ReplaceDiskFile(from, to); }
    bool MovePackage(const std::string& from, const std::string& to) override { return m_files->MovePackage(from, to); }
    void SetAutoRefresh(bool autoRefresh) override { return m_files->SetAutoRefresh(autoRefresh); }
    bool IsLowResolution() override { return m_files->IsLowResolution(); }
    bool IsInMountedFolder(const std::string& path) override { return m_files->IsInMountedFolder(path); }
    void GetFileNames(std::vector<std::string>& out) override { return m_files->GetFileNames(out); }
    int32_t GetFileCount() override { return m_files->GetFileCount(); }
    // clang-format on
    std::vector<std::string> asked;

private:
    std::shared_ptr<IFileSystem> m_files;
    // Replaces "./" as the folder of a write; other folders are passed on as given.
    std::string m_folder;
};

TEST_F(SoundManagerTest, TheTestStreamWritesTheDebugLogToSoundDebugTxtUntilTheManagerGoes) {
    const std::string written = m_install.Root() / "written";
    auto files = std::make_shared<TRedirectedFiles>(m_install.FileSystem(), written);
    m_root.Services().fileSystem = files;
    {
        auto m = std::make_shared<CSoundManager>();
        m_root.Services().soundManager = m;
        // Takes play number 0 while no stream is set, so "[0,0]" must be absent from the file and
        // the next play is logged as "[1,0]".
        ASSERT_FALSE(m->PlaySound("once.snd").expired()) << "nothing logged before the stream";
        m->ExecuteCommand("teststream");
        EXPECT_TRUE(GetSoundDebugLog().IsOpen()) << "the manager keeps the file";
        ASSERT_FALSE(m->PlaySound("once.snd").expired());
        EXPECT_TRUE(m->PlaySound("broken.snd").expired());
        // Leaves the local m as the last owner, so the manager is destroyed at the closing brace,
        // before the checks that follow.
        m_root.Services().soundManager.reset();
    }
    // The log itself is shared and outlives the manager; it closes because it holds the stream
    // only weakly and the manager was the owner.
    EXPECT_FALSE(GetSoundDebugLog().IsOpen()) << "the stream goes with the manager";
    m_root.Services().fileSystem = m_install.FileSystem();
    // One entry: the file is opened once, by teststream, and not again for each line or play.
    EXPECT_EQ(files->asked, (std::vector<std::string>{"SoundDebug.txt ./ 8"}));

    // Read only after the stream is gone, so the whole text is on disk, and in binary mode, so
    // that "\r\n" is compared as written.
    std::ifstream file(written + "/SoundDebug.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("W:[0,0]"), std::string::npos) << "the first play was before the stream";
    EXPECT_NE(text.find("W:[1,0]  CSoundInstance::Play() file = 'once.snd'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("E:Failed to create xml for file broken.snd\r\n"), std::string::npos) << text;
}

// The extension is matched without regard to case and replaced as a whole, so "steps.WAV" becomes
// "steps.caf". A bare ".wav" has no name to keep and stays, as does another format.
TEST_F(SoundManagerTest, SampleFileNamesTurnWavIntoCafOnTheMobileProfiles) {
    struct SCase {
        const char* profile;
        std::vector<std::string> names;
    } cases[] = {
        {"windows", {"earlier.wav", "steps.WAV", ".wav", "bell.ogg"}},
        {"metro", {"earlier.wav", "steps.caf", ".wav", "bell.ogg"}},
        {"kindle_fire", {"earlier.wav", "steps.caf", ".wav", "bell.ogg"}},
        {"ipad", {"earlier.wav", "steps.caf", ".wav", "bell.ogg"}},
    };
    for (const SCase& c : cases) {
        std::shared_ptr<IDeviceTypeInfo> profile = m_root.GetPortingManager()->GetDeviceByName(c.profile);
        ASSERT_TRUE(profile) << c.profile;
        m_root.SetDeviceProfile(profile);
        // The entry already in the list must come through unchanged on every profile, although it
        // ends in ".wav": new names are appended and only those are converted.
        std::vector<std::string> names = {"earlier.wav"};
        EXPECT_TRUE(m_manager->GetSampleFileNames("pair.snd", names));
        EXPECT_EQ(names, c.names) << c.profile;
        // Through the engine root as the resource lists ask.
        std::vector<std::string> listed = {"earlier.wav"};
        EXPECT_TRUE(m_root.ChoosePlatformSample("pair.snd", listed));
        EXPECT_EQ(listed, c.names) << c.profile;
    }
    // Takes the last profile off the root again before the remaining checks and the teardown.
    m_root.SetDeviceProfile(nullptr);
    EXPECT_EQ(m_manager->Find("pair.snd"), nullptr) << "read for the names only";
    std::vector<std::string> none;
    // True even though there is no such script, so callers must look at the list, not the result,
    // to learn whether names were found.
    EXPECT_TRUE(m_manager->GetSampleFileNames("missing.snd", none));
    EXPECT_TRUE(none.empty());
}

// The start-up's default creators make the one manager and release it.
TEST(SoundManagerStartup, TheDefaultCreatorsMakeAndReleaseTheOneManager) {
    SEngineServiceCreators creators = GetDefaultEngineServiceCreators();
    // Makes sure no other test left an instance behind, which the creator would hand out instead
    // of making one.
    ASSERT_EQ(CSoundManager::GetInstance(), nullptr);
    std::shared_ptr<ISoundManager> made = creators.createSoundManager();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, CSoundManager::GetInstance());
    EXPECT_EQ(creators.createSoundManager(), made) << "made once";
    UpdateSoundManager(0.5f);
    creators.releaseSoundManager();
    // Null although made still owns the object: releasing clears the instance at once and does not
    // wait for the last reference to go.
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);
    // The update may still be called with no manager in place and must then simply return.
    UpdateSoundManager(0.5f);
}

} // namespace SoundManagerTest
