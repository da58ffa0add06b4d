// Hidden-object items and the list of items to find, in real hierarchies:
// list building by difficulty quotas and names with a fixed seed, finding
// by click, tap and script, the touch size of the hit test, frog pieces and
// their pictures, and the random picks of a round.
#include "HOTestSupport.h"

#include "core/rtti/Random.h"
#include "game/hiddenobject/FrogElement.h"
#include "game/hiddenobject/FrogItem.h"
#include "game/hiddenobject/HOItem.h"
#include "game/hiddenobject/HOItemFindLogic.h"
#include "game/hiddenobject/HOSurvey.h"
#include "game/objects/HUD.h"
#include "gui/widgets/Label.h"
#include "game/project/Project.h"
#include "game/project/ProjectSettings.h"
#include "scene/hierarchy/HierarchyCompaction.h"

#include <algorithm>
#include <set>

namespace HOTest {
namespace {

// Runs the round's list building, item finding, hit testing and random draws against real scene
// objects and checks their state and the shared journal. A fresh fixture gives each test a current
// scene, an inventory that notes calls and an empty round; a test then makes items, links those of
// the round with LinkItems and, where finds must succeed, starts the round. Order matters
// throughout: properties are set before OnLoaded, and the journal is emptied by TakeJournal just
// before the step whose entries are compared. List tests seed the random generator first, so a run
// can be repeated.
struct SItemDef {
    // Not owned: the text must outlive every use of the row. Literals do; generated names need
    // storage elsewhere.
    const char* name;
    // 0 is easy, 1 medium and 2 hard; the list building counts any other value as hard.
    int32_t difficulty;
};

// Holds one inventory and one round for the tests to share. Table-driven tests may replace both,
// or add rounds of their own, so helpers read the members at the time of the call.
class HOItemTest : public HOFixture {
public:
    void SetUp() override {
        HOFixture::SetUp();
        m_inventory = Make<TInventory>("TInventory", "Inv");
        m_round = Make<CHOInstance>("CHOInstance", "Round");
        // The player is in the scene, where its rounds may start.
        m_hierarchy->Enter();
    }
    // An item listed under name, loaded as a scene file's item is.
    std::shared_ptr<CHOItem> NewItem(const SItemDef& def, const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        // The object name comes from a counter, not from the list name, so two items listed as
        // "Vase" stay distinct objects. The first item of a test is "Item1", which is the name the
        // journal checks expect.
        auto item = Make<CHOItem>("CHOItem", "Item" + std::to_string(++m_count), parent);
        Set(item, "HO Item name", def.name);
        Set(item, "Item difficulty", std::to_string(def.difficulty));
        item->OnLoaded();
        return item;
    }
    // The list built for the round.
    std::vector<std::shared_ptr<CHOItemBase>> Build() {
        // The builder hands back weak pointers. Locking them gives the tests owning ones, and an
        // expired entry would show up as null rather than shorten the list. Nothing is reset here,
        // so a second call works on the round as the first one left it.
        std::vector<std::weak_ptr<CHOItemBase>> list;
        CHOItemFindLogic(m_inventory).BuildRoundList(m_round, list);
        std::vector<std::shared_ptr<CHOItemBase>> items;
        for (const auto& weak : list)
            items.push_back(weak.lock());
        return items;
    }

    std::shared_ptr<TInventory> m_inventory;
    std::shared_ptr<CHOInstance> m_round;
    // Starts at 0 for each test, because GoogleTest constructs a new fixture object per test.
    int m_count = 0;
};

// Each row gives the required number of names, the presets and the loose candidates, then the
// expected number of objects and of distinct names. The two differ when names repeat: three
// presets called "Vase" count as one name, so 4 required names need 3 picks, which makes 6
// objects.
TEST_F(HOItemTest, TheListTakesPresetsThenPicksByQuotaAndNameWithAFixedSeed) {
    struct SCase {
        const char* what;
        int32_t required;
        std::vector<SItemDef> presets, candidates;
        size_t listed;
        size_t names;
        std::vector<int32_t> pickedDifficulties; // of the part after the presets; empty: not checked
    };
    std::vector<SItemDef> twelve, thirty;
    static std::vector<std::string> spelled; // keeps the generated names alive
    spelled.clear();
    // The rows keep c_str() pointers into these strings, so the vector must not reallocate: moving
    // a short string can move its characters. 12 + 30 = 42 names fit in the 64 reserved; raise the
    // number when adding more.
    spelled.reserve(64);
    for (int i = 0; i < 12; ++i) {
        spelled.push_back("Preset" + std::to_string(i));
        twelve.push_back({spelled.back().c_str(), 0});
    }
    for (int i = 0; i < 30; ++i) {
        spelled.push_back("Loose" + std::to_string(i));
        // Integer division gives ten candidates of each difficulty: Loose0 to Loose9 are 0,
        // Loose10 to Loose19 are 1, Loose20 to Loose29 are 2.
        thirty.push_back({spelled.back().c_str(), i / 10});
    }
    // The expected order of the picks, ten 0s, ten 1s, then ten 2s. It matches the whole candidate
    // pool because that row asks for more names than exist.
    std::vector<int32_t> tenEach;
    for (int32_t d = 0; d < 3; ++d)
        tenEach.insert(tenEach.end(), 10, d);
    const std::vector<SCase> cases = {
        // wanted 88 lowered to 30, T 42: quotas 4 hard and 8 medium; the
        // missing easy picks move to hard and medium until every bucket is
        // spent, easy first.
        {"twelve presets and thirty candidates", 100, twelve, thirty, 42, 42, tenEach},
        {"three presets share a name",
         4,
         {{"Vase", 0}, {"Vase", 0}, {"Vase", 0}},
         {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}},
         6,
         4,
         {}},
        {"a candidate named like a preset joins without lowering wanted",
         3,
         {{"Vase", 0}},
         {{"Vase", 1}, {"A", 0}, {"B", 0}, {"C", 0}},
         4,
         3,
         {1, 0, 0}},
        {"two candidates share a name", 1, {}, {{"Twin", 0}, {"Twin", 1}}, 2, 1, {0, 1}},
        // A difficulty outside 0 to 2 counts as hard.
        {"only hard candidates are left", 3, {}, {{"A", 2}, {"B", 2}, {"C", 7}}, 3, 3, {2, 2, 2}},
        {"the buckets run empty early", 10, {}, {{"A", 0}, {"B", 1}}, 2, 2, {}},
        {"names that differ only in case", 2, {{"key", 0}}, {{"Key", 0}}, 2, 2, {0}},
        {"enough presets: nothing is picked", 1, {{"key", 0}}, {{"Key", 0}}, 1, 1, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets a new hierarchy, since candidates left from an earlier row would join the
        // pool and change the counts. The inventory and the round belong to the old hierarchy and
        // are therefore made again too.
        m_hierarchy->Unload();
        m_hierarchies.clear();
        m_hierarchy = NewHierarchy("Attic");
        m_inventory = Make<TInventory>("TInventory", "Inv");
        m_round = Make<CHOInstance>("CHOInstance", "Round");
        Set(m_round, "HO Required Items count", std::to_string(c.required));
        for (const SItemDef& def : c.presets)
            NewItem(def, m_round);
        // Linking comes after the presets, which are the round's children, and before the
        // candidates, which are made without the round as parent and must stay loose until the
        // builder picks them.
        m_round->LinkItems();
        for (const SItemDef& def : c.candidates)
            NewItem(def);
        // Seeded after all objects exist and right before the build, so that the draws start from
        // the same state each time. The checks rely on counts and difficulties, not on which name
        // was drawn.
        OrvexSrand(7);

        const auto list = Build();
        ASSERT_EQ(list.size(), c.listed);
        // For the "Twin" row this is 2, although one name was required: both objects sharing the
        // name are listed and have to be found.
        EXPECT_EQ(m_round->m_realItemsToFind, static_cast<int32_t>(c.listed)) << "objects, not names";
        std::set<std::string> names;
        for (const auto& item : list) {
            names.insert(item->GetItemName());
            // Holds for the picked candidates as well, which began outside the round: being listed
            // makes the round their owner.
            EXPECT_EQ(item->GetOwner(), m_round) << item->GetItemName();
        }
        EXPECT_EQ(names.size(), c.names);
        if (!c.pickedDifficulties.empty()) {
            std::vector<int32_t> difficulties;
            // Presets come first in the list, so the picks start at index presets.size().
            // DifficultyOf is compared instead of the raw value, which is why the candidate with
            // difficulty 7 is expected as 2.
            for (size_t i = c.presets.size(); i < list.size(); ++i)
                difficulties.push_back(CHOItemFindLogic::DifficultyOf(*list[i]));
            EXPECT_EQ(difficulties, c.pickedDifficulties);
        }
        // The list comes back at a resume: the picked items are presets now.
        EXPECT_EQ(Build().size(), c.listed);
    }
}

// Here each bucket holds more candidates than its share, so the quotas show unchanged, unlike the
// table row where buckets run out and the rest is taken from others.
TEST_F(HOItemTest, TheHardQuotaAndTheMediumQuotaFollowTheListSize) {
    // 12 presets and 40 candidates of each difficulty, 42 names wanted: the
    // picks hold 8 medium and 4 hard items, the rest easy.
    Set(m_round, "HO Required Items count", "42");
    // The temporary string behind c_str() lives until the end of the full expression, which covers
    // the whole NewItem call.
    for (int i = 0; i < 12; ++i)
        NewItem({("Preset" + std::to_string(i)).c_str(), 0}, m_round);
    m_round->LinkItems();
    for (int32_t d = 0; d < 3; ++d)
        for (int i = 0; i < 40; ++i)
            NewItem({("Loose" + std::to_string(d) + "_" + std::to_string(i)).c_str(), d});
    OrvexSrand(11);
    const auto list = Build();
    ASSERT_EQ(list.size(), 42u);
    // Indexed by the raw difficulty, which works because the loose items made above use 0, 1 and 2
    // only.
    std::array<int, 3> counts{};
    for (size_t i = 12; i < list.size(); ++i)
        ++counts[static_cast<size_t>(list[i]->GetDifficulty())];
    // 42 names less 12 presets leaves 30 picks: 4 hard, 8 medium and the remaining 18 easy.
    EXPECT_EQ(counts, (std::array<int, 3>{18, 8, 4}));
}

// --- finding -----------------------------------------------------------------------------------------

TEST_F(HOItemTest, AFindNeedsAStartedRoundAndAnActiveInventoryAndHappensOnce) {
    auto item = NewItem({"Cup", 0}, m_round);
    m_round->LinkItems();
    NoteEvents(item, {"On HO Item Found"});
    ListenTo(item, {"On HO Item Finished Flight To Inventory"});
    TakeJournal();

    // A refused pick leaves the item unfound, so the same item can be tried again once each
    // missing condition is met.
    item->PickItem();
    EXPECT_FALSE(item->IsItemFound()) << "the round has not started";
    m_round->StartHoGame();
    m_inventory->active = false;
    item->PickItem();
    EXPECT_FALSE(item->IsItemFound()) << "no active inventory";
    m_inventory->active = true;
    // Drops whatever the start of the round and the refused picks wrote, leaving the entries of
    // the one successful find for the comparison.
    TakeJournal();
    item->PickItem();
    EXPECT_TRUE(item->IsItemFound());
    // No frame is updated between the pick and these checks, so with this inventory the item is
    // found, stored and hidden within the PickItem call itself. The journal then fixes the order:
    // found event, inventory, finished flight.
    EXPECT_TRUE(item->IsItemInInventory());
    EXPECT_FALSE(item->IsVisibleFlagSet());
    EXPECT_EQ(TakeJournal(),
              (Strings{"On HO Item Found_note", "Inv found Item1", "On HO Item Finished Flight To Inventory"}));
    item->PickItem();
    EXPECT_EQ(TakeJournal(), Strings{}) << "a found item fires nothing";
}

// The click path filters by button, by the item's active mark and by a current survey. PickItem
// skips these filters, so each refused click is followed by a scripted pick that must succeed.
TEST_F(HOItemTest, ClicksFindActiveItemsByLeftClickOrTapUnlessASurveyTakesThem) {
    struct SCase {
        const char* what;
        int32_t kind;
        bool active;
        bool survey;
        bool found;
    };
    const SCase cases[] = {
        {"left click", CLICK_LEFT, true, false, true},      {"touch tap", CLICK_TOUCH, true, false, true},
        {"right click", CLICK_RIGHT, true, false, false},   {"middle click", CLICK_MIDDLE, true, false, false},
        {"inactive item", CLICK_LEFT, false, false, false}, {"initialised survey", CLICK_LEFT, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A round and an item per row, because a found item cannot be found again and would spoil
        // the next row.
        auto round = Make<CHOInstance>("CHOInstance", std::string("Round ") + c.what);
        auto item = NewItem({c.what, 0}, round);
        round->LinkItems();
        std::shared_ptr<CHOSurvey> survey;
        if (c.survey) {
            // A survey with its three parts, initialised under a HUD.
            survey = Make<CHOSurvey>("CHOSurvey", "Survey");
            // The survey refers to its parts by id, so the panels and the label are created first
            // and their ids are written before OnLoaded runs.
            Set(survey, "HO Image Panel", GuidToString(Make<CPanel>("CPanel", "Image", survey)->GetId()));
            Set(survey, "HO Label", GuidToString(Make<CLabel>("CLabel", "Name", survey)->GetId()));
            Set(survey, "HO Dialog", GuidToString(Make<CPanel>("CPanel", "Dialog", survey)->GetId()));
            auto hud = Make<CHUD>("CHUD", "HUD");
            hud->OnLoaded();
            survey->OnLoaded();
            survey->OnEnter();
            ASSERT_EQ(CHOSurvey::GetCurrent(), survey);
            ASSERT_TRUE(survey->IsInitialised());
            // The HUD is needed while the survey initialises; the global instance is then cleared
            // so that it does not stay set after this row.
            IHUD::SetInstance(nullptr);
        }
        round->StartHoGame();
        ASSERT_TRUE(round->IsStarted());
        // Deactivated after the round has started, so the click is refused because of the item's
        // mark and not because the round is idle.
        if (!c.active)
            item->Deactivate();
        item->OnMouseClick(c.kind, vec2{});
        EXPECT_EQ(item->IsItemFound(), c.found);
        if (!c.found) {
            item->PickItem();
            EXPECT_TRUE(item->IsItemFound()) << "a script still finds it";
        }
        if (survey)
            survey->GetParent()->RemoveChild(survey);
    }
}

// Only a real change of the mark is reported: activating an active item is silent, while off and
// then on gives two entries. Once found, an item ignores Deactivate, so neither its mark nor the
// journal changes.
TEST_F(HOItemTest, ActivatingAndDeactivatingTellTheActiveInventory) {
    auto item = NewItem({"Cup", 0}, m_round);
    TakeJournal();
    item->Activate();
    EXPECT_EQ(TakeJournal(), Strings{}) << "already active";
    item->Deactivate();
    item->Activate();
    EXPECT_EQ(TakeJournal(), (Strings{"Inv lists Item1", "Inv lists Item1"}));
    item->SetItemFound(true);
    item->Deactivate();
    EXPECT_TRUE(item->IsItemActive()) << "a found item keeps its mark";
    EXPECT_EQ(TakeJournal(), Strings{});
}

// The item covers 100 to 110 on both axes. Grown by 13.9 pixels a side it takes hits from 86.1 to
// 123.9, so 123 and 87 hit while 125 and 85 miss.
TEST_F(HOItemTest, ATapWithinOneCentimetreOfASmallItemHitsIt) {
    auto item = NewItem({"Pin", 0});
    item->SetPosition(vec2{100.0f, 100.0f});
    item->SetWidth(10.0f);
    item->SetHeight(10.0f);
    // 1 cm at 96 dots per inch is 37.8 pixels: the area grows 13.9 pixels on
    // each side of the 10-pixel item.
    EXPECT_TRUE(item->HitTest(105.0f, 105.0f));
    EXPECT_TRUE(item->HitTest(123.0f, 105.0f));
    EXPECT_TRUE(item->HitTest(105.0f, 87.0f));
    EXPECT_FALSE(item->HitTest(125.0f, 105.0f));
    EXPECT_FALSE(item->HitTest(105.0f, 85.0f));
    EXPECT_FLOAT_EQ(item->GetMinimalTouchSize(), 1.0f) << "without tap settings";

    // The project's tap settings ask for 2 cm: 75.6 pixels.
    auto game = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    // Stored in the fixture's list as well, so the second hierarchy does not depend on this local
    // pointer alone.
    m_hierarchies.push_back(game);
    auto project = std::dynamic_pointer_cast<CProject>(game->CreateNamedObject("game", "CProject", nullptr));
    ASSERT_TRUE(project);
    auto settings = std::dynamic_pointer_cast<CProject_TapSettings>(
        game->CreateNamedObject("Taps", "CProject_TapSettings", project));
    ASSERT_TRUE(settings);
    Set(settings, "Minimal HOItem size in cm", "2");
    settings->OnLoaded();
    // The item is not loaded again, yet its touch size changes from 1 to 2, so the setting is
    // looked up through the hierarchy's project when asked for.
    m_hierarchy->SetProject(project);
    EXPECT_FLOAT_EQ(item->GetMinimalTouchSize(), 2.0f);
    // (75.6 - 10) / 2 = 32.8 pixels a side, so the area ends at 142.8: 140 hits and 145 misses.
    EXPECT_TRUE(item->HitTest(140.0f, 105.0f));
    EXPECT_FALSE(item->HitTest(145.0f, 105.0f));
    // Detaches the project, which belongs to the other hierarchy, before the fixture is torn down.
    m_hierarchy->SetProject(nullptr);
}

// --- names and pictures ------------------------------------------------------------------------------

TEST_F(HOItemTest, ItemsAreListedUnderTheirTextOrTheirPicturesPath) {
    auto cup = NewItem({"HO_NO_SUCH_KEY", 0});
    EXPECT_EQ(cup->GetItemName(), "HO_NO_SUCH_KEY") << "a missing key shows the key";

    auto element = Make<CFrogElement>("CFrogElement", "Frog");
    // Hidden beforehand so that the last check proves that enabling a piece is what shows the
    // picture.
    element->SetVisible(false);
    auto left = Make<CPanel>("CPanel", "Left", element);
    auto right = Make<CPanel>("CPanel", "Right", element);
    auto lone = Make<CPanel>("CPanel", "Lone");
    std::vector<std::shared_ptr<CFrogItem>> pieces;
    for (const auto& image : {left, right, lone}) {
        auto piece = Make<CFrogItem>("CFrogItem", "Piece" + image->GetName());
        // A piece is tied to its image by id, and the image's parent decides the list name. Left
        // and Right sit under one frog element, so both pieces share its full name and form one
        // entry; Lone has no such parent and its piece falls back to its own full name.
        Set(piece, "Frog element image", GuidToString(image->GetId()));
        piece->OnLoaded();
        pieces.push_back(piece);
    }
    EXPECT_EQ(pieces[0]->GetItemName(), element->GetFullName());
    EXPECT_EQ(pieces[1]->GetItemName(), element->GetFullName());
    EXPECT_EQ(pieces[2]->GetItemName(), pieces[2]->GetFullName()) << "no picture above its image";
    EXPECT_EQ(element->GetFrogItems(), (std::vector<std::shared_ptr<CFrogItem>>{pieces[0], pieces[1]}));
    EXPECT_EQ(pieces[0]->GetLinkedObject(), left);
    EXPECT_TRUE(pieces[0]->IsFrogItem());
    // A loaded piece takes no input until EnableForRound switches it on.
    EXPECT_TRUE(pieces[0]->IsNoInput());

    pieces[0]->EnableForRound(false);
    EXPECT_FALSE(pieces[0]->IsNoInput());
    EXPECT_TRUE(element->IsVisibleFlagSet()) << "the picture shows with its piece";
}

TEST_F(HOItemTest, EffectsAimAtTheLabelOrThePictureAndTheFontReportsNameTheListFonts) {
    auto cup = NewItem({"Cup", 0});
    cup->SetPosition(vec2{10.0f, 20.0f});
    EXPECT_EQ(cup->GetAnchorPoint(), (vec2{10.0f, 20.0f})) << "no label: the item";
    auto label = Make<CWidget>("CWidget", "Label");
    label->SetPosition(vec2{200.0f, 300.0f});
    label->SetWidth(40.0f);
    label->SetHeight(20.0f);
    cup->SetLinkedObject(label);
    // 200 + 40 / 2 = 220 and 300 + 20 / 2 = 310: a linked label moves the anchor from the item's
    // position to the label's middle.
    EXPECT_EQ(cup->GetAnchorPoint(), (vec2{220.0f, 310.0f})) << "the label's centre";
    EXPECT_EQ(cup->GetLinkedObject(), label);

    auto image = Make<CPanel>("CPanel", "Image");
    image->SetPosition(vec2{50.0f, 60.0f});
    auto piece = Make<CFrogItem>("CFrogItem", "Piece");
    piece->SetPosition(vec2{5.0f, 6.0f});
    EXPECT_EQ(piece->GetAnchorPoint(), (vec2{5.0f, 6.0f}));
    Set(piece, "Frog element image", GuidToString(image->GetId()));
    // The anchor follows the image as soon as the property is set; OnLoaded is not called on this
    // piece.
    EXPECT_EQ(piece->GetAnchorPoint(), (vec2{50.0f, 60.0f}));

    struct SRow {
        std::shared_ptr<CHierarchyObject> object;
        const char* property;
        std::string font;
    };
    // The suffix is built from the same edition number, 2, that is passed to CollectUsedFonts
    // below; the two must be changed together.
    const SRow rows[] = {
        {cup, "HO Item name", "HOItemList" + GetEditionSuffix(2)},
        {m_round, "Hint text on switcher", "BlackBar" + GetEditionSuffix(2)},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.property);
        std::vector<std::string> fonts;
        EXPECT_TRUE(row.object->CollectUsedFonts(row.property, 2, fonts, std::string()));
        EXPECT_EQ(fonts, Strings{row.font});
    }
}

// --- random picks ------------------------------------------------------------------------------------

TEST_F(HOItemTest, RandomPicksTakeUnfoundItemsOfTheRound) {
    auto a = NewItem({"A", 0}, m_round);
    auto b = NewItem({"B", 0}, m_round);
    m_round->LinkItems();
    // With both items inactive, the flag of PickHintItem decides the result: true leaves inactive
    // items out and gives null, false lets them be drawn.
    a->Deactivate();
    b->Deactivate();
    EXPECT_EQ(m_round->PickHintItem(true), nullptr) << "every unfound item is inactive";
    EXPECT_NE(m_round->PickHintItem(false), nullptr);

    // Before the start the draw still returns an item, but the find itself is refused. A non-null
    // result therefore does not mean that something was found.
    std::shared_ptr<CHOItemBase> picked = m_round->FindRandomItem();
    ASSERT_NE(picked, nullptr) << "returned even though the round has not started";
    EXPECT_FALSE(picked->IsItemFound());

    m_round->StartHoGame();
    picked = m_round->FindRandomItem();
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->IsItemFound()) << "inactive items are found by the draw";
    // With two items the draw may take either one, so the expected remainder is worked out from
    // the result instead of being tied to a seed.
    std::shared_ptr<CHOItemBase> other = picked == a ? b : a;
    EXPECT_EQ(m_round->PickHintItem(false), other);
    EXPECT_EQ(m_round->FindRandomItem(), other);
    EXPECT_EQ(m_round->FindRandomItem(), nullptr) << "nothing left";
}

} // namespace
} // namespace HOTest
