// The hidden-object survey in a real scene: the panel that asks about an
// item, the CSV records its answers append in the working directory (read
// back with a CSV reader), the log's file name, and the "Survey_" rounds.
// Every test runs in a temporary working directory of its own.
#include "HOInventoryTestSupport.h"
#include "../objects/PointerSourceStub.h"

#include "core/rtti/Guid.h"
#include "game/hiddenobject/HOSurvey.h"
#include "game/project/ProjectParts.h"
#include "game/zoom/HOSwitcher.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Label.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"

#include <clocale>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace HOTest {
namespace {

namespace fs = std::filesystem;

// A project that keeps one loaded hierarchy per project entry.
class TSurveyProject : public CProject {
    ORVEX_CLASS(TSurveyProject, CProject)
public:
    std::shared_ptr<IHierarchy> FindHierarchyEntry(const std::shared_ptr<IHierarchyObject>& entry) override {
        auto it = loaded.find(entry.get());
        return it == loaded.end() ? nullptr : it->second.lock();
    }
    std::map<const IHierarchyObject*, std::weak_ptr<IHierarchy>> loaded;
};
ORVEX_REGISTER_CLASS(TSurveyProject, 0) {}

using Record = std::vector<std::string>;

// The usual CSV form with ";" between fields: a field in double quotes may
// hold ";" and doubled quotes.
std::vector<Record> ReadCsv(const fs::path& path) {
    std::vector<Record> records;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        Record record(1);
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                record.back().push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ';' && !quoted) {
                record.emplace_back();
            } else {
                record.back().push_back(c);
            }
        }
        EXPECT_FALSE(quoted) << line;
        records.push_back(record);
    }
    return records;
}

// Six decimals after the point.
bool HasSixDecimals(const std::string& text) {
    const size_t point = text.find('.');
    return point != std::string::npos && text.size() - point - 1 == 6;
}

class HOSurveyTest : public HOInventoryFixture {
public:
    void SetUp() override {
        m_previousDir = fs::current_path();
        char pattern[] = "/tmp/orvex_survey_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        fs::current_path(m_dir);
        m_input->SetSource(m_source);
        m_root.Services().input = m_input;
        HOInventoryFixture::SetUp();
    }
    void TearDown() override {
        HOInventoryFixture::TearDown();
        m_root.Services().input.reset();
        fs::current_path(m_previousDir);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // A survey with a framed image panel, a label, a dialog and two answer
    // buttons, loaded into the scene.
    std::shared_ptr<CHOSurvey> NewSurvey(bool withReferences = true) {
        auto survey = Make<CHOSurvey>("CHOSurvey", "Survey");
        auto frame = Make<CPanel>("CPanel", "Frame", survey);
        frame->SetWidth(100.0f);
        frame->SetHeight(100.0f);
        m_image = Make<CPanel>("CPanel", "Image", frame);
        m_label = Make<CLabel>("CLabel", "Name", survey);
        auto dialog = Make<CPanel>("CPanel", "Dialog", survey);
        m_yes = Make<CButton>("CButton", "Yes", dialog);
        m_no = Make<CButton>("CButton", "No \"really\"", dialog);
        Set(survey, "HO Image Panel", GuidToString(m_image->GetId()));
        Set(survey, "HO Label", GuidToString(m_label->GetId()));
        if (withReferences)
            Set(survey, "HO Dialog", GuidToString(dialog->GetId()));
        survey->OnLoaded();
        return survey;
    }
    // The first enter under a HUD of its own hierarchy initialises the
    // survey; back in the scene, the next enter connects the scene's items.
    void EnterScene(const std::shared_ptr<CHOSurvey>& survey) {
        std::shared_ptr<CHierarchy> hudHierarchy = NewHierarchy("HUD");
        auto hud = Make<THUD>("THUD", "SurveyHUD", nullptr, hudHierarchy);
        hud->OnLoaded();
        survey->OnEnter();
        ASSERT_TRUE(survey->IsInitialised());
        ASSERT_EQ(survey->GetHierarchy(), hudHierarchy) << "moved under the HUD";
        ASSERT_TRUE(survey->MoveToParent(m_hierarchy->GetRoot(), false));
        survey->OnEnter();
    }
    // One frame: the input is dispatched (a left click when asked), what the
    // player clicked reacts, then the scene's objects update.
    void Frame(bool leftClick, const std::function<void()>& clicked = {}) {
        if (leftClick) {
            m_input->GetQueue()->OnButtonDown(vec2{-900.0f, -900.0f}, 0, 0);
            m_input->GetQueue()->OnButtonUp(vec2{-900.0f, -900.0f}, 0, 0);
        }
        m_input->Update(m_hierarchy);
        if (clicked)
            clicked();
        m_hierarchy->Update(0.25f);
    }
    void ClickItem(const std::string& name) {
        std::shared_ptr<CHOItemBase> item = Item(m_round, name);
        ASSERT_TRUE(item) << name;
        Frame(true, [item] { item->OnMouseClick(CLICK_LEFT, vec2{}); });
    }
    void Answer(const std::shared_ptr<CButton>& button) {
        Frame(true, [button] { button->OnMouseClick(CLICK_LEFT, vec2{}); });
    }
    // The log files in the working directory.
    std::vector<fs::path> Logs() const {
        std::vector<fs::path> logs;
        for (const auto& entry : fs::directory_iterator(m_dir))
            logs.push_back(entry.path());
        return logs;
    }

    fs::path m_previousDir;
    fs::path m_dir;
    std::shared_ptr<ObjectsTest::TPointerSource> m_source = std::make_shared<ObjectsTest::TPointerSource>();
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
    std::shared_ptr<CPanel> m_image;
    std::shared_ptr<CLabel> m_label;
    std::shared_ptr<CButton> m_yes;
    std::shared_ptr<CButton> m_no;
};

TEST_F(HOSurveyTest, AnswersAppendRecordsWithTimesClicksAndWholeQuotedNames) {
    // A decimal comma in the process locale must not reach the log.
    const std::string previousLocale = std::setlocale(LC_NUMERIC, nullptr);
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    m_project->SetNameSilently("Harbour");
    m_round->StartHoGame();
    auto survey = NewSurvey();
    ASSERT_EQ(CHOSurvey::GetCurrent(), survey);
    EXPECT_EQ(survey->GetLogFileName().rfind("SL_Harbour_", 0), 0u) << survey->GetLogFileName();
    EnterScene(survey);
    EXPECT_EQ(survey->GetSurveyName(), "Unknown HO");

    // Entering, clicking one item and answering: 1 click.
    ClickItem("Cup");
    EXPECT_FALSE(Item(m_round, "Cup")->IsItemFound()) << "the survey asks first";
    EXPECT_EQ(survey->GetSurveyedItem(), Item(m_round, "Cup"));
    EXPECT_EQ(m_label->GetCaption(), "Cup");
    Answer(m_yes);
    EXPECT_FALSE(survey->IsVisibleFlagSet());
    // Two extra clicks before the next answer: 3.
    ClickItem("Key");
    Frame(true);
    Frame(true);
    Frame(false);
    Answer(m_no);
    // No other click: 1 again.
    ClickItem("Map");
    Answer(m_yes);
    std::setlocale(LC_NUMERIC, previousLocale.c_str());
    Frames(8);
    for (const char* name : {"Cup", "Key", "Map"})
        EXPECT_TRUE(Item(m_round, name)->IsItemFound()) << name << ": the answer finds it";

    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string(), survey->GetLogFileName());
    const std::vector<Record> records = ReadCsv(logs[0]);
    ASSERT_EQ(records.size(), 3u);
    const Strings items = {"Cup", "Key", "Map"}, buttons = {"Yes", "No \"really\"", "Yes"}, clicks = {"1", "3", "1"};
    // Scene time: 2 frames (0.5 s), then 5 frames (1.75 s), then 2 (2.25 s);
    // the records are written before their frame's update.
    const Strings times = {"0.250000", "1.500000", "2.000000"}, deltas = {"0.250000", "1.250000", "0.500000"};
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(items[i]);
        ASSERT_EQ(records[i].size(), 7u);
        EXPECT_GT(std::stoll(records[i][0]), 1600000000LL) << "calendar seconds";
        EXPECT_TRUE(HasSixDecimals(records[i][1]) && HasSixDecimals(records[i][2]));
        EXPECT_EQ(records[i][1], times[i]);
        EXPECT_EQ(records[i][2], deltas[i]);
        EXPECT_EQ(records[i][3], "Unknown HO");
        EXPECT_EQ(records[i][4], items[i]);
        EXPECT_EQ(records[i][5], buttons[i]);
        EXPECT_EQ(records[i][6], clicks[i]);
    }
    if (!commaLocale)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed: checked in the C locale only";

    // An item whose name holds a quote and a ";" comes back whole: its
    // round is entered next.
    auto round = NewRound("Quotes", {"Tin \"A\"; tall=Tin"});
    survey->OnEnter();
    round->StartHoGame();
    std::shared_ptr<CHOItemBase> tin = Item(round, "Tin \"A\"; tall");
    ASSERT_TRUE(tin);
    Frame(true, [tin] { tin->OnMouseClick(CLICK_LEFT, vec2{}); });
    Answer(m_yes);
    const std::vector<Record> all = ReadCsv(logs[0]);
    ASSERT_EQ(all.size(), 4u);
    ASSERT_EQ(all[3].size(), 7u);
    EXPECT_EQ(all[3][4], "Tin \"A\"; tall");
    EXPECT_TRUE(tin->IsItemFound());
}

TEST_F(HOSurveyTest, ThePanelShowsOnlyActiveUnfoundItemsAndNeverEnlargesPictures) {
    auto survey = NewSurvey();
    survey->Hide();
    m_round->StartHoGame();
    struct SCase {
        const char* item;
        float w, h;
        float imageW, imageH;
    };
    // The frame is 100 x 100.
    const SCase cases[] = {
        {"Cup", 50.0f, 40.0f, 50.0f, 40.0f},
        {"Key", 200.0f, 100.0f, 100.0f, 50.0f},
        {"Map", 80.0f, 400.0f, 20.0f, 100.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.item);
        std::shared_ptr<CHOItemBase> item = Item(m_round, c.item);
        item->SetWidth(c.w);
        item->SetHeight(c.h);
        item->SetTexture(std::string("pictures/") + c.item + ".png");
        SEventCallInfo info{item};
        survey->ShowPanel(info);
        EXPECT_EQ(m_image->GetTextureName(), std::string("pictures/") + c.item + ".png");
        EXPECT_FLOAT_EQ(m_image->GetWidth(), c.imageW);
        EXPECT_FLOAT_EQ(m_image->GetHeight(), c.imageH);
        EXPECT_TRUE(survey->IsVisibleFlagSet());
        survey->Hide();
    }
    // A found item, an inactive one and a sender that is no item: ignored.
    std::shared_ptr<CHOItemBase> cup = Item(m_round, "Cup");
    cup->PickItem();
    ASSERT_TRUE(cup->IsItemFound());
    SEventCallInfo found{cup};
    survey->ShowPanel(found);
    SEventCallInfo button{m_yes};
    survey->ShowPanel(button);
    std::shared_ptr<CHOItemBase> key = Item(m_round, "Key");
    key->Deactivate();
    SEventCallInfo inactive{key};
    survey->ShowPanel(inactive);
    EXPECT_FALSE(survey->IsVisibleFlagSet());
    EXPECT_EQ(survey->GetSurveyedItem(), Item(m_round, "Map"));
}

TEST_F(HOSurveyTest, TheFileNameTakesTwentyFiveWholeCharactersAndStaysInTheWorkingDirectory) {
    struct SCase {
        const char* what;
        std::string name;
        std::string expected;
    };
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // 24 ASCII characters, then a two-byte one, then more.
    const std::string accent = std::string(24, 'x') + "\xC3\xA9" + "yz";
    const SCase cases[] = {
        {"forty characters", forty, "SL_ABCDEFGHIJKLMNOPQRSTUVWXY_7.csv"},
        {"a character of two bytes at the cut", accent, "SL_" + std::string(24, 'x') + "\xC3\xA9_7.csv"},
        {"separators", "../..\\Up/x", "SL_.._.._Up_x_7.csv"},
        {"control characters", "a\tb\nc\x7F", "SL_a_b_c__7.csv"},
        {"empty", "", "SL__7.csv"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CHOSurvey::MakeLogFileName(c.name, 7), c.expected) << c.what;

    // Through the project: a name with "../" writes in the working directory.
    m_project->SetNameSilently("../" + forty);
    m_round->StartHoGame();
    auto survey = NewSurvey();
    const std::string fileName = survey->GetLogFileName();
    EXPECT_EQ(fileName.rfind("SL_.._" + forty.substr(0, 22) + "_", 0), 0u) << fileName;
    EnterScene(survey);
    ClickItem("Cup");
    Answer(m_yes);
    const std::vector<fs::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename().string(), fileName);
    EXPECT_EQ(ReadCsv(logs[0]).size(), 1u);
}

TEST_F(HOSurveyTest, WithoutProjectOrLogFileAnswersStillFindTheirItems) {
    // No project at load: no file name, no file; the answer finds the item.
    m_hierarchy->SetProject(nullptr);
    m_round->StartHoGame();
    auto survey = NewSurvey();
    EXPECT_EQ(survey->GetLogFileName(), "");
    EnterScene(survey);
    ClickItem("Cup");
    Answer(m_yes);
    EXPECT_TRUE(Item(m_round, "Cup")->IsItemFound());
    EXPECT_FALSE(survey->IsVisibleFlagSet());
    EXPECT_TRUE(Logs().empty());
}

TEST_F(HOSurveyTest, ALogThatCannotBeOpenedLosesTheRecordAndKeepsTheCounters) {
    m_project->SetNameSilently("Harbour");
    m_round->StartHoGame();
    auto survey = NewSurvey();
    EnterScene(survey);
    // A folder in the file's place keeps it from opening.
    fs::create_directory(m_dir / survey->GetLogFileName());
    ClickItem("Cup");
    Answer(m_yes);
    EXPECT_TRUE(Item(m_round, "Cup")->IsItemFound());
    EXPECT_EQ(survey->GetClickCount(), 3) << "not reset";
    fs::remove(m_dir / survey->GetLogFileName());
    ClickItem("Key");
    Answer(m_no);
    const std::vector<Record> records = ReadCsv(m_dir / survey->GetLogFileName());
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 7u);
    EXPECT_EQ(records[0][4], "Key");
    EXPECT_EQ(records[0][6], "3") << "the lost record's clicks are kept";
    EXPECT_EQ(records[0][2], "0.750000") << "timed from the items' connection";
}

TEST_F(HOSurveyTest, ASurveyWithoutAllThreeReferencesNeverBecomesCurrent) {
    auto survey = NewSurvey(false);
    EXPECT_NE(CHOSurvey::GetCurrent(), survey);
    m_round->StartHoGame();
    Item(m_round, "Cup")->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_TRUE(Item(m_round, "Cup")->IsItemFound()) << "found at once";
}

TEST_F(HOSurveyTest, SurveyRoundsAreMadeOnlyForScenesWithUnfoundItemsAndNoLiveRound) {
    auto survey = NewSurvey();
    auto switcher = Make<CHOSwitcher>("CHOSwitcher", "ToAttic");
    Set(m_inventory, "Max label columns count", "4");
    // The scene's only round plays the Extras content, which is not playing.
    Set(m_round, "Extras Instance", "1");
    ASSERT_FALSE(m_round->MatchesGameContent());
    auto surveyRound = [&] { return SceneCast<CHOInstance>(m_hierarchy->GetRoot()->FindChild("Survey_Unknown HO")); };

    // Every item found: none.
    for (const char* name : {"Cup", "Key", "Map"})
        Item(m_round, name)->SetItemFound(true);
    EXPECT_FALSE(survey->EnsureSurveyRound(m_hierarchy, false, switcher));
    EXPECT_FALSE(surveyRound());

    // 20 unfound items: the first call never makes a round; a later one
    // makes a round requiring 3 x 4 of them.
    for (const char* name : {"Cup", "Key", "Map"})
        Item(m_round, name)->SetItemFound(false);
    for (int i = 0; i < 17; ++i) {
        auto loose = Make<CHOItem>("CHOItem", "Loose" + std::to_string(i));
        loose->OnLoaded();
    }
    EXPECT_TRUE(survey->EnsureSurveyRound(m_hierarchy, true, switcher));
    EXPECT_FALSE(surveyRound());
    EXPECT_TRUE(survey->EnsureSurveyRound(m_hierarchy, false, switcher));
    std::shared_ptr<CHOInstance> made = surveyRound();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetParent(), m_round->GetParent());
    EXPECT_EQ(made->GetRequiredItemsCount(), 12);
    EXPECT_TRUE(made->IsNoInput());
    ASSERT_EQ(switcher->GetInstances().size(), 1u);
    EXPECT_EQ(switcher->GetInstances()[0].lock(), made);

    // The new round is live: no second one.
    EXPECT_TRUE(survey->EnsureSurveyRound(m_hierarchy, false, switcher));
    EXPECT_EQ(switcher->GetInstances().size(), 1u);

    // A scene with unfound items and no round at all gets none.
    std::shared_ptr<CHierarchy> bare = NewHierarchy("Bare");
    Make<CHOItem>("CHOItem", "Lonely", nullptr, bare)->OnLoaded();
    EXPECT_FALSE(survey->EnsureSurveyRound(bare, false, switcher));
    EXPECT_EQ(bare->GetRoot()->GetChildCount(), 1);
}

TEST_F(HOSurveyTest, TheSwitchersOfTheSurveysSceneGetTheirSurveyRoundsFromTheSecondEnterOn) {
    // The survey lives with the HUD and a hidden-object switcher that leads
    // into the scene of the fixture, whose only round plays the Extras.
    std::shared_ptr<CHierarchy> game = NewHierarchy("Game");
    auto project = Make<TSurveyProject>("TSurveyProject", "Project", nullptr, game);
    auto entry = Make<CProject_Hierarchy>("CProject_Hierarchy", "AtticEntry", project, game);
    project->loaded[entry.get()] = m_hierarchy;
    std::shared_ptr<CHierarchy> hudHierarchy = NewHierarchy("HUD");
    auto switcher = Make<CHOSwitcher>("CHOSwitcher", "ToAttic", nullptr, hudHierarchy);
    switcher->SetTarget(entry);
    ASSERT_EQ(switcher->GetTargetHierarchy(), m_hierarchy);
    Set(m_round, "Extras Instance", "1");
    auto hud = Make<THUD>("THUD", "SurveyHUD", nullptr, hudHierarchy);
    hud->OnLoaded();
    auto survey = NewSurvey();
    auto surveyRound = [&] { return SceneCast<CHOInstance>(m_hierarchy->GetRoot()->FindChild("Survey_Unknown HO")); };

    survey->OnEnter();
    ASSERT_EQ(survey->GetHierarchy(), hudHierarchy);
    EXPECT_FALSE(surveyRound()) << "never at the first enter";
    survey->OnEnter();
    std::shared_ptr<CHOInstance> made = surveyRound();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRequiredItemsCount(), 3) << "the three unfound items";
    ASSERT_EQ(switcher->GetInstances().size(), 1u);
    EXPECT_EQ(switcher->GetInstances()[0].lock(), made);
}

} // namespace
} // namespace HOTest
