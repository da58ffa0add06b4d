// The Harbour's close-ups as a player meets them, walked by pointer: the
// harbour master's note says where the way begins, and a click beside a
// pop-up or a close-up closes it as well as the ways on it do.
#include "DemoWalkSupport.h"

#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "gui/widgets/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace DemoHarbourCloseUpsWalkTest_ {

using namespace DemoWalk;

class DemoHarbourCloseUpsTest : public DemoSwitchingTest {
protected:
    void Frames(int count) { RoadFrames(*m_project, count); }
    // The HUD's zoom scene.
    std::shared_ptr<CZoomScene> Zoom() {
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        return hud ? SceneCast<CZoomScene>(hud->FindChild("Zoom")) : nullptr;
    }
    // A click at the point through the input, then the frames of the zoom
    // scene's transition.
    void ClickAndSettle(CNewInput& input, const vec2& at) {
        RoadClick(*m_project, input, at);
        std::shared_ptr<CZoomScene> zoom = Zoom();
        for (int frame = 0; frame < 120 && zoom && zoom->IsInTransition(); ++frame)
            Frames(1);
        Frames(2);
    }
    // The name of the zoom scene's open content; empty when none is open.
    std::string OpenContent() {
        auto open = SceneCast<CZoomContent>(IZoomScene::GetOpenContent());
        return CZoomScene::IsZoomOpen() && open ? open->GetName() : std::string();
    }
    std::string Read(const char* key) { return GetEngineRoot()->GetLocaleSystem()->TranslateText(key); }
};

// The note's pop-up shows the harbour master's words, within the note; a
// click on the dimmed screen beside it closes it, as a click on it does.
// Beside the drawer's close-up a click closes it too, while a click on the
// photo inside the drawer still opens the photo, which then closes first.
TEST_F(DemoHarbourCloseUpsTest, TheNoteShowsItsWordsAndAClickBesideAPopUpOrCloseUpClosesIt) {
    UseTheGameTexts();
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project));
    CNewInput& input = *road.input;
    std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->FindObject("Scene");
    auto noteSwitcher = SceneCast<CWidget>(scene->FindChild("NoteSwitcher"));
    auto drawerSwitcher = SceneCast<CWidget>(scene->FindChild("DrawerSwitcher"));
    ASSERT_TRUE(noteSwitcher && drawerSwitcher && Zoom());
    const vec2 beside{100.0f, 120.0f};

    for (bool clickBeside : {false, true}) {
        SCOPED_TRACE(clickBeside ? "closed beside it" : "closed on it");
        ClickAndSettle(input, MiddleOf(*noteSwitcher));
        ASSERT_EQ(OpenContent(), "Note");
        auto note = SceneCast<CZoomContent>(IZoomScene::GetOpenContent());
        ASSERT_NE(note, nullptr);
        auto words = SceneCast<CLabel>(note->FindChild("Text"));
        ASSERT_NE(words, nullptr) << "the note shows no words";
        EXPECT_TRUE(words->IsVisibleInHierarchy());
        const std::string text = Read(words->GetCaption().c_str());
        EXPECT_NE(text, words->GetCaption()) << "a text of the game's";
        EXPECT_NE(text.find("key"), std::string::npos) << text;
        EXPECT_NE(text.find("crowbar"), std::string::npos) << text;
        const vec2 corner = words->GetWorldPosition(), noteCorner = note->GetWorldPosition();
        EXPECT_GE(corner.x, noteCorner.x);
        EXPECT_GE(corner.y, noteCorner.y);
        EXPECT_LE(corner.x + words->GetWidth(), noteCorner.x + note->GetWidth());
        EXPECT_LE(corner.y + words->GetHeight(), noteCorner.y + note->GetHeight());
        ClickAndSettle(input, clickBeside ? beside : MiddleOf(*note));
        EXPECT_EQ(OpenContent(), "");
        EXPECT_FALSE(Zoom()->IsVisibleFlagSet());
        input.GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        Frames(30);
    }

    ClickAndSettle(input, MiddleOf(*drawerSwitcher));
    ASSERT_EQ(OpenContent(), "Drawer");
    auto drawer = SceneCast<CZoomContent>(IZoomScene::GetOpenContent());
    ASSERT_NE(drawer, nullptr);
    auto photoSwitcher = SceneCast<CWidget>(drawer->FindChild("PhotoSwitcher"));
    ASSERT_NE(photoSwitcher, nullptr);
    ClickAndSettle(input, MiddleOf(*photoSwitcher));
    EXPECT_EQ(OpenContent(), "Photo") << "a click on the drawer's photo opens it";
    ClickAndSettle(input, beside);
    EXPECT_EQ(OpenContent(), "Drawer") << "the photo closes first";
    ClickAndSettle(input, beside);
    EXPECT_EQ(OpenContent(), "");
    EXPECT_FALSE(Zoom()->IsVisibleFlagSet());
}

} // namespace DemoHarbourCloseUpsWalkTest_
} // namespace Orvex
