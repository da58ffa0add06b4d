// The grabbed-item icon and the item logic settings in real hierarchies:
// touch input through the engine's input service, the current instances,
// the icon's picture, events and following, and the after-load state.
#include "InventoryTestSupport.h"

#include "core/rtti/ShutdownCallbacks.h"
#include "game/inventory/GrabbedItemIcon.h"
#include "game/inventory/ItemLogicSettings.h"
#include "gui/widgets/Panel.h"

namespace InventoryTest {
namespace {

using Journal = std::vector<std::string>;

// A scene with an icon (its "Icon" panel and one journal action per event)
// and a settings object whose switch is on.
const char* const kScene = R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="71:1:1:1:1:1:1:1:1:1:1" NAME="Scene">
    <OBJECT CLASSNAME="CGrabbedItemIcon" GUID="71:1:1:1:1:1:1:1:1:1:2" NAME="Grabbed">
      <OBJECT CLASSNAME="CPanel" GUID="71:1:1:1:1:1:1:1:1:1:3" NAME="Icon"/>
      <OBJECT CLASSNAME="TJournalAction" GUID="71:1:1:1:1:1:1:1:1:1:4" NAME="OnShowIcon_Shown"/>
      <OBJECT CLASSNAME="TJournalAction" GUID="71:1:1:1:1:1:1:1:1:1:5" NAME="OnHideIcon_Hidden"/>
    </OBJECT>
    <OBJECT CLASSNAME="CHierarchyObject2D" GUID="71:1:1:1:1:1:1:1:1:1:6" NAME="Slot">
      <SCHEMA>
        <PROPERTY NAME="Position">120:640</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT CLASSNAME="CItemLogicSettings" GUID="71:1:1:1:1:1:1:1:1:1:7" NAME="Settings">
      <SCHEMA>
        <PROPERTY NAME="Drop Item On Wrong Move">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

class GrabbedIconTest : public InventoryFixture {
public:
    void Load(bool editor = false) {
        // The document's identifiers are free again once the scene is gone.
        if (scene)
            scene->Unload();
        scene = LoadDocument(kScene, editor);
        ASSERT_TRUE(scene->GetRoot());
        icon = std::dynamic_pointer_cast<CGrabbedItemIcon>(scene->GetRoot()->FindChild("Grabbed"));
        slot = std::dynamic_pointer_cast<CHierarchyObject2D>(scene->GetRoot()->FindChild("Slot"));
        ASSERT_TRUE(icon);
        ASSERT_TRUE(slot);
        picture = std::dynamic_pointer_cast<CPanel>(icon->FindChild("Icon"));
        ASSERT_TRUE(picture);
    }
    void Show() { icon->ShowIcon("items/key.png", vec2{48.0f, 32.0f}, vec2{1.5f, 1.5f}, slot); }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CGrabbedItemIcon> icon;
    std::shared_ptr<CHierarchyObject2D> slot;
    std::shared_ptr<CPanel> picture;
};

TEST_F(GrabbedIconTest, AfterLoadTheIconIsHiddenAndTakesNoInputOutsideTheEditor) {
    Load();
    EXPECT_EQ(CGrabbedItemIcon::GetInstance(), icon);
    EXPECT_FALSE(icon->IsVisibleFlagSet());
    EXPECT_TRUE(icon->IsNoInput());

    Load(true);
    EXPECT_EQ(CGrabbedItemIcon::GetInstance(), icon) << "the icon attached last is current";
    EXPECT_TRUE(icon->IsVisibleFlagSet());
    EXPECT_FALSE(icon->IsNoInput());
}

TEST_F(GrabbedIconTest, EngineTeardownForgetsTheCurrentIcon) {
    Load();
    ASSERT_EQ(CGrabbedItemIcon::GetInstance(), icon);
    // What the engine root runs when it goes, while the scene still lives.
    RunShutdownCallbacks();
    EXPECT_FALSE(CGrabbedItemIcon::GetInstance());
    EXPECT_TRUE(icon->IsAttached());
}

TEST_F(GrabbedIconTest, WithoutTouchInputTheIconStaysHidden) {
    Load();
    SetTouch(false);
    Show();
    EXPECT_FALSE(icon->IsVisibleFlagSet());
    EXPECT_TRUE(picture->GetTextureName().empty());
    EXPECT_FALSE(icon->GetFollowedObject());
    EXPECT_FALSE(CGrabbedItemIcon::IsInUse());
    icon->HideIcon();
    EXPECT_EQ(TJournalAction::Journal(), Journal{});
    // Touch that appears later makes the same calls work.
    SetTouch(true);
    Show();
    EXPECT_TRUE(icon->IsVisibleFlagSet());
}

TEST_F(GrabbedIconTest, ShowIconDressesThePictureAndFollowsTheObjectUntilHidden) {
    Load();
    SetTouch(true);
    picture->SetPosition(vec2{7.0f, 9.0f});
    Show();
    EXPECT_TRUE(icon->IsVisibleFlagSet());
    EXPECT_EQ(icon->GetScale(), (vec2{1.5f, 1.5f}));
    EXPECT_TRUE(picture->IsPivotInCenter());
    EXPECT_FLOAT_EQ(picture->GetWidth(), 48.0f);
    EXPECT_FLOAT_EQ(picture->GetHeight(), 32.0f);
    EXPECT_EQ(picture->GetTextureName(), "items/key.png");
    EXPECT_EQ(picture->GetPosition(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(TJournalAction::Journal(), Journal{"OnShowIcon_Shown"});
    EXPECT_TRUE(CGrabbedItemIcon::IsInUse());

    scene->GetRoot()->Update(0.1f);
    EXPECT_EQ(icon->GetWorldPosition(), (vec2{120.0f, 640.0f}));
    slot->SetPosition(vec2{200.0f, 600.0f});
    scene->GetRoot()->Update(0.1f);
    EXPECT_EQ(icon->GetWorldPosition(), (vec2{200.0f, 600.0f}));

    icon->HideIcon();
    EXPECT_FALSE(icon->IsVisibleFlagSet());
    EXPECT_TRUE(picture->GetTextureName().empty());
    EXPECT_EQ(TJournalAction::Journal(), (Journal{"OnShowIcon_Shown", "OnHideIcon_Hidden"}));
    EXPECT_FALSE(CGrabbedItemIcon::IsInUse());
    slot->SetPosition(vec2{0.0f, 0.0f});
    scene->GetRoot()->Update(0.1f);
    EXPECT_EQ(icon->GetWorldPosition(), (vec2{200.0f, 600.0f})) << "a hidden icon follows nothing";

    // Without an object to follow the icon stays where the grab put it; a
    // hidden ancestor keeps it out of use.
    icon->SetWorldPosition(vec2{30.0f, 40.0f});
    icon->ShowIcon("items/key.png", vec2{48.0f, 32.0f}, vec2{1.0f, 1.0f}, nullptr);
    scene->GetRoot()->Update(0.1f);
    EXPECT_EQ(icon->GetWorldPosition(), (vec2{30.0f, 40.0f}));
    EXPECT_TRUE(CGrabbedItemIcon::IsInUse());
    auto holder = MakeIn<CWidget>(*scene, "CWidget", "Holder");
    ASSERT_TRUE(scene->MoveObject(icon, holder, false));
    holder->SetVisible(false);
    EXPECT_FALSE(CGrabbedItemIcon::IsInUse());
}

TEST_F(GrabbedIconTest, OnlyTheCurrentIconReacts) {
    SetTouch(true);
    Load();
    std::shared_ptr<CGrabbedItemIcon> first = icon;
    auto second = Make<CGrabbedItemIcon>("CGrabbedItemIcon", "Second");
    EXPECT_EQ(CGrabbedItemIcon::GetInstance(), second);
    Show();
    EXPECT_FALSE(first->IsVisibleFlagSet());
    EXPECT_TRUE(picture->GetTextureName().empty());
    EXPECT_EQ(TJournalAction::Journal(), Journal{});

    // The current icon, without an "Icon" child, still shows and hides.
    second->SetVisible(false);
    second->ShowIcon("items/key.png", vec2{1.0f, 1.0f}, vec2{2.0f, 2.0f}, slot);
    EXPECT_TRUE(second->IsVisibleFlagSet());
    EXPECT_EQ(second->GetScale(), (vec2{2.0f, 2.0f}));
    second->HideIcon();
    EXPECT_FALSE(second->IsVisibleFlagSet());

    // Once the current icon is gone there is none, and nothing is in use.
    m_hierarchy->DeleteObject(second);
    second.reset();
    EXPECT_FALSE(CGrabbedItemIcon::GetInstance());
    EXPECT_FALSE(CGrabbedItemIcon::IsInUse());
}

TEST_F(GrabbedIconTest, ItemLogicSettingsStayCurrentUntilTheyDetach) {
    EXPECT_FALSE(CItemLogicSettings::GetDropItemOnWrongMove()) << "no settings read as off";
    Load();
    auto loaded = std::dynamic_pointer_cast<CItemLogicSettings>(scene->GetRoot()->FindChild("Settings"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(CItemLogicSettings::GetInstance(), loaded);
    EXPECT_TRUE(CItemLogicSettings::GetDropItemOnWrongMove());

    // Settings made at run time take over; detaching the older ones, which
    // are no longer current, keeps them.
    auto made = Make<CItemLogicSettings>("CItemLogicSettings", "Made");
    EXPECT_FALSE(made->m_dropItemOnWrongMove);
    EXPECT_EQ(CItemLogicSettings::GetInstance(), made);
    EXPECT_FALSE(CItemLogicSettings::GetDropItemOnWrongMove());
    scene->DeleteObject(loaded);
    EXPECT_EQ(CItemLogicSettings::GetInstance(), made);
    made->m_dropItemOnWrongMove = true;
    EXPECT_TRUE(CItemLogicSettings::GetDropItemOnWrongMove());

    m_hierarchy->DeleteObject(made);
    EXPECT_FALSE(CItemLogicSettings::GetInstance());
    EXPECT_FALSE(CItemLogicSettings::GetDropItemOnWrongMove());
}

} // namespace
} // namespace InventoryTest
