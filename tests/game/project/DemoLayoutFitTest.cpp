// The demo's screens as the player sees them, each laid out in the game's
// fonts and texts: the main menu, every location, mini-game and
// hidden-object scene of the game (each entered in turn, with its HUD), the
// two rounds also with their board in front, and the hint that shows beside
// the pointer over everything that takes it. On each of them no text runs
// out of its label, its button or the screen, no text or button covers
// another, no piece of the HUD covers the mini-game's board or what the
// player clicks, the hint hides no name, the item bar peeking at the foot
// covers nothing and raised covers no button of the scene, and names set
// side by side stand on one line.
#include "DemoWalkSupport.h"

#include "game/hints/HintCompass.h"
#include "game/project/ProjectCustomMap.h"
#include "game/project/ProjectParts.h"
#include "graphics/IGfxText2D.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/ImageButton.h"
#include "gui/widgets/Slider.h"
#include "input/Cursor.h"
#include "input/QuietCursorImpl.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameElement.h"
#include "minigames/framework/MinigameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Orvex {
namespace DemoLayoutFitTest_ {

using namespace DemoWalk;

// Pixels two boxes may share, or a box may stand out, before it counts:
// the rounding of whole-pixel placement and a pixel of a glyph box's edge.
constexpr float kSlack = 2.0f;

struct SBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool IsEmpty() const { return right - left <= 0.0f || bottom - top <= 0.0f; }
    void Join(const SBox& other) {
        if (other.IsEmpty())
            return;
        if (IsEmpty()) {
            *this = other;
            return;
        }
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
    // Both ways by more than the slack.
    bool Overlaps(const SBox& other) const {
        return std::min(right, other.right) - std::max(left, other.left) > kSlack &&
               std::min(bottom, other.bottom) - std::max(top, other.top) > kSlack;
    }
    bool Holds(const SBox& inner) const {
        return inner.left >= left - kSlack && inner.top >= top - kSlack && inner.right <= right + kSlack &&
               inner.bottom <= bottom + kSlack;
    }
};

std::ostream& operator<<(std::ostream& out, const SBox& box) {
    return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

// The world box of a part of the widget given in its own pixels from its
// top-left corner.
SBox WorldBox(CHierarchyObject2D& widget, float x, float y, float width, float height) {
    SBox box;
    bool first = true;
    for (const vec2& corner : {vec2{x, y}, vec2{x + width, y}, vec2{x, y + height}, vec2{x + width, y + height}}) {
        const vec2 world = widget.LocalToWorld(corner, true);
        if (first) {
            box = SBox{world.x, world.y, world.x, world.y};
            first = false;
            continue;
        }
        box.left = std::min(box.left, world.x);
        box.top = std::min(box.top, world.y);
        box.right = std::max(box.right, world.x);
        box.bottom = std::max(box.bottom, world.y);
    }
    return box;
}

SBox WidgetBox(CWidget& widget) { return WorldBox(widget, 0.0f, 0.0f, widget.GetWidth(), widget.GetHeight()); }

// The box the laid-out lines of the label cover.
SBox TextBox(CBaseLabel& label) {
    label.UpdateLayout();
    SBox text;
    const CBaseLabel::LineTextList& lines = label.GetLineTexts();
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = lines[i] ? lines[i]->GetTextWidth() : 0.0f;
        const auto index = static_cast<int32_t>(i);
        const float top = label.GetLineTop(index);
        text.Join(WorldBox(label, label.ComputeLineLeft(index), top, width, label.GetLineBottom(index) - top));
    }
    return text;
}

// The box the caption of the button covers, where its layout placed it.
SBox CaptionBox(CButton& button) {
    std::shared_ptr<IGfxText2D> caption = TextView(button.GetCaptionItem());
    if (!caption || caption->GetText().empty())
        return SBox{};
    const Matrix4* placement = button.GetCaptionItem()->GetTransform();
    const vec2 at = placement ? placement->TransformPoint(vec2{0.0f, 0.0f}) : vec2{0.0f, 0.0f};
    return WorldBox(button, at.x, at.y, caption->GetTextWidth(), caption->GetTextHeight());
}

// What the player sees of one widget.
struct SPiece {
    enum EKind { Text, Control, Board };
    EKind kind = Text;
    std::shared_ptr<CWidget> widget;
    SBox box;
    // For a text: the box it must stay inside (its label's or button's);
    // empty for none.
    SBox room;
    // For a text: the box of the button or way it names, if any.
    SBox owner;
    std::shared_ptr<CWidget> ownerWidget;
    bool inHud = false;
    std::string font;
    float labelTop = 0.0f;
    float labelHeight = 0.0f;
};

bool IsInside(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchyObject>& ancestor) {
    for (std::shared_ptr<IHierarchyObject> at = object; at; at = at->GetParent())
        if (at == ancestor)
            return true;
    return false;
}

bool HasPicture(CWidget& widget) {
    std::string texture;
    if (std::shared_ptr<IProperty> property = widget.FindProperty("Texture Name", ""))
        property->GetString(texture);
    return !texture.empty();
}

// A picture that takes clicks and names itself: a button made of a panel.
bool IsLabelledPanelButton(CWidget& widget) {
    if (!widget.AcceptsInput() || !HasPicture(widget))
        return false;
    for (int i = 0; i < widget.GetChildCount(); ++i)
        if (SceneCast<CBaseLabel>(widget.GetChild(i)))
            return true;
    return false;
}

// The widgets that take the player's clicks as controls of their own.
bool IsControl(const std::shared_ptr<CWidget>& widget) {
    return SceneCast<CButton>(widget) || SceneCast<CHierarchySwitcher>(widget) || SceneCast<CCheckbox>(widget) ||
           SceneCast<CEditBox>(widget) || SceneCast<CImageButton>(widget) || SceneCast<CSlider>(widget) ||
           SceneCast<CHintCompass>(widget) || IsLabelledPanelButton(*widget);
}

std::shared_ptr<CWidget> ControlAbove(const std::shared_ptr<IHierarchyObject>& object) {
    for (std::shared_ptr<IHierarchyObject> at = object ? object->GetParent() : nullptr; at; at = at->GetParent())
        if (auto widget = SceneCast<CWidget>(at); widget && IsControl(widget))
            return widget;
    return nullptr;
}

// The path of the object below its hierarchy's root ("Scene.Back.Text").
std::string PathOf(const std::shared_ptr<IHierarchyObject>& object) {
    std::string path;
    for (std::shared_ptr<IHierarchyObject> at = object; at && at->GetParent(); at = at->GetParent())
        path = path.empty() ? at->GetName() : at->GetName() + "." + path;
    return path;
}

class DemoLayoutFitTest : public DemoSwitchingTest {
protected:
    // The game full screen on a wide desktop: the whole wide picture shows.
    void SetUp() override {
        DemoSwitchingTest::SetUp();
        m_root.Services().host = &m_display;
        m_pointer->clientSize = vec2{1280.0f, 768.0f};
        // The game's cursors: the hint beside the pointer is placed by the
        // shown cursor's size and hot spot.
        m_root.Services().cursor =
            std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(true); });
    }
    void TearDown() override {
        m_root.Services().cursor.reset();
        DemoSwitchingTest::TearDown();
    }
    // The shown pieces of the current hierarchy (its scenes and the HUD),
    // without the hint beside the pointer.
    std::vector<SPiece> ShownPieces() {
        std::vector<SPiece> pieces = AllShownPieces();
        // What an opaque picture drawn later in the same scene covers
        // wholly is not seen (a round's board in front of its scene). A
        // scene draws by layer, then in the order of its tree.
        const std::vector<std::shared_ptr<IHierarchyObject>> drawn =
            m_project->GetCurrentHierarchy()->CollectObjectsOfType(CWidget::GetStaticTypeInfo());
        const auto drawKey = [&drawn](const std::shared_ptr<CWidget>& widget) {
            const auto at = std::find(drawn.begin(), drawn.end(), std::static_pointer_cast<IHierarchyObject>(widget));
            return (static_cast<uint64_t>(static_cast<uint32_t>(widget->GetLayer())) << 32) |
                   static_cast<uint64_t>(at - drawn.begin());
        };
        std::vector<std::shared_ptr<CWidget>> covers;
        for (const auto& object : drawn)
            if (auto widget = SceneCast<CWidget>(object); widget && IsOpaquePicture(*widget))
                covers.push_back(widget);
        const auto hidden = [&](const SPiece& piece) {
            for (const std::shared_ptr<CWidget>& cover : covers)
                if (cover != piece.widget && !IsInside(piece.widget, cover) &&
                    SceneOf(cover) == SceneOf(piece.widget) && drawKey(cover) > drawKey(piece.widget) &&
                    WidgetBox(*cover).Holds(piece.box))
                    return true;
            return false;
        };
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(), hidden), pieces.end());
        return pieces;
    }
    static bool IsOpaquePicture(CWidget& widget) {
        return HasPicture(widget) && widget.IsVisibleInHierarchy() &&
               widget.GetColor().a * widget.GetParentEffectiveColor().a >= 0.95f;
    }
    static std::shared_ptr<IHierarchyObject> SceneOf(const std::shared_ptr<IHierarchyObject>& object) {
        for (std::shared_ptr<IHierarchyObject> at = object; at; at = at->GetParent())
            if (SceneCast<CBaseScene2D>(at))
                return at;
        return nullptr;
    }
    std::vector<SPiece> AllShownPieces() {
        std::vector<SPiece> pieces;
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        std::shared_ptr<IHierarchyObject> hint = hud ? hud->FindChild("CursorContext") : nullptr;
        for (const auto& object :
             m_project->GetCurrentHierarchy()->CollectObjectsOfType(CWidget::GetStaticTypeInfo())) {
            auto widget = SceneCast<CWidget>(object);
            if (!widget || widget == hint || !widget->IsVisibleInHierarchy())
                continue;
            if (widget->GetColor().a * widget->GetParentEffectiveColor().a < 0.05f)
                continue;
            SPiece piece;
            piece.widget = widget;
            piece.inHud = hud && IsInside(widget, hud);
            if (auto label = SceneCast<CBaseLabel>(widget)) {
                piece.box = TextBox(*label);
                if (piece.box.IsEmpty())
                    continue;
                piece.room = WidgetBox(*label);
                piece.font = label->GetFontName();
                piece.labelTop = piece.room.top;
                piece.labelHeight = label->GetHeight();
                if ((piece.ownerWidget = ControlAbove(widget)))
                    piece.owner = WidgetBox(*piece.ownerWidget);
                pieces.push_back(piece);
                continue;
            }
            if (IsControl(widget)) {
                SPiece control = piece;
                control.kind = SPiece::Control;
                control.box = WidgetBox(*widget);
                pieces.push_back(control);
                if (auto button = SceneCast<CButton>(widget)) {
                    piece.box = CaptionBox(*button);
                    piece.room = control.box;
                    piece.ownerWidget = widget;
                    piece.owner = control.box;
                    if (!piece.box.IsEmpty())
                        pieces.push_back(piece);
                }
                continue;
            }
            // A mini-game's board and its pieces, and the pictures the
            // player clicks, where they are smaller than the screen.
            const bool board = SceneCast<CBaseMinigame>(widget) || SceneCast<CMinigameObject>(widget) ||
                               dynamic_cast<CBaseMinigameElement*>(widget.get()) ||
                               (!piece.inHud && widget->AcceptsInput() && HasPicture(*widget));
            if (board && widget->GetWidth() > 0.0f && widget->GetHeight() > 0.0f && widget->GetWidth() < 1200.0f) {
                piece.kind = SPiece::Board;
                piece.box = WidgetBox(*widget);
                pieces.push_back(piece);
            }
        }
        // The item bar, closed, peeks above the screen's bottom edge.
        if (std::shared_ptr<CInventory> bar = ShownItemBar()) {
            SPiece peeking;
            peeking.kind = SPiece::Control;
            peeking.widget = bar;
            peeking.inHud = true;
            const vec2 size = m_project->GetSetUpResolution();
            const SBox box = WidgetBox(*bar);
            peeking.box = SBox{std::max(box.left, 0.0f), std::max(box.top, 0.0f), std::min(box.right, size.x),
                               std::min(box.bottom, size.y)};
            if (!peeking.box.IsEmpty())
                pieces.push_back(peeking);
        }
        return pieces;
    }

    static bool IsOnABoard(const std::shared_ptr<IHierarchyObject>& object) {
        for (std::shared_ptr<IHierarchyObject> at = object; at; at = at->GetParent())
            if (SceneCast<CBaseMinigame>(at) || SceneCast<CMinigameObject>(at))
                return true;
        return false;
    }

    // Whether one of the two pieces is the other's text, or lies inside it.
    static bool Related(const SPiece& a, const SPiece& b) {
        return a.widget == b.widget || IsInside(a.widget, b.widget) || IsInside(b.widget, a.widget) ||
               (a.ownerWidget && a.ownerWidget == b.ownerWidget);
    }

    static std::string Name(const SPiece& piece) {
        std::string name = PathOf(piece.widget);
        if (piece.kind == SPiece::Text && SceneCast<CButton>(piece.widget))
            name += " (caption)";
        return name;
    }

    // What is wrong with the layout of the pieces, one line each.
    std::vector<std::string> Faults(const std::vector<SPiece>& pieces) {
        std::vector<std::string> faults;
        const vec2 size = m_project->GetSetUpResolution();
        const SBox screen{0.0f, 0.0f, size.x, size.y};
        const auto say = [&faults](const std::string& what, const SPiece& piece, const std::string& how) {
            std::ostringstream line;
            line << what << " " << how << " " << piece.box;
            faults.push_back(line.str());
        };
        for (size_t i = 0; i < pieces.size(); ++i) {
            const SPiece& a = pieces[i];
            if (!screen.Holds(a.box))
                say(Name(a), a, "leaves the screen:");
            if (a.kind == SPiece::Text && !a.room.IsEmpty() && !a.room.Holds(a.box))
                say(Name(a), a, "leaves its box " + Describe(a.room) + ":");
            if (a.kind == SPiece::Text && !a.owner.IsEmpty() && !a.owner.Holds(a.box))
                say(Name(a), a, "leaves " + PathOf(a.ownerWidget) + " " + Describe(a.owner) + ":");
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const SPiece& b = pieces[j];
                if (Related(a, b) || !a.box.Overlaps(b.box))
                    continue;
                const bool boards = a.kind == SPiece::Board || b.kind == SPiece::Board;
                // A board only counts under the HUD's pieces.
                if (boards && !(a.kind == SPiece::Board ? b.inHud : a.inHud))
                    continue;
                if (a.kind == SPiece::Board && b.kind == SPiece::Board)
                    continue;
                say(Name(a), a, "covers " + Name(b) + " " + Describe(b.box) + ":");
            }
            // Names side by side in one font and size stand on one line.
            if (a.kind != SPiece::Text || a.inHud || a.ownerWidget)
                continue;
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const SPiece& b = pieces[j];
                if (b.kind != SPiece::Text || b.inHud || b.ownerWidget || b.font != a.font ||
                    b.labelHeight != a.labelHeight || std::fabs(b.labelTop - a.labelTop) <= kSlack)
                    continue;
                const float shared =
                    std::min(a.labelTop, b.labelTop) + a.labelHeight - std::max(a.labelTop, b.labelTop);
                if (shared > 0.0f)
                    say(Name(a), a, "stands out of line with " + Name(b) + " " + Describe(b.box) + ":");
            }
        }
        return faults;
    }
    static std::string Describe(const SBox& box) {
        std::ostringstream out;
        out << box;
        return out.str();
    }

    // The faults of the screen as it stands, then of the hint beside the
    // pointer over each way and door of it.
    std::vector<std::string> ScreenFaults() {
        std::vector<std::string> faults = Faults(ShownPieces());
        for (std::string& hint : HintFaults())
            faults.push_back(std::move(hint));
        for (std::string& bar : RaisedBarFaults())
            faults.push_back(std::move(bar));
        return faults;
    }

    // The pointer rests on everything of the screen that takes it in turn:
    // the hint that shows beside it, over a way, a door, a button or an
    // element, hides no name, clue or title and stays on the screen.
    std::vector<std::string> HintFaults() {
        std::vector<std::string> faults;
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        auto hint = SceneCast<CBaseLabel>(hud ? hud->FindChild("CursorContext") : nullptr);
        if (!hint)
            return faults;
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        const std::vector<SPiece> pieces = ShownPieces();
        // A hint may lie over pictures, buttons and the board for the
        // moment it shows, as long as it hides no words of their own.
        std::vector<SPiece> words;
        for (const SPiece& piece : pieces)
            if (piece.kind == SPiece::Text && !piece.ownerWidget && !IsOnABoard(piece.widget))
                words.push_back(piece);
        std::vector<std::shared_ptr<CWidget>> hovered;
        for (const SPiece& piece : pieces)
            if (piece.kind != SPiece::Text && piece.widget->AcceptsInput() && piece.widget != hint &&
                piece.box.right - piece.box.left < 1200.0f &&
                std::find(hovered.begin(), hovered.end(), piece.widget) == hovered.end())
                hovered.push_back(piece.widget);
        for (const std::shared_ptr<CWidget>& widget : hovered) {
            // The pointer rests on the middle of the widget and, where a
            // hint shows there, a quarter in from each of its corners.
            const SBox area = WidgetBox(*widget);
            const float x[] = {0.5f, 0.25f, 0.75f, 0.25f, 0.75f};
            const float y[] = {0.5f, 0.25f, 0.25f, 0.75f, 0.75f};
            for (int at = 0; at < 5; ++at) {
                const vec2 pointer{area.left + (area.right - area.left) * x[at],
                                   area.top + (area.bottom - area.top) * y[at]};
                input->GetQueue()->OnMove(pointer, 0);
                RoadFrames(*m_project, 2);
                if (!hint->IsVisibleInHierarchy())
                    break;
                SPiece shown;
                shown.widget = hint;
                shown.box = TextBox(*hint);
                shown.inHud = true;
                std::vector<SPiece> around{shown};
                for (const SPiece& piece : words)
                    if (!IsInside(piece.widget, widget))
                        around.push_back(piece);
                for (const std::string& fault : Faults(around))
                    if (fault.rfind(PathOf(hint), 0) == 0) {
                        std::ostringstream where;
                        where << " (pointer on " << PathOf(widget) << " at " << pointer.x << "," << pointer.y << ")";
                        faults.push_back(fault + where.str());
                    }
            }
        }
        // The pointer leaves for a spot of the screen nothing takes.
        input->GetQueue()->OnMove(vec2{1.0f, 300.0f}, 0);
        RoadFrames(*m_project, 2);
        return faults;
    }

    // The HUD's item bar where it shows; none where a hidden-object round
    // has it slide away.
    std::shared_ptr<CInventory> ShownItemBar() {
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        auto bar = SceneCast<CInventory>(hud ? hud->FindChild("Inventory") : nullptr);
        return bar && bar->IsVisibleInHierarchy() && !bar->IsInventoryHidden() ? bar : nullptr;
    }

    // Where the item bar shows, its raised area (as measured in the
    // Harbour) covers no button or way of the scene: the bar may hide the
    // scene's words while the player looks into it, but a button under it
    // could not be clicked while it is up.
    std::vector<std::string> RaisedBarFaults() {
        std::vector<std::string> faults;
        std::shared_ptr<CInventory> bar = ShownItemBar();
        if (!bar || m_raisedBar.IsEmpty())
            return faults;
        SPiece raised;
        raised.kind = SPiece::Control;
        raised.widget = bar;
        raised.box = m_raisedBar;
        raised.inHud = true;
        std::vector<SPiece> around{raised};
        for (const SPiece& piece : ShownPieces())
            if (!piece.inHud && piece.kind == SPiece::Control)
                around.push_back(piece);
        for (const std::string& fault : Faults(around))
            if (fault.rfind(PathOf(bar) + " covers", 0) == 0)
                faults.push_back("the raised " + fault);
        return faults;
    }

    // The pointer at the foot of the Harbour raises the item bar: the box
    // it then covers.
    void MeasureTheRaisedBar() {
        auto bar = SceneCast<CInventory>(m_project->GetHUDScene()->FindChild("Inventory"));
        ASSERT_NE(bar, nullptr);
        auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
        RoadFrames(*m_project, 60);
        ASSERT_TRUE(bar->IsOpen());
        m_raisedBar = WidgetBox(*bar);
        input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
        RoadFrames(*m_project, 120);
    }

    // Jumps to the entry of the game and lets it settle: its fade-in, the
    // HUD's buttons and help line, a round's board.
    bool Enter(const std::shared_ptr<CProject_Hierarchy>& entry) {
        m_project->JumpTo(entry);
        FramesWhileAJobRuns(*m_project, [&] { return CurrentName(*m_project) != entry->GetName(); });
        if (CurrentName(*m_project) != entry->GetName())
            return false;
        if (std::shared_ptr<CCutsceneInvoker> cutscene = PlayingCutscene())
            cutscene->SkipCutscene();
        RoadFrames(*m_project, 150);
        return true;
    }

    // Frames until the named hierarchy is the current one (the workers
    // given their time); whether it became so.
    bool FollowTo(const std::string& name) {
        FramesWhileAJobRuns(*m_project, [&] { return CurrentName(*m_project) != name; });
        return CurrentName(*m_project) == name;
    }

    // Sets a property of the object of the current hierarchy from its text.
    void Set(const std::shared_ptr<IHierarchyObject>& object, const char* property, const std::string& text) {
        ASSERT_NE(object, nullptr);
        std::shared_ptr<IProperty> found = object->FindProperty(property, "");
        ASSERT_NE(found, nullptr) << property;
        ASSERT_TRUE(found->SetFromText(text)) << property;
    }
    // A label of the Button font made in the location's scene at run time.
    std::shared_ptr<IHierarchyObject> PlantLabel(const char* name, float x, float y) {
        std::shared_ptr<CHierarchy> current = m_project->GetCurrentHierarchy();
        std::shared_ptr<IHierarchyObject> label =
            current->CreateNamedObject(name, "CLabel", current->FindObject("Scene"));
        Set(label, "Caption", "DEMO_SIGN");
        Set(label, "Font Name", "Button");
        Set(label, "Width", "200");
        Set(label, "Height", "40");
        Set(label, "Position", std::to_string(x) + ":" + std::to_string(y));
        RoadFrames(*m_project, 1);
        return label;
    }
    // Moves the widget of the path, a frame passing; the move back.
    std::function<void()> Move(const char* path, const vec2& to) {
        std::shared_ptr<CWidget> widget = CurrentWidget(path);
        EXPECT_NE(widget, nullptr) << path;
        if (!widget)
            return [] {};
        const vec2 from = widget->GetPosition();
        widget->SetPosition(to);
        RoadFrames(*m_project, 1);
        return [this, widget, from] {
            widget->SetPosition(from);
            RoadFrames(*m_project, 1);
        };
    }

    SBox m_raisedBar;
};

// The rounds whose board comes in front by a button: the button.
struct SSecondFace {
    const char* hierarchy;
    const char* button;
};
constexpr SSecondFace kSecondFaces[] = {
    {"MahjongHO", "Scene.PlayBoard"},
    {"MatchThreeHO", "Scene.Inventory.Launch"},
};

TEST_F(DemoLayoutFitTest, NoTextOrButtonOfAnyScreenCoversAnotherOrLeavesItsBox) {
    ASSERT_TRUE(StartDemoAtTheLogo());
    {
        SCOPED_TRACE("Splash");
        EXPECT_EQ(ScreenFaults(), std::vector<std::string>{});
    }
    for (int frame = 0; frame < 600 && CurrentName(*m_project) != "MainMenu"; ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_TRUE(AnswerStartUpDialogs());
    {
        SCOPED_TRACE("MainMenu");
        EXPECT_EQ(ScreenFaults(), std::vector<std::string>{});
    }
    // "Play" leads through the loading screen into the Harbour.
    ClickThroughInput(*m_project, "Play");
    ASSERT_TRUE(FollowTo("Loading"));
    {
        SCOPED_TRACE("Loading");
        EXPECT_EQ(Faults(ShownPieces()), std::vector<std::string>{});
    }
    ASSERT_TRUE(FollowTo("Harbour"));
    RoadFrames(*m_project, 60);
    MeasureTheRaisedBar();
    std::shared_ptr<CProject_GameContent> content = m_project->GetGameContent();
    ASSERT_NE(content, nullptr);
    std::vector<std::shared_ptr<CProject_Hierarchy>> entries;
    for (int i = 0; i < content->GetChildCount(); ++i) {
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(content->GetChild(i));
        // The HUD, the items and the rounds' boards (custom maps) are
        // entered only with a location or a round.
        if (entry && !std::dynamic_pointer_cast<CProject_HUD>(entry) &&
            !std::dynamic_pointer_cast<CProject_Items>(entry) && !std::dynamic_pointer_cast<CProject_CustomMap>(entry))
            entries.push_back(entry);
    }
    EXPECT_GE(entries.size(), 90u);
    for (const std::shared_ptr<CProject_Hierarchy>& entry : entries) {
        SCOPED_TRACE(entry->GetName());
        ASSERT_TRUE(Enter(entry));
        EXPECT_EQ(ScreenFaults(), std::vector<std::string>{});
        for (const SSecondFace& face : kSecondFaces) {
            if (entry->GetName() != face.hierarchy)
                continue;
            SCOPED_TRACE(face.button);
            ClickWidgetThroughInput(*m_project, m_project->GetCurrentHierarchy()->FindObject(face.button));
            RoadFrames(*m_project, 90);
            EXPECT_EQ(ScreenFaults(), std::vector<std::string>{});
        }
    }
    // "Main menu" of the in-game menu leads through the saving screen.
    PressEscape(*m_project);
    std::shared_ptr<CWidget> menu = m_project->GetCurrentHierarchy()->GetTopDialog();
    ASSERT_NE(menu, nullptr);
    ClickWidgetThroughInput(*m_project, menu->FindChild("BackToMenu"));
    RoadFrames(*m_project, 20);
    std::shared_ptr<CWidget> question = m_project->GetCurrentHierarchy()->GetTopDialog();
    ASSERT_NE(question, nullptr);
    ClickWidgetThroughInput(*m_project, question->FindChild("OK"));
    ASSERT_TRUE(FollowTo("Saving"));
    SCOPED_TRACE("Saving");
    EXPECT_EQ(Faults(ShownPieces()), std::vector<std::string>{});
}

// The check itself, on the Harbour as laid out and with one fault planted
// at a time: each is told by the line that names what is wrong, and the
// Harbour is clean again once it is taken away.
TEST_F(DemoLayoutFitTest, EachKindOfFaultPlantedInTheHarbourIsTold) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    MeasureTheRaisedBar();
    ASSERT_EQ(ScreenFaults(), std::vector<std::string>{});
    // The check reads the words as laid out in the game's fonts.
    auto title = SceneCast<CBaseLabel>(m_project->GetCurrentHierarchy()->FindObject("Scene.Name"));
    ASSERT_NE(title, nullptr);
    const SBox words = TextBox(*title);
    EXPECT_GT(words.right - words.left, 100.0f);
    EXPECT_TRUE(WidgetBox(*title).Holds(words));

    std::shared_ptr<CHierarchy> harbour = m_project->GetCurrentHierarchy();
    const auto removing = [this, harbour](std::vector<std::shared_ptr<IHierarchyObject>> planted) {
        return [this, harbour, planted] {
            for (const auto& object : planted)
                harbour->DeleteObject(object);
            RoadFrames(*m_project, 1);
        };
    };
    struct SPlant {
        const char* what;
        std::function<std::function<void()>()> plant;
        std::vector<const char*> told;
    };
    const SPlant plants[] = {
        {"the title over the diary button",
         [&] {
             return Move("Scene.Name", vec2{150.0f, 30.0f});
         },
         {"Scene.Name", "covers", "HUDScene.DiaryButton"}},
        {"a caption wider than its button",
         [&] {
             auto button = SceneCast<CButton>(CurrentWidget("Scene.ToMainMenuButton"));
             EXPECT_NE(button, nullptr);
             const std::string caption = button ? button->GetCaption() : std::string();
             if (button)
                 button->SetCaption("DEMO_HINT_MAIN_MENU");
             RoadFrames(*m_project, 1);
             return std::function<void()>([this, button, caption] {
                 if (button)
                     button->SetCaption(caption);
                 RoadFrames(*m_project, 1);
             });
         },
         {"Scene.ToMainMenuButton (caption) leaves its box"}},
        {"a button half off the screen",
         [&] {
             return Move("Scene.BurstButton", vec2{1200.0f, 612.0f});
         },
         {"Scene.BurstButton leaves the screen"}},
        {"a button under the peeking item bar",
         [&] {
             return Move("Scene.BurstButton", vec2{656.0f, 700.0f});
         },
         {"Scene.BurstButton", "covers", "HUDScene.Inventory"}},
        {"a button under the raised item bar",
         [&] {
             return Move("Scene.ToLighthouseButton", vec2{916.0f, 680.0f});
         },
         {"the raised HUDScene.Inventory covers Scene.ToLighthouseButton"}},
        {"two names side by side out of line",
         [&] {
             return removing({PlantLabel("PlantedA", 300.0f, 300.0f), PlantLabel("PlantedB", 600.0f, 316.0f)});
         },
         {"Scene.PlantedA stands out of line with Scene.PlantedB"}},
        {"a name where the hint of the way to the lighthouse shows",
         [&] {
             // Where the hint shows with the pointer on the way's middle.
             auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
             input->GetQueue()->OnMove(MiddleOf(*CurrentWidget("Scene.ToLighthouseButton")), 0);
             RoadFrames(*m_project, 2);
             auto hint = SceneCast<CBaseLabel>(m_project->GetHUDScene()->FindChild("CursorContext"));
             const SBox shown = hint ? TextBox(*hint) : SBox{};
             EXPECT_FALSE(shown.IsEmpty());
             input->GetQueue()->OnMove(vec2{1.0f, 300.0f}, 0);
             RoadFrames(*m_project, 2);
             return removing({PlantLabel("Planted", shown.left, shown.top - 6.0f)});
         },
         {"HUDScene.CursorContext covers Scene.Planted", "pointer on Scene.ToLighthouseButton"}},
    };
    for (const SPlant& plant : plants) {
        SCOPED_TRACE(plant.what);
        const std::function<void()> undo = plant.plant();
        const std::vector<std::string> faults = ScreenFaults();
        const bool told = std::any_of(faults.begin(), faults.end(), [&plant](const std::string& fault) {
            return std::all_of(plant.told.begin(), plant.told.end(),
                               [&fault](const char* part) { return fault.find(part) != std::string::npos; });
        });
        EXPECT_TRUE(told) << ::testing::PrintToString(faults);
        undo();
        EXPECT_EQ(ScreenFaults(), std::vector<std::string>{});
    }
}

} // namespace DemoLayoutFitTest_
} // namespace Orvex
