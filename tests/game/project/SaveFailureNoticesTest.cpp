// Saves that do not land, through the demo's real saves, profile files and
// file system: the save folder read-only, or the disk too full for a saved
// game. A full disk is the kernel refusing the write: the process's file
// size limit (RLIMIT_FSIZE) below the size of a saved game makes write(2)
// fail with EFBIG at the bytes beyond it, the same failure the game's
// writes meet as ENOSPC on a full disk. Every save the player waits for
// that fails is told (the return to the menu, quitting), each time; saves
// the player does not wait for are told at most once a minute per place,
// until one lands; the saved game before stays byte for byte.
#include "ChildProcess.h"
#include "DemoWalkSupport.h"

#include "game/project/ProfileManager.h"
#include "game/project/ProjectSaves.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace Orvex {
namespace SaveFailureNoticesTest_ {

using namespace DemoWalk;

enum class EFault { READ_ONLY_FOLDER, FULL_DISK };

class SaveFailureNoticesTest : public DemoSwitchingTest {
protected:
    static constexpr SStep kPlay{"Play", "Loading", "Lighthouse", true};
    static constexpr SStep kToMenu{"ToMainMenu", "Saving", "MainMenu", false};
    static constexpr SStep kToHarbour{"ToHarbour", nullptr, "Harbour", true};
    static constexpr SStep kToLighthouse{"ToLighthouse", nullptr, "Lighthouse", true};

    // A new run of the game: profiles loaded, main menu, start-up dialogs
    // answered.
    bool Start() {
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
        m_host.messages.clear();
        if (!StartDemo())
            return false;
        m_project->SetHost(&m_host);
        for (int frame = 0; frame < 5; ++frame)
            m_project->Update(1.0 / 60);
        return true;
    }
    void Quit() {
        m_project->Shutdown(true);
        m_project.reset();
    }
    // A first run that saves the game in the Lighthouse; the profile folder.
    std::filesystem::path SaveInTheLighthouse() {
        if (!Start())
            return {};
        TakeStep({"Play", "Loading", "Harbour", true});
        TakeStep(kToLighthouse);
        TakeStep(kToMenu);
        Quit();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder / "data"))
            if (entry.path().filename() == "Save_01.lrq")
                return entry.path().parent_path();
        return {};
    }
    // The messages shown since the last call.
    std::vector<std::string> NewMessages() {
        std::vector<std::string> seen(m_host.messages.begin() + static_cast<std::ptrdiff_t>(m_seen),
                                      m_host.messages.end());
        m_seen = m_host.messages.size();
        return seen;
    }
    static std::vector<std::string> Told() { return {ProfileNotices::kNotSaved}; }

    MessageHost m_host;
    size_t m_seen = 0;
};

class AwaitedSaveFailureTest : public SaveFailureNoticesTest, public ::testing::WithParamInterface<EFault> {};

// Two returns to the menu and a quit from the game, each failing: each is
// told with its own box (the second too), and the saved game before, its
// backup and the folder are as they were.
TEST_P(AwaitedSaveFailureTest, EachFailedReturnToTheMenuAndQuitIsToldAndTheOldSaveStaysByteForByte) {
    const std::filesystem::path profiles = SaveInTheLighthouse();
    ASSERT_FALSE(profiles.empty());
    const std::string save = OrvexTest::ReadWholeFile((profiles / "Save_01.lrq").string());
    const std::string backup = OrvexTest::ReadWholeFile((profiles / "Save_01_bak.lrq").string());
    ASSERT_FALSE(save.empty());

    {
        std::optional<OrvexTest::ScopedOtherUser> otherUser;
        std::optional<OrvexTest::ScopedFileSizeLimit> fullDisk;
        if (GetParam() == EFault::READ_ONLY_FOLDER) {
            OrvexTest::OpenToEveryone(m_folder.Path());
            ASSERT_EQ(chmod(profiles.c_str(), 0555), 0);
            otherUser.emplace();
            ASSERT_TRUE(otherUser->Ok());
        } else {
            // Half a saved game: the profile files still fit.
            fullDisk.emplace(save.size() / 2);
            ASSERT_TRUE(fullDisk->Limited());
        }
        ASSERT_TRUE(Start());
        m_seen = 0;
        // A folder that cannot be written is told at the start already.
        EXPECT_EQ(NewMessages().size(), GetParam() == EFault::READ_ONLY_FOLDER ? 1u : 0u);

        TakeStep(kPlay);
        TakeStep(kToMenu);
        EXPECT_EQ(NewMessages(), Told()) << "the first return to the menu";
        TakeStep(kPlay);
        TakeStep(kToHarbour);
        TakeStep(kToMenu);
        EXPECT_EQ(NewMessages(), Told()) << "the second return to the menu";
        TakeStep(kPlay);
        Quit();
        EXPECT_EQ(NewMessages(), Told()) << "quitting in the game";
    }
    chmod(profiles.c_str(), 0755);

    EXPECT_TRUE(OrvexTest::ReadWholeFile((profiles / "Save_01.lrq").string()) == save);
    EXPECT_TRUE(OrvexTest::ReadWholeFile((profiles / "Save_01_bak.lrq").string()) == backup);
    for (const auto& entry : std::filesystem::directory_iterator(profiles))
        EXPECT_EQ(entry.path().filename().string().find("_tmp"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(, AwaitedSaveFailureTest, ::testing::Values(EFault::READ_ONLY_FOLDER, EFault::FULL_DISK),
                         [](const ::testing::TestParamInfo<EFault>& info) {
                             return info.param == EFault::READ_ONLY_FOLDER ? "ReadOnlyFolder" : "FullDisk";
                         });

// Saves the game makes as the player goes (here asked for at a place and
// made at the next switch, as a finished puzzle's is): each failing one is
// told, except a second at the same place within a minute; after a minute,
// or once a save landed, that place's failure is told again.
TEST_F(SaveFailureNoticesTest, APlacesRepeatedFailureIsToldOnceAMinuteAndAgainAfterASaveLanded) {
    const std::filesystem::path profiles = SaveInTheLighthouse();
    ASSERT_FALSE(profiles.empty());
    const std::string save = OrvexTest::ReadWholeFile((profiles / "Save_01.lrq").string());
    std::optional<OrvexTest::ScopedFileSizeLimit> fullDisk(std::in_place, save.size() / 2);
    ASSERT_TRUE(fullDisk->Limited());
    ASSERT_TRUE(Start());
    uint32_t now = 5000;
    GetProfileManager()->SetNoticeClockForTesting([&now] { return now; });
    TakeStep(kPlay);
    m_seen = m_host.messages.size();

    // The save asked for in one place, made on the way to the other.
    auto saveOnTheWay = [this](const SStep& way) {
        m_project->RequestSave();
        TakeStep(way);
        return NewMessages();
    };
    EXPECT_EQ(saveOnTheWay(kToHarbour), Told()) << "asked for in the Lighthouse";
    EXPECT_EQ(saveOnTheWay(kToLighthouse), Told()) << "asked for in the Harbour";
    now += 1000;
    EXPECT_TRUE(saveOnTheWay(kToHarbour).empty()) << "the Lighthouse again within the minute";
    EXPECT_TRUE(saveOnTheWay(kToLighthouse).empty()) << "the Harbour again within the minute";
    now += CProfileManager::kQuietRepeatMs;
    EXPECT_EQ(saveOnTheWay(kToHarbour), Told()) << "the Lighthouse a minute later";

    // A save lands; the next failure, at once and at the same place, is told.
    fullDisk.reset();
    EXPECT_TRUE(saveOnTheWay(kToLighthouse).empty()) << "this save lands";
    fullDisk.emplace(save.size() / 2);
    EXPECT_EQ(saveOnTheWay(kToHarbour), Told()) << "the Lighthouse after a save landed";
    fullDisk.reset();
    GetProfileManager()->SetNoticeClockForTesting({});
}

} // namespace SaveFailureNoticesTest_
} // namespace Orvex
