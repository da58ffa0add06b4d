// The word list of a hidden-object inventory: the column layout as a table
// of cases, labels shared by items of one name with their counts and
// colours, deactivated items' labels, and labels reused and deleted from
// one update to the next.
#include "HOInventoryTestSupport.h"

#include "game/hiddenobject/HOStdEffects.h"
#include "gui/widgets/Label.h"

namespace HOTest {
namespace {

using HOStdEffectsTest = HOInventoryFixture;

TEST_F(HOStdEffectsTest, LabelsAreLaidOutInTheFirstColumnCountThatFitsRoundedHalfUp) {
    struct SCase {
        const char* what;
        std::vector<float> widths;
        float areaWidth, areaHeight;
        uint32_t maxColumns;
        bool centre;
        // False also means the positions list is empty and every label must stay where the test
        // put it.
        bool fits;
        // Positions (and widths when centred) in list order.
        std::vector<vec2> positions;
        // Checked only when not empty. A centred label takes the widest width of its column: 120
        // and 100 share the first column, so both show 120, while 80 and 60 share the second and
        // show 80.
        std::vector<float> shownWidths;
    };
    // Rows step by 26: a 20 high label and a gap of 6. Seven rows take 176 of 200, so the first
    // starts at 24 / 2 = 12. In the 81 high area three rows take 72, and the spare 9 / 2 = 4.5
    // rounds up to 5. Each of the three columns there has 500 / 3 of the width, which leaves 33.3
    // on both sides of a 100 wide label: x is 33, 200 and 366.7, rounded to 367.
    const std::vector<float> seven(7, 100.0f);
    // clang-format off
    const std::vector<SCase> cases = {
        {"seven rows fit: one column", seven, 500, 200, 3, false, true,
         {{200, 12}, {200, 38}, {200, 64}, {200, 90}, {200, 116}, {200, 142}, {200, 168}}, {}},
        {"three rows fit, four do not: columns of 3, 3 and 1", seven, 500, 81, 3, false, true,
         {{33, 5}, {33, 31}, {33, 57}, {200, 5}, {200, 31}, {200, 57}, {367, 5}}, {}},
        {"no column allowed: the labels stay", seven, 500, 200, 0, false, false, {}, {}},
        {"centred labels take the column width", {120, 80, 100, 60}, 400, 100, 100, true, true,
         {{50, 27}, {270, 27}, {50, 53}, {270, 53}}, {120, 80, 120, 80}},
        {"labels without width (no font) still find columns", {0, 0, 0}, 300, 100, 100, false, true,
         {{50, 40}, {150, 40}, {250, 40}}, {}},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<CLabel>> labels;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            auto label = Make<CLabel>("CLabel", "L" + std::to_string(i));
            label->SetVerticalAlign(AlignTop);
            label->SetWidth(c.widths[i]);
            label->SetHeight(20.0f);
            // No case expects this position, so a label the layout never moved can be told from a
            // placed one.
            label->SetPosition(vec2{-1.0f, -1.0f});
            labels.push_back(label);
        }
        SHOLabelLayout layout;
        layout.areaWidth = c.areaWidth;
        layout.areaHeight = c.areaHeight;
        layout.maxColumns = c.maxColumns;
        layout.centre = c.centre;
        EXPECT_EQ(CHOStdEffects::LayoutLabels(labels, layout), c.fits);
        for (size_t i = 0; i < labels.size(); ++i) {
            // The condition also keeps the empty positions list of a case that does not fit from
            // being indexed.
            const vec2 expected = c.fits ? c.positions[i] : vec2{-1.0f, -1.0f};
            EXPECT_EQ(labels[i]->GetPosition(), expected) << "label " << i;
            if (!c.shownWidths.empty()) {
                EXPECT_EQ(labels[i]->GetWidth(), c.shownWidths[i]) << "label " << i;
                EXPECT_EQ(labels[i]->GetHorizontalAlign(), 2);
            }
        }
        // The names L0, L1 and so on start again in each case, so these labels leave the shared
        // hierarchy first.
        for (const auto& label : labels)
            m_hierarchy->DeleteObject(label);
    }
}

TEST_F(HOStdEffectsTest, ItemsOfOneNameShareALabelWithTheirCountsAndItsFoundColourWhenAllAreIn) {
    m_inventory->m_notFoundColor = color{1, 1, 1, 1};
    m_inventory->m_foundColor = color{0.5f, 0.5f, 0.5f, 1};
    // The item's own name stands before "=", the name shown in the list after it. Three items thus
    // share "Shell", while "Star" is alone and its caption carries no count.
    auto round = NewRound("Shells", {"Shell1=Shell", "Shell2=Shell", "Shell3=Shell", "Star"});
    // The list's labels, in the container's order: caption and colour.
    const auto listed = [&]() {
        std::vector<std::pair<std::string, color>> shown;
        for (int i = 0; i < m_inventory->GetChildCount(); ++i)
            if (auto label = SceneCast<CLabel>(m_inventory->GetChild(i)))
                shown.emplace_back(label->GetCaption(), label->GetColor());
        return shown;
    };
    using Shown = std::vector<std::pair<std::string, color>>;
    const color white{1, 1, 1, 1};
    const color grey{0.5f, 0.5f, 0.5f, 1};
    round->StartHoGame();
    ASSERT_EQ(m_inventory->GetCurrentRound(), round);
    EXPECT_EQ(listed(), (Shown{{"Shell 0/3", white}, {"Star", white}}));
    const auto labels = [&]() {
        std::vector<std::shared_ptr<CLabel>> found;
        for (int i = 0; i < m_inventory->GetChildCount(); ++i)
            if (auto label = SceneCast<CLabel>(m_inventory->GetChild(i)))
                found.push_back(label);
        return found;
    };
    // Holding these pointers keeps the first labels alive, so a new label cannot take a freed
    // one's address and pass the last comparison by chance.
    const std::vector<std::shared_ptr<CLabel>> first = labels();
    ASSERT_EQ(first.size(), 2u);
    // The second shell links to the label that the first one also uses.
    EXPECT_EQ(SceneCast<CHOItem>(Item(round, "Shell2"))->GetLinkedObject(), first[0]);

    Item(round, "Shell1")->PickItem();
    EXPECT_EQ(listed(), (Shown{{"Shell 1/3", white}, {"Star", white}})) << "the name waits for its twins";
    Item(round, "Star")->PickItem();
    EXPECT_EQ(listed(), (Shown{{"Shell 1/3", white}, {"Star", grey}}));
    Item(round, "Shell2")->PickItem();
    Item(round, "Shell3")->PickItem();
    EXPECT_EQ(listed(), (Shown{{"Shell 3/3", grey}, {"Star", grey}}));
    // The same label objects served every update.
    EXPECT_EQ(labels(), first);
}

TEST_F(HOStdEffectsTest, ADeactivatedItemsLabelShowsTheEndOfItsScenarioAndSurplusLabelsGo) {
    // The deactivated label's scenario shrinks its label.
    auto shrink = Make<CScenario>("CScenario", "Shrink");
    auto track = Make<CTrack>("CTrack", "Scale", shrink);
    track->SetProperty("Scale", "");
    for (float time : {0.0f, 0.5f}) {
        // The name comes from tenths of a second: K0 holds full scale at 0 s, K5 half scale at 0.5
        // s.
        auto key = Make<CKeyVec2>("CKeyVec2", "K" + std::to_string(static_cast<int>(time * 10)), track);
        key->SetTime(time);
        key->SetValue(time == 0.0f ? vec2{1, 1} : vec2{0.5f, 0.5f});
    }
    shrink->UpdateDuration();
    m_inventory->m_itemDeactivatedScenario = shrink;
    m_round->StartHoGame();
    std::shared_ptr<CHOItem> key = SceneCast<CHOItem>(Item(m_round, "Key"));
    // No frame is updated between this call and the scale check, so the label must reach 0.5
    // without any time passing.
    key->Deactivate();
    auto label = SceneCast<CLabel>(key->GetLinkedObject());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetScale(), (vec2{0.5f, 0.5f})) << "at its end at once";
    EXPECT_EQ(label->GetColor(), m_inventory->m_notFoundColor);

    // A shorter list keeps the first labels and deletes the others.
    std::vector<std::shared_ptr<CLabel>> before;
    for (int i = 0; i < m_inventory->GetChildCount(); ++i)
        if (auto shown = SceneCast<CLabel>(m_inventory->GetChild(i)))
            before.push_back(shown);
    ASSERT_EQ(before.size(), 3u);
    std::weak_ptr<CLabel> gone = before[2];
    // Drops the test's own references to the second and third labels; otherwise the weak pointer
    // could never expire.
    before.resize(1);
    const std::vector<std::weak_ptr<CHOItemBase>> one = {Item(m_round, "Map")};
    m_inventory->GetEffects()->UpdateItemList(one, nullptr, m_inventory->GetLabelSettings(), std::string());
    EXPECT_EQ(before[0]->GetCaption(), "Map");
    // Either outcome counts as deleted: the label is destroyed, or something still holds it but it
    // is detached.
    EXPECT_TRUE(gone.expired() || gone.lock()->IsDetached());
}

} // namespace
} // namespace HOTest
