// Frog pictures in a real hierarchy with a frog inventory: a picture of
// three pieces found one by one (its pieces fading out or flying in, its
// completed image playing its scenario or fading in), list updates that no
// find caused, the row layout, an inactive found piece, the pictures going
// home and hiding when a round ends, rounds whose data cannot report finds,
// the after-load step of a picture and the widget fades.
#include "HOInventoryTestSupport.h"

#include "game/hiddenobject/FrogElement.h"
#include "game/hiddenobject/FrogItem.h"
#include "game/hiddenobject/HOFrogEffects.h"

#include <algorithm>

namespace HOTest {
namespace {

class HOFrogEffectsTest : public HOInventoryFixture {
public:
    // Replaces the word-list round with a frog inventory. Its flag and labels area are set before
    // OnLoaded, so that the after-load step finds them in place.
    void SetUp() override {
        HOInventoryFixture::SetUp();
        // The word-list round of the fixture would start in the frames.
        m_hierarchy->DeleteObject(m_round);
        m_round.reset();
        m_frog = Make<CHOInventory>("CHOInventory", "FrogInventory");
        Set(m_frog, "Frog Inventory", "1");
        m_area = Make<CPanel>("CPanel", "LabelsArea", m_frog);
        m_area->SetWidth(1000.0f);
        m_area->SetHeight(100.0f);
        m_frog->m_labelsArea = m_area;
        m_frog->OnLoaded();
        m_scene = Make<CHierarchyObject2D>("CHierarchyObject2D", "Scene");
        // The scene is moved off the origin so that local and world positions differ, and a mix-up
        // of the two shows in the position checks.
        m_scene->SetPosition(vec2{10.0f, 20.0f});
        TakeJournal();
    }
    // Usable once SetUp has run. The cast gives null if the inventory has effects of another
    // class, so the frog flag is a precondition.
    CHOFrogEffects& Effects() { return *std::dynamic_pointer_cast<CHOFrogEffects>(m_frog->GetEffects()); }

    // A picture in the scene with one image per piece (20 px apart), with
    // a "Completed image" unless told otherwise.
    std::shared_ptr<CFrogElement> NewPicture(const std::string& name, int pieces, bool completedImage = true) {
        auto element = Make<CFrogElement>("CFrogElement", name, m_scene);
        element->SetWidth(200.0f);
        element->SetHeight(40.0f);
        if (completedImage) {
            auto completed = Make<CPanel>("CPanel", name + "Done", element);
            // A piece that flies ends at this point, which the first test compares with.
            completed->SetPosition(vec2{100.0f, 10.0f});
            element->m_completedImage = completed;
        }
        for (int i = 0; i < pieces; ++i) {
            auto image = Make<CPanel>("CPanel", name + "Image" + std::to_string(i), element);
            // Piece i stands at x = 20 * i, so the third starts at (40, 0), away from the
            // completed image at (100, 10).
            image->SetPosition(vec2{20.0f * static_cast<float>(i), 0.0f});
        }
        // Runs last, when the children and the completed image are in place, because this step
        // hides both the picture and that image.
        element->OnLoaded();
        return element;
    }
    // A frog round whose pieces are the images of the pictures, in order.
    std::shared_ptr<CHOInstance> NewFrogRound(const std::vector<std::shared_ptr<CFrogElement>>& pictures,
                                              int lonePieces = 0) {
        auto round = Make<CHOInstance>("CHOInstance", "FrogRound");
        Set(round, "FROG Instance", "1");
        // The number runs on across the pictures. With a picture of one piece followed by one of
        // two, Piece0 belongs to the first, Piece1 and Piece2 to the second.
        int count = 0;
        const auto addPiece = [&](const std::shared_ptr<CHierarchyObject>& image) {
            auto piece = Make<CFrogItem>("CFrogItem", "Piece" + std::to_string(count++), round);
            // A lone piece keeps an empty image reference and so belongs to no picture.
            if (image)
                Set(piece, "Frog element image", GuidToString(image->GetId()));
            piece->OnLoaded();
        };
        // Stops at the first number without an image, so the images must be numbered from 0
        // without gaps. A picture without images adds no piece.
        for (const auto& picture : pictures)
            for (int i = 0; picture->FindChild(picture->GetName() + "Image" + std::to_string(i)); ++i)
                addPiece(Image(picture, i));
        for (int i = 0; i < lonePieces; ++i)
            addPiece(nullptr);
        // All pieces are required, so the round can finish only with its last find. The count and
        // the linking come after the loops because they need the complete set.
        Set(round, "HO Required Items count", std::to_string(count));
        round->LinkItems();
        return round;
    }
    std::shared_ptr<CFrogItem> Piece(const std::shared_ptr<CHOInstance>& round, int index) {
        return SceneCast<CFrogItem>(round->FindChild("Piece" + std::to_string(index)));
    }
    std::shared_ptr<CPanel> Image(const std::shared_ptr<CFrogElement>& picture, int index) {
        return SceneCast<CPanel>(picture->FindChild(picture->GetName() + "Image" + std::to_string(index)));
    }
    // Matches the full journal text, name included, so it counts only the ends of rounds called
    // "FrogRound", as NewFrogRound names them.
    int Finishes(const Strings& journal) {
        return static_cast<int>(std::count(journal.begin(), journal.end(), "Finish HiddenObject FrogRound"));
    }

    // The inventory under test, separate from the one of the base fixture.
    std::shared_ptr<CHOInventory> m_frog;
    // Takes the pictures as children while their round runs. It is 1000 by 100 px, the numbers the
    // row positions are worked out from.
    std::shared_ptr<CPanel> m_area;
    // The parent the pictures are made under and return to when their round ends or is left.
    std::shared_ptr<CHierarchyObject2D> m_scene;
};

TEST_F(HOFrogEffectsTest, APictureOfThreePiecesReportsEachFindOnceAndCompletesWithItsLastPiece) {
    struct SCase {
        const char* what;
        bool flyScenario;
        bool completedScenario;
        // Seconds after the last find until it is counted.
        float countedAfter;
    };
    const std::vector<SCase> cases = {
        {"pieces fade out, the picture plays its scenario", false, true, 1.0f},
        {"pieces fly in, the picture plays its scenario", true, true, 1.0f},
        {"pieces fade out, the picture fades in", false, false, 1.5f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_frog->m_invItemFoundScenario = NewFlight("PieceFound");
        // Null chooses the other way to complete a picture: its image fades in, which takes 1.5
        // seconds instead of 1.
        m_frog->m_frogCompletedScenario = c.completedScenario ? NewFlight("PictureDone", "Scale") : nullptr;
        m_frog->m_frogItemFlyScenario = c.flyScenario ? NewFlight("PieceFly") : nullptr;
        auto picture = NewPicture("Picture", 3);
        auto done = picture->m_completedImage.lock();
        auto round = NewFrogRound({picture});
        EXPECT_FALSE(picture->IsVisibleFlagSet()) << "hidden until its round";
        round->StartHoGame();
        ASSERT_EQ(m_frog->GetCurrentRound(), round);
        EXPECT_EQ(picture->GetParent(), m_area);
        EXPECT_FALSE(done->IsVisibleFlagSet());
        // Drops the entries of the start, so that the journal read at the end covers the finds
        // alone.
        TakeJournal();

        for (int i = 0; i < 2; ++i) {
            Piece(round, i)->PickItem();
            EXPECT_EQ(round->m_foundItems, i) << "waits for the piece's scenario";
            // Five frames of 0.25 seconds make 1.25, enough for the one-second effect of a piece
            // to end and report.
            Frames(5);
            EXPECT_EQ(round->m_foundItems, i + 1);
            EXPECT_FALSE(done->IsVisibleFlagSet());
        }
        const vec2 startOfLast = Image(picture, 2)->GetPosition();
        Piece(round, 2)->PickItem();
        // The completed image appears with the pick of the last piece, but the find is not counted
        // until the effects have run, so the count stays at 2.
        EXPECT_TRUE(done->IsVisibleFlagSet());
        EXPECT_EQ(round->m_foundItems, 2);
        // Half a second in, both the flight and the fade are under way, so position and alpha lie
        // between their start and end values.
        Frames(2);
        if (c.flyScenario) {
            EXPECT_NE(Image(picture, 2)->GetPosition(), startOfLast) << "on its way";
            EXPECT_TRUE(Image(picture, 2)->IsVisibleFlagSet());
        } else {
            const float alpha = Image(picture, 2)->GetColor().a;
            EXPECT_GT(alpha, 0.0f);
            EXPECT_LT(alpha, 1.0f);
        }
        if (!c.completedScenario) {
            EXPECT_LT(done->GetColor().a, 1.0f) << "fading in from transparent";
        }
        // Two frames have already run, so this leads to one frame past the stated time. For 1.0 it
        // runs 3 more, 5 in all or 1.25 seconds; for 1.5 it runs 5 more, 7 in all or 1.75 seconds.
        Frames(static_cast<int>(c.countedAfter / 0.25f) - 1);
        EXPECT_EQ(round->m_foundItems, 3);
        // Two more seconds give a second report from the piece or the picture time to show up.
        Frames(8);
        EXPECT_EQ(round->m_foundItems, 3) << "counted once";
        EXPECT_EQ(Finishes(TakeJournal()), 1);
        if (c.flyScenario) {
            EXPECT_EQ(Image(picture, 2)->GetPosition(), (vec2{100.0f, 10.0f})) << "into the picture";
        } else {
            EXPECT_FALSE(Image(picture, 2)->IsVisibleFlagSet()) << "faded out";
        }
        EXPECT_EQ(done->GetColor().a, 1.0f);
        // The round's end sends the picture home and clears its flag.
        EXPECT_EQ(picture->GetParent(), m_scene);
        EXPECT_FALSE(picture->IsVisibleFlagSet());
        // The next case uses the same object names, so both are removed before it begins.
        m_hierarchy->DeleteObject(round);
        m_hierarchy->DeleteObject(picture);
    }
}

// No scenario is set at first, so pieces and pictures fade, and a fade can be caught halfway by an
// update.
TEST_F(HOFrogEffectsTest, AnUpdateNoFindCausedCompletesPicturesAtOnceWithoutReportingAgain) {
    auto single = NewPicture("Single", 1);
    auto pair = NewPicture("Pair", 2);
    auto round = NewFrogRound({single, pair});
    round->StartHoGame();
    Piece(round, 0)->PickItem();
    auto done = single->m_completedImage.lock();
    EXPECT_EQ(round->m_foundItems, 0) << "its picture fades in";
    // Half a second of the 1.5 second fade has passed, so the find is still pending when the list
    // is redrawn.
    Frames(2);
    ASSERT_LT(done->GetColor().a, 1.0f);
    ASSERT_GT(Image(single, 0)->GetColor().a, 0.0f);

    // A piece of the other picture is deactivated: the list is redrawn, the
    // running fades end at once and report the pending find.
    Piece(round, 1)->Deactivate();
    EXPECT_EQ(round->m_foundItems, 1);
    EXPECT_EQ(done->GetColor().a, 1.0f);
    EXPECT_TRUE(done->IsVisibleFlagSet());
    EXPECT_FALSE(Image(single, 0)->IsVisibleFlagSet()) << "its fade took no time";
    // Deactivating a piece does not count as finding it, so the second picture stays incomplete.
    EXPECT_FALSE(pair->m_completedImage.lock()->IsVisibleFlagSet());
    m_frog->RefreshItemList();
    Frames(10);
    EXPECT_EQ(round->m_foundItems, 1) << "no update reports the find again";

    // A complete picture's scenario jumps to its end in such an update.
    auto grow = NewFlight("Grow", "Scale");
    // The second key of the scale track is the end of the scenario. A value of 2 makes the jump
    // visible, since no frame runs between the refresh and the check.
    SceneCast<CKeyVec2>(grow->GetTrack(0)->GetChild(1))->SetValue(vec2{2.0f, 2.0f});
    m_frog->m_frogCompletedScenario = grow;
    m_frog->RefreshItemList();
    EXPECT_EQ(done->GetScale(), (vec2{2.0f, 2.0f}));
    Frames(10);
    EXPECT_EQ(round->m_foundItems, 1);
}

TEST_F(HOFrogEffectsTest, PicturesStandInOneRowCentredInTheLabelsArea) {
    struct SCase {
        const char* what;
        std::vector<float> widths;
        float spacing;
        vec2 elementPivot, areaPivot;
        std::vector<vec2> positions;
    };
    // The gap is the larger of the free space per picture and the spacing times the width. Two of
    // 200 px leave 600, so 300 each against 100: the row starts at 150 and the second stands at
    // 150 + 200 + 300 = 650. Two of 400 px leave 100 each against 200, and the row fills all 1000
    // px from 0. The height gives (100 - 40) / 2 = 30. Pivots add the element's less the area's:
    // 10 - 4 = 6 and 5 - 2 = 3.
    const std::vector<SCase> cases = {
        {"two of 200 px: the free space wins", {200, 200}, 0.5f, {}, {}, {{150, 30}, {650, 30}}},
        {"wide pictures: the spacing wins", {400, 400}, 0.5f, {}, {}, {{0, 30}, {600, 30}}},
        {"pivots shift the places", {200, 200}, 0.5f, {10, 5}, {4, 2}, {{156, 33}, {656, 33}}},
        {"one picture", {300}, 0.5f, {}, {}, {{350, 30}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_frog->m_itemNameSpacing = c.spacing;
        m_area->SetPivot(c.areaPivot);
        std::vector<std::shared_ptr<CFrogElement>> elements;
        for (float width : c.widths) {
            // The layout needs only the pictures' sizes, so they are made without pieces or a
            // completed image, and no round is started.
            auto element = NewPicture("Row" + std::to_string(elements.size()), 0, false);
            element->SetWidth(width);
            element->SetPivot(c.elementPivot);
            elements.push_back(element);
        }
        Effects().LayoutFrogElements(elements);
        for (size_t i = 0; i < elements.size(); ++i) {
            EXPECT_EQ(elements[i]->GetParent(), m_area);
            EXPECT_EQ(elements[i]->GetPosition(), c.positions[i]) << i;
        }
        for (const auto& element : elements)
            m_hierarchy->DeleteObject(element);
    }
    // The last case left its pivot in the area; it is cleared before the part that follows.
    m_area->SetPivot(vec2{});

    // Without a "Labels area" the pictures stay where they are.
    m_frog->m_labelsArea = reference_ptr<CHierarchyObject2D>();
    auto element = NewPicture("Stay", 0, false);
    element->SetPosition(vec2{7.0f, 8.0f});
    Effects().LayoutFrogElements({element});
    EXPECT_EQ(element->GetParent(), m_scene);
    EXPECT_EQ(element->GetPosition(), (vec2{7.0f, 8.0f}));
}

TEST_F(HOFrogEffectsTest, AnInactiveFoundPieceShowsItsDeactivatedScenarioWhileItsPictureIsIncomplete) {
    auto shrink = NewFlight("Shrink", "Scale");
    SceneCast<CKeyVec2>(shrink->GetTrack(0)->GetChild(1))->SetValue(vec2{0.5f, 0.5f});
    m_frog->m_itemDeactivatedScenario = shrink;
    auto picture = NewPicture("Picture", 2);
    auto round = NewFrogRound({picture});
    round->StartHoGame();
    std::shared_ptr<CFrogItem> piece = Piece(round, 0);
    // The state is written straight into the bits: no longer active, but found and in the
    // inventory. Without PickItem no find effect runs, so what the refresh shows comes from the
    // state alone.
    piece->SetCustomWord((piece->GetCustomWord() & ~CHOItemBase::kItemActiveBit) | CHOItemBase::kItemFoundBit |
                         CHOItemBase::kItemInInventoryBit);
    m_frog->RefreshItemList();
    // No frames run after the refresh, so the scenario must have been applied at its end value at
    // once.
    EXPECT_EQ(Image(picture, 0)->GetScale(), (vec2{0.5f, 0.5f}));
    EXPECT_EQ(Image(picture, 1)->GetScale(), (vec2{1.0f, 1.0f})) << "the active one";
}

TEST_F(HOFrogEffectsTest, ARoundLeftEarlySendsItsPicturesHome) {
    auto picture = NewPicture("Picture", 2);
    picture->SetPosition(vec2{5.0f, 6.0f});
    auto round = NewFrogRound({picture});
    round->StartHoGame();
    ASSERT_EQ(picture->GetParent(), m_area);
    // By the row rule a single picture of 200 px stands at (400, 30), well away from the (5, 6) it
    // had in the scene.
    const vec2 inRow = picture->GetPosition();
    m_frog->LeaveRound();
    EXPECT_EQ(picture->GetParent(), m_scene);
    // Only the parent changes back. The local position keeps its numbers: it is neither converted
    // to the same place on the screen nor reset to the one before the round.
    EXPECT_EQ(picture->GetPosition(), inRow) << "its place in the row, not on the screen";
}

// Each case lacks something that would normally report the end of a find. The count must still
// rise by exactly one per pick, or the round would never finish or finish too early.
TEST_F(HOFrogEffectsTest, EveryFindCountsOnceWhenTheDataCannotReportIt) {
    struct SCase {
        const char* what;
        bool scenarios;
        bool completedImage;
        int lonePieces;
    };
    const std::vector<SCase> cases = {
        {"no scenario, no picture", false, false, 0},
        {"a picture without scenarios fades in", false, true, 0},
        {"pieces without pictures", false, false, 2},
        {"scenarios, pictures without completed images", true, false, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_frog->m_invItemFoundScenario = c.scenarios ? NewFlight("PieceFound") : nullptr;
        m_frog->m_frogCompletedScenario = c.scenarios ? NewFlight("PictureDone", "Scale") : nullptr;
        auto picture = NewPicture("Picture", 2, c.completedImage);
        auto round = NewFrogRound({picture}, c.lonePieces);
        round->StartHoGame();
        TakeJournal();
        // The picture always brings two pieces, and the lone ones come on top: the third case has
        // 2 + 2 = 4 finds.
        const int count = 2 + c.lonePieces;
        for (int i = 0; i < count; ++i) {
            Piece(round, i)->PickItem();
            // Two seconds per find outlast the longest effect here, the 1.5 second fade, so a late
            // or double report falls into the check of the same find.
            Frames(8);
            EXPECT_EQ(round->m_foundItems, i + 1) << "find " << i;
        }
        EXPECT_EQ(Finishes(TakeJournal()), 1);
        EXPECT_EQ(m_frog->GetCurrentRound(), nullptr);
        m_hierarchy->DeleteObject(round);
        m_hierarchy->DeleteObject(picture);
    }
}

TEST_F(HOFrogEffectsTest, APictureHidesAfterLoadingExceptInAnEditorHierarchyAndForgetsItsPiecesWhenDetached) {
    auto picture = NewPicture("Picture", 1);
    EXPECT_FALSE(picture->IsVisibleFlagSet());
    EXPECT_FALSE(picture->m_completedImage.lock()->IsVisibleFlagSet());
    auto round = NewFrogRound({picture});
    // Building the round is what makes the piece known to its picture.
    EXPECT_EQ(picture->GetFrogItems().size(), 1u);
    m_hierarchy->DeleteObject(picture);
    // The local pointer keeps the deleted picture alive, so its list can still be read and must be
    // empty.
    EXPECT_TRUE(picture->GetFrogItems().empty());

    auto editor = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
    editor->CreateNamedObject("Editor", "CHierarchyRoot", nullptr);
    m_hierarchies.push_back(editor);
    // Built by hand because NewPicture places its pictures in the scene of the ordinary hierarchy.
    // The same after-load step runs, and here it must leave both objects visible.
    auto shown = Make<CFrogElement>("CFrogElement", "Shown", nullptr, editor);
    auto done = Make<CPanel>("CPanel", "Done", shown, editor);
    shown->m_completedImage = done;
    shown->OnLoaded();
    EXPECT_TRUE(shown->IsVisibleFlagSet());
    EXPECT_TRUE(done->IsVisibleFlagSet());
}

TEST_F(HOFrogEffectsTest, AWidgetFadeReportsItsEndToTheInventoryOnce) {
    // The name of the inventory method that a fade calls at its end. Each call counts one find,
    // which makes the count a measure of the reports.
    const std::string counted = "InventoryEffectsOnItemFoundFinished";
    // With three pieces required, the two reports of this test do not finish the round.
    auto picture = NewPicture("Picture", 3);
    auto round = NewFrogRound({picture});
    round->StartHoGame();
    auto panel = Make<CPanel>("CPanel", "Faded");
    panel->SetVisible(false);
    // The return value tells whether the end will be reported, not whether anything fades. It is
    // false without a widget or a method, and true even for a fade of no time that has a method.
    EXPECT_FALSE(Effects().FadeWidget(nullptr, true, 1.0f, counted));
    EXPECT_TRUE(Effects().FadeWidget(panel, true, 1.0f, counted));
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetColor().a, 0.0f) << "from transparent";
    Frames(2);
    EXPECT_EQ(round->m_foundItems, 0);
    // Together with the two frames before, this makes 1.25 seconds, just past the one-second fade.
    Frames(3);
    EXPECT_EQ(round->m_foundItems, 1);
    EXPECT_EQ(panel->GetColor().a, 1.0f);
    // Later fades without a method do not call the earlier one.
    EXPECT_FALSE(Effects().FadeWidget(panel, false, 0.0f, std::string()));
    EXPECT_FALSE(panel->IsVisibleFlagSet()) << "a fade of no time ends at once";
    EXPECT_FALSE(Effects().FadeWidget(panel, true, 0.0f, std::string()));
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_EQ(round->m_foundItems, 1);
    // A fade out reports by its own event.
    EXPECT_TRUE(Effects().FadeWidget(panel, false, 0.0f, counted));
    EXPECT_EQ(round->m_foundItems, 2);
}

} // namespace
} // namespace HOTest
