// Miss-click punishment of the hidden-object inventory, with a real profile
// manager (its active profile's difficulty picks the settings), the engine's
// input service (its widgets input manager's filter and the developer keys)
// and a cursor that notes its layers: taps inside and outside the round's
// scene root, the series window, the threshold, repeated and zero-length
// punishments, the developer find-all and the scaling of taps.
#include "HOInventoryTestSupport.h"
#include "core/engine/FolderFilesSupport.h"
#include "game/project/ProfileManagerSupport.h"

#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "effects/ParticleEffect2D.h"
#include "game/project/Console.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/ICursor.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"

#include <filesystem>

namespace HOTest {

// A 2D scene half the project's resolution: its taps count double.
class TScaledScene : public CBaseScene2D {
    ORVEX_CLASS(TScaledScene, CBaseScene2D)
public:
    // The resolution ratio is the running project's base size over this one. With a project of
    // 1280 x 768 it comes to 1280 / 512 = 2.5 across and 768 / 384 = 2 down, so the two axes scale
    // differently.
    vec2 GetBaseSize() const override { return vec2{512.0f, 384.0f}; }
};

ORVEX_REGISTER_CLASS(TScaledScene, 0) {}

namespace {

// The cursor: what lands on layer 2 is noted.
class TPunishCursor final : public ICursor {
public:
    // Only a change of name reaches the journal. Setting the same cursor again adds no entry,
    // which is why a restarted punishment shows its event in the journal but no second cursor
    // entry.
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        if (layer == 2 && name != current)
            Journal().push_back("cursor '" + name + "'");
        if (layer == 2)
            current = name;
    }
    // Typed cursors go through the named path, so the journal reads the same whichever way the
    // cursor is set. Type 22 becomes "HO Punish" and other types their number as text.
    bool SetTypedCursor(int32_t layer, int32_t type) override {
        SetNamedCursor(layer, type == 22 ? "HO Punish" : std::to_string(type));
        return true;
    }
    // The name last set on layer 2. It starts empty, so clearing an untouched cursor leaves no
    // entry.
    std::string current;
};

class HOPunishmentTest : public HOInventoryFixture {
public:
    // Config, files, input and cursor are installed before the base SetUp runs, so they are
    // present while it builds the project and inventory. The profile manager takes m_project and
    // therefore comes after it.
    void SetUp() override {
        OrvexTest::UseFolderConfig(m_root, m_folder);
        // Sends user data into the temporary folder, so that profiles created by a test stay out
        // of the real data directory.
        m_env.Set("XDG_DATA_HOME", m_folder / "data");
        // An ASSERT inside a helper returns only from that helper. The wrapper makes its failure
        // stop SetUp too.
        ASSERT_NO_FATAL_FAILURE(OrvexTest::MountFolderFiles(m_root));
        m_input = CNewInput::Create();
        m_root.Services().input = m_input;
        m_root.Services().cursor = m_cursor;
        HOInventoryFixture::SetUp();
        m_manager = OrvexTest::UseProfileManager(m_root, m_project, "Game/HO");
        m_profile = std::dynamic_pointer_cast<CProfile>(m_manager->CreateProfile("Ann"));
        ASSERT_TRUE(m_profile);
        m_profile->SetDifficulty(1);

        // The round's scene: a background and the round's items under "Scene",
        // a panel beside it outside.
        m_scene = Make<CPanel>("CPanel", "Scene");
        m_background = Make<CPanel>("CPanel", "Background", m_scene);
        m_outside = Make<CPanel>("CPanel", "Outside");
        m_play = NewRound("Play", {"Cup", "Key", "Map"}, m_scene);
        Set(m_play, "HO Scene Root", GuidToString(m_scene->GetId()));
        NoteEvents(m_inventory, {"OnHoPunish", "OnHoPunishEnd"});
        // The two pairs share their window but differ in their threshold, 3 against 2, so the
        // number of taps needed shows which pair the difficulty has picked.
        m_inventory->m_advancedClickCount = 3;
        m_inventory->m_advancedClickTime = 0.5f;
        m_inventory->m_expertClickCount = 2;
        m_inventory->m_expertClickTime = 0.5f;
        m_inventory->m_punishmentTime = 2.0f;
        m_play->StartHoGame();
        ASSERT_TRUE(m_inventory->IsActive());
        // Starting the round may leave entries of its own. Emptying the journal here lets each
        // test compare it whole with what its own taps produced.
        TakeJournal();
    }
    // The cheat profile and the console are reached without the fixture and would carry over into
    // the next test, so both are switched off first. The services are released only after the base
    // TearDown, which still runs with them in place.
    void TearDown() override {
        SetCheatProfileActive(false);
        if (std::shared_ptr<CConsole> console = CConsole::GetInstance())
            console->SetVisible(false);
        HOInventoryFixture::TearDown();
        m_root.Services().profileManager.reset();
        m_root.Services().input.reset();
        m_root.Services().cursor.reset();
        m_root.Services().fileSystem.reset();
        m_root.Services().config.reset();
    }
    // A tap on the widget, then a frame of the step.
    void Tap(const std::shared_ptr<CWidget>& widget, float step, vec2 point = {100.0f, 100.0f}) {
        // NoteTap comes before Update, so the step counts as time after the tap. With a punishment
        // of 2 s, a tap that starts it with a step of 1.5 leaves 0.5 s.
        m_inventory->NoteTap(widget, point);
        m_inventory->Update(step);
    }
    // Items take no pointer input.
    bool Blocked() { return !m_input->GetWidgetsInputManager()->GetFilter().IsAllowed(Item(m_play, "Key")); }

    // Members are destroyed in reverse order of declaration, so the folder outlives the
    // environment guard, the input and the profile manager declared below it.
    OrvexTest::TempFolder m_folder;
    OrvexTest::EnvGuard m_env;
    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<TPunishCursor> m_cursor = std::make_shared<TPunishCursor>();
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProfile> m_profile;
    std::shared_ptr<CPanel> m_scene;
    std::shared_ptr<CPanel> m_background;
    std::shared_ptr<CPanel> m_outside;
    std::shared_ptr<CHOInstance> m_play;
};

// The cases of the punishment as one table: the difficulty, the taps (their
// targets and the seconds between them), and then what was punished.
struct SPunishCase {
    const char* name;
    int32_t difficulty;
    float punishmentTime;
    // 'b' background, 'o' outside the scene root, 'i' an item; each tap
    // follows the one before after `gap` seconds.
    const char* taps;
    // The gap also passes after the last tap, so the expected state is the one `gap` seconds after
    // it.
    float gap;
    Strings journal;
    // Also the expected answer of Blocked(), since items are shut off from input exactly while a
    // punishment runs.
    bool punishing;
    // The count stays at the threshold while a punishment runs and is back at 0 once the
    // punishment or the series has ended.
    int32_t count;
};

TEST_F(HOPunishmentTest, TheMissesOfASeriesPunishByTheDifficultyItsWindowAndItsThreshold) {
    const std::string miss = "Move/Wrong Action Play";
    // The miss that reaches the threshold is still reported as an ordinary miss, before the cursor
    // changes and the event is posted.
    const Strings punished = {miss, miss, miss, "cursor 'HO Punish'", "OnHoPunish_note"};
    const Strings punishedOnTheSecond = {miss, miss, "cursor 'HO Punish'", "OnHoPunish_note"};
    const Strings punishedAndEnded = {
        miss, miss, miss, "cursor 'HO Punish'", "OnHoPunish_note", "OnHoPunishEnd_note", "cursor ''"};
    // The window is 0.5 s. At 0.2 s apart the third miss comes 0.4 s after the first and punishes;
    // at 0.6 s each series has run out before the next tap, leaving a count of 0. In "bib" the
    // item tap neither adds to the count nor clears it, so it ends at 2.
    const std::vector<SPunishCase> cases = {
        {"Casual never punishes", 0, 2.0f, "bbbbb", 0.1f, Strings(5, miss), false, 0},
        {"three misses 0.2 s apart punish on the third", 1, 2.0f, "bbb", 0.2f, punished, true, 3},
        {"three misses 0.6 s apart never punish", 1, 2.0f, "bbb", 0.6f, Strings(3, miss), false, 0},
        {"taps outside the scene root are neither hit nor miss", 1, 2.0f, "ooooo", 0.1f, {}, false, 0},
        {"an item tap is a hit, reported by its find only", 1, 2.0f, "bib", 0.1f, Strings(2, miss), false, 2},
        {"difficulty 3 takes the Expert pair (threshold 2)", 3, 2.0f, "bb", 0.1f, punishedOnTheSecond, true, 2},
        {"difficulty 2 too", 2, 2.0f, "bb", 0.1f, punishedOnTheSecond, true, 2},
        {"difficulty 4 takes the Advanced pair", 4, 2.0f, "bb", 0.1f, Strings(2, miss), false, 2},
        {"Punishment Time 0 starts and ends in the same frame", 1, 0.0f, "bbb", 0.2f, punishedAndEnded, false, 0},
    };
    for (const SPunishCase& row : cases) {
        SCOPED_TRACE(row.name);
        m_profile->SetDifficulty(row.difficulty);
        m_inventory->m_punishmentTime = row.punishmentTime;
        // Clears the count and any punishment left by the row before. Without it the 2 misses left
        // by "bib" would make the next row punish on its first tap. The journal is emptied
        // afterwards, so that entries made by the ending are dropped as well.
        m_inventory->EndPunishment();
        TakeJournal();
        for (const char* tap = row.taps; *tap; ++tap) {
            // The three branches have different pointer types, and the conditional operator needs
            // a common one, hence the casts to CWidget.
            std::shared_ptr<CWidget> widget = *tap == 'b'   ? std::static_pointer_cast<CWidget>(m_background)
                                              : *tap == 'o' ? std::static_pointer_cast<CWidget>(m_outside)
                                                            : std::static_pointer_cast<CWidget>(Item(m_play, "Map"));
            Tap(widget, row.gap);
        }
        EXPECT_EQ(TakeJournal(), row.journal);
        EXPECT_EQ(m_inventory->IsPunishing(), row.punishing);
        EXPECT_EQ(Blocked(), row.punishing);
        EXPECT_EQ(m_inventory->GetClickCount(), row.count);
        EXPECT_FALSE(Item(m_play, "Map")->IsItemFound()) << "a tap alone finds nothing";
    }
}

// Uses the fixture's difficulty 1 and its Punishment Time of 2 s. The same PickItem call is made
// during and after the punishment, so only the punishment can explain the different results.
TEST_F(HOPunishmentTest, APunishmentRefusesFindsRestartsOnEveryMissAndEndsAfterItsTime) {
    for (int i = 0; i < 3; ++i)
        Tap(m_background, 0.1f);
    EXPECT_TRUE(m_inventory->IsPunishing());
    EXPECT_TRUE(Blocked());
    EXPECT_EQ(m_cursor->current, "HO Punish");
    TakeJournal();

    std::shared_ptr<CHOItemBase> cup = Item(m_play, "Cup");
    cup->PickItem();
    EXPECT_FALSE(cup->IsItemFound()) << "refused while punishing";
    // A tap on an item during the punishment is a miss and restarts it.
    Tap(cup, 1.5f);
    EXPECT_EQ(TakeJournal(), (Strings{"Move/Wrong Action Play", "OnHoPunish_note"}));
    // The restart sets 2 s again and the frame takes off 1.5. Without a restart the first
    // punishment, already down to 1.9 s, would stand at 0.4.
    EXPECT_NEAR(m_inventory->GetPunishTimeLeft(), 0.5f, 1e-4f);
    m_inventory->Update(0.4f);
    EXPECT_TRUE(m_inventory->IsPunishing()) << "the full time again from the last miss";
    // 0.1 s was left after the frame before, so this one passes the end. The end event is posted
    // before the cursor is cleared.
    m_inventory->Update(0.2f);
    EXPECT_EQ(TakeJournal(), (Strings{"OnHoPunishEnd_note", "cursor ''"}));
    EXPECT_FALSE(m_inventory->IsPunishing());
    EXPECT_FALSE(Blocked());
    cup->PickItem();
    EXPECT_TRUE(cup->IsItemFound());
}

TEST_F(HOPunishmentTest, APunishmentFxOfAnotherClassCountsAsNone) {
    auto panel = Make<CPanel>("CPanel", "Sparks");
    // The link is set by id, because a panel is not the particle effect that the link is meant
    // for. The mismatch then shows only when the punishment looks the effect up, and it must not
    // keep the punishment from starting.
    m_inventory->m_punishmentFx.SetGuid(panel->GetId());
    for (int i = 0; i < 3; ++i)
        Tap(m_background, 0.1f, vec2{300.0f, 200.0f});
    EXPECT_TRUE(m_inventory->IsPunishing());
    EXPECT_FALSE(m_inventory->FindChild("Sparks")) << "no copy of a panel";
}

TEST_F(HOPunishmentTest, ThePunishmentFxPlaysACopyAtTheTapThatDeletesItselfWhenItStops) {
    auto fx = Make<CParticleEffect2D>("CParticleEffect2D", "Sparks");
    // The source effect is not a child of the inventory, so whatever FindChild returns there under
    // its name is the copy.
    m_inventory->m_punishmentFx = fx;
    for (int i = 0; i < 3; ++i)
        Tap(m_background, 0.1f, vec2{300.0f, 200.0f});
    auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(m_inventory->FindChild("Sparks"));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, fx);
    EXPECT_TRUE(copy->IsPlaying());
    // Only the flag is checked. The test does not play the effect to its end.
    EXPECT_TRUE(copy->IsAutoDelete());
    EXPECT_FLOAT_EQ(copy->GetWorldPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(copy->GetWorldPosition().y, 200.0f);
}

TEST_F(HOPunishmentTest, ALeftClickThroughTheWidgetsInputManagerIsATap) {
    // The panel has to cover the clicked point, or the manager would find no widget at (500, 300)
    // to pass the click to.
    m_background->SetWidth(1024.0f);
    m_background->SetHeight(768.0f);
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    manager->SetRoot(m_hierarchy);
    // The right button goes first and the left second, with a frame after each. If both counted,
    // the journal would hold two misses.
    for (int button : {1, 0}) {
        manager->OnButtonDown(vec2{500.0f, 300.0f}, button, 0);
        manager->OnButtonUp(vec2{500.0f, 300.0f}, button, 0);
        m_inventory->Update(0.1f);
    }
    EXPECT_EQ(TakeJournal(), Strings{"Move/Wrong Action Play"}) << "the right button taps nothing";
    manager->SetRoot(nullptr);
}

TEST_F(HOPunishmentTest, WithoutAProfileNothingIsCountedButMissesAreStillReported) {
    // m_manager still keeps the manager alive. What is gone is the service through which the
    // inventory looks for the active profile. Four quick taps would pass either threshold if they
    // were counted.
    m_root.Services().profileManager.reset();
    for (int i = 0; i < 4; ++i)
        Tap(m_background, 0.1f);
    EXPECT_EQ(TakeJournal(), Strings(4, "Move/Wrong Action Play"));
    EXPECT_EQ(m_inventory->GetClickCount(), 0);
    EXPECT_FALSE(m_inventory->IsPunishing());
}

TEST_F(HOPunishmentTest, WithoutASceneRootNoTapIsAMiss) {
    // With no scene root there is nothing to tell inside from outside, so even the background,
    // tapped fast enough to be punished otherwise, gives no miss.
    m_play->m_sceneRoot = std::shared_ptr<CHierarchyObject>();
    for (int i = 0; i < 4; ++i)
        Tap(m_background, 0.1f);
    EXPECT_EQ(TakeJournal(), Strings{});
    EXPECT_EQ(m_inventory->GetClickCount(), 0);
}

TEST_F(HOPunishmentTest, TapsOutsideTheLogicalSceneAreDroppedAndTapsInAScaledSceneAreScaled) {
    // 1024 x 768 without widescreen settings; the edges are inside.
    for (const vec2 point : {vec2{1024.0f, 768.0f}, vec2{0.0f, 0.0f}}) {
        Tap(m_background, 0.1f, point);
        EXPECT_EQ(TakeJournal(), Strings{"Move/Wrong Action Play"}) << point.x;
    }
    // Each point leaves the scene by one unit on a single side: right, bottom, then left.
    for (const vec2 point : {vec2{1025.0f, 10.0f}, vec2{10.0f, 769.0f}, vec2{-1.0f, 10.0f}}) {
        Tap(m_background, 0.1f, point);
        EXPECT_EQ(TakeJournal(), Strings{}) << point.x << "," << point.y;
    }
}

// Outside a project the scene is as wide as the configured screen: 1024, or
// 1280 with "WIDESCREEN". A miss starts a series; a dropped tap does not.
TEST_F(HOPunishmentTest, OutsideAProjectTheSceneIsAsWideAsTheConfiguredScreen) {
    std::shared_ptr<IConfig> config = m_root.Services().config;
    // Without a project the width can only come from the configuration. The project is put back at
    // the end, before TearDown.
    m_hierarchy->SetProject(nullptr);
    ASSERT_FALSE(m_inventory->GetProject());
    const struct {
        int widescreen;
        float x;
        bool miss;
    } cases[] = {{0, 1024.0f, true}, {0, 1025.0f, false}, {0, 1280.0f, false},
                 {1, 1025.0f, true}, {1, 1280.0f, true},  {1, 1281.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.widescreen) + " " + std::to_string(c.x));
        config->SetInt("WIDESCREEN", c.widescreen);
        config->IsWidescreen(true);
        // Each row must count from zero. Otherwise the miss at 1024 would still show in the row
        // for 1025, which expects 0.
        m_inventory->EndPunishment();
        Tap(m_background, 0.1f, vec2{c.x, 10.0f});
        EXPECT_EQ(m_inventory->GetClickCount(), c.miss ? 1 : 0);
    }
    config->SetInt("WIDESCREEN", 0);
    config->IsWidescreen(true);
    m_hierarchy->SetProject(m_project);
}

TEST_F(HOPunishmentTest, InAScaledSceneTapsAreScaledBeforeTheSceneRectangle) {
    auto scene = Make<TScaledScene>("TScaledScene", "Half");
    // The running project's base resolution: 1280 x 768.
    SetSceneProject(m_project);
    EXPECT_FLOAT_EQ(scene->GetResolutionRatio().x, 2.5f);
    EXPECT_FLOAT_EQ(scene->GetResolutionRatio().y, 2.0f);
    // The taps take the ratio of the scene that holds the inventory, so the inventory moves while
    // the tapped background stays where it was.
    ASSERT_TRUE(m_hierarchy->MoveObject(m_inventory, scene, false));
    auto fx = Make<CParticleEffect2D>("CParticleEffect2D", "Sparks");
    m_inventory->m_punishmentFx = fx;
    // 600 x 2.5 = 1500. Unscaled, 600 would lie inside and count as a miss, so the empty journal
    // shows that scaling comes before the bounds check.
    Tap(m_background, 0.1f, vec2{600.0f, 100.0f});
    EXPECT_EQ(TakeJournal(), Strings{}) << "1500 lies outside";
    for (int i = 0; i < 3; ++i)
        Tap(m_background, 0.1f, vec2{300.0f, 200.0f});
    EXPECT_TRUE(m_inventory->IsPunishing());
    auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(m_inventory->FindChild("Sparks"));
    ASSERT_TRUE(copy);
    // 300 x 2.5 = 750 and 200 x 2 = 400: the copy is placed at the scaled point and not at the raw
    // tap.
    EXPECT_FLOAT_EQ(copy->GetWorldPosition().x, 750.0f);
    EXPECT_FLOAT_EQ(copy->GetWorldPosition().y, 400.0f);
    SetSceneProject(nullptr);
}

TEST_F(HOPunishmentTest, TheDeveloperKeysFindEverythingOnlyWithTheCheatProfileAndTheConsoleClosed) {
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    // Sends a full press and release, then a frame of zero length, so the inventory can act on the
    // key without time passing.
    auto release = [&](int32_t key) {
        m_input->ApplyKeyDown(key, *manager);
        m_input->ApplyKeyUp(key, *manager);
        m_inventory->Update(0.0f);
    };
    release(82);
    EXPECT_EQ(m_play->GetItemsLeft(), 3) << "without the cheat profile";
    SetCheatProfileActive(true);
    CConsole::GetInstance()->SetVisible(true);
    release(82);
    EXPECT_EQ(m_play->GetItemsLeft(), 3) << "the console is open";
    CConsole::GetInstance()->SetVisible(false);
    // Both conditions hold now, and the key finds all three items without a single tap or pick.
    release(18);
    for (const char* name : {"Cup", "Key", "Map"})
        EXPECT_TRUE(Item(m_play, name)->IsItemFound()) << name;
}

} // namespace
} // namespace HOTest
