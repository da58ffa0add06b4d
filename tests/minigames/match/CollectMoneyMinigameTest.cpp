// The junk pile on the play fixture: a coin (tagged, so it stays) under
// junk pieces, one closed area, and a panel outside the game. Drags and
// grabs by queued pointer events, the spring back out of the closed area,
// the highlight at every end, the input layer while a piece is carried, the
// coin's authored finish, a saved game with moved pieces, the indexed
// closed-area names of stored documents, and a skip.
#include "../MinigamePlay.h"

#include "game/logic/actions/GameFlowActions.h"
#include "gui/widgets/Panel.h"
#include "minigames/match/CollectMoneyMinigame.h"

namespace MinigameTest {
namespace {

class CollectMoneyTest : public MinigamePlay {
public:
    // "Junk" with the coin at (200, 200) under the pieces J1 .. J4, the
    // closed area (600, 100) to (700, 200) when asked, and "Outside".
    std::shared_ptr<CCollectMoneyMinigame> Board(bool closedArea) {
        auto game = Make<CCollectMoneyMinigame>("CCollectMoneyMinigame", "Junk");
        auto pile = Make<CHierarchyObject2D>("CHierarchyObject2D", "Pile", game);
        m_coin = Piece("Coin", 200.0f, 200.0f, 40.0f, 40.0f, pile);
        m_coin->SetTag("coin");
        auto finish = Make<CFinishMinigameAction>("CFinishMinigameAction", "OnClick_finish", m_coin);
        finish->m_target = game;
        for (int i = 0; i < 4; ++i)
            m_junk[i] = Piece("J" + std::to_string(i + 1), 190.0f + 5.0f * i, 190.0f, 60.0f, 60.0f, pile);
        if (closedArea) {
            auto area = Piece<CPanel>("Closed", 600.0f, 100.0f, 100.0f, 100.0f, game, "CPanel");
            game->m_closedAreas.push_back(reference_ptr<CWidget>(area));
        }
        m_outside = Piece<CPanel>("Outside", 900.0f, 500.0f, 50.0f, 50.0f, nullptr, "CPanel");
        RecordTrigger(m_outside, "OnClick");
        game->m_junkPileParent = pile;
        RecordTrigger(game, "Minigame finished");
        RecordList(game, "OnFinished");
        Play(m_hierarchy);
        return game;
    }
    // The top piece's middle dragged by the vector.
    void DragTop(const vec2& from, const vec2& by) {
        DragAlong({from, vec2{from.x + by.x / 2, from.y + by.y / 2}, vec2{from.x + by.x, from.y + by.y}});
    }
    std::shared_ptr<CMinigameObject> m_coin;
    std::shared_ptr<CMinigameObject> m_junk[4];
    std::shared_ptr<CPanel> m_outside;
};

TEST_F(CollectMoneyTest, JunkDraggedAsideStaysOutOfTheClosedAreaItSpringsBackAndTheCoinFinishes) {
    auto game = Board(true);
    game->Start();
    TakeJournal();
    EXPECT_FALSE(m_coin->GetAllowDrag()) << "a tagged piece stays in place";

    // J4 lies on top: dragged into the closed area it springs back.
    const vec2 start = m_junk[3]->GetWorldPosition();
    DragTop(vec2{230, 220}, vec2{420, -60});
    EXPECT_EQ(m_junk[3]->GetWorldPosition(), start);
    // Dragged elsewhere, every piece stays where it is let go.
    for (int i = 3; i >= 0; --i) {
        DragTop(vec2{225, 220}, vec2{0, 200});
        EXPECT_GT(m_junk[i]->GetWorldPosition().y, 350.0f) << i;
    }
    auto saved = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CCollectMoneyMinigame>(saved->GetRoot()->FindChild("Junk"));
    ASSERT_TRUE(again);
    for (int i = 0; i < 4; ++i) {
        auto piece = SceneCast<CMinigameObject>(again->GetChild(0)->FindChild("J" + std::to_string(i + 1)));
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->GetWorldPosition(), m_junk[i]->GetWorldPosition()) << i;
    }

    Click(vec2{220, 220});
    EXPECT_TRUE(game->IsFinished());
    const Strings journal = TakeJournal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(Strings(journal.begin(), journal.begin() + 2), (Strings{"Junk Minigame finished", "Junk OnFinished"}));
}

TEST_F(CollectMoneyTest, ACarriedPieceBlocksOtherWidgetsAndLosesItsHighlightWithNoClosedArea) {
    auto game = Board(false);
    game->Start();
    TakeJournal();
    m_junk[3]->SetHighlight(true);
    std::shared_ptr<CWidgetsInputManager> manager = m_input->GetWidgetsInputManager();
    ASSERT_NE(manager, nullptr);
    Grab(vec2{230, 220}, vec2{500, 400}, false);
    EXPECT_FALSE(manager->GetFilter().IsAllowed(m_outside)) << "nothing outside the game while a piece is carried";
    Click(vec2{500, 400});
    EXPECT_TRUE(manager->GetFilter().IsAllowed(m_outside));
    EXPECT_FALSE(m_junk[3]->GetGlimmer().IsOn());
    EXPECT_GT(m_junk[3]->GetWorldPosition().x, 400.0f);
    Click(vec2{920, 520});
    EXPECT_EQ(TakeJournal(), (Strings{"Outside OnClick"}));

    game->Skip();
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(CollectMoneyTest, IndexedClosedAreaNamesOfAStoredDocumentAddAreas) {
    Board(true);
    const struct {
        const char* name;
        size_t areas;
    } cases[] = {{"Grab Closed Area 1", 2u},
                 {"Grab Closed Area ", 2u},
                 {"Grab Closed Areas", 1u},
                 {"Other.Grab Closed Area 2", 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list's element stored once more under the other name.
        auto loaded = SaveAndLoad(m_hierarchy, [&](std::string& text) {
            const size_t at = text.find("NAME=\"Grab Closed Area\"");
            ASSERT_NE(at, std::string::npos) << text;
            const size_t open = text.rfind('<', at);
            const size_t close = text.find("</PROPERTY>", at);
            ASSERT_NE(close, std::string::npos);
            std::string copy = text.substr(open, close + 11 - open);
            copy.replace(copy.find("NAME=\"Grab Closed Area\""), 23, "NAME=\"" + std::string(c.name) + "\"");
            text.insert(close + 11, copy);
        });
        auto again = SceneCast<CCollectMoneyMinigame>(loaded->GetRoot()->FindChild("Junk"));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->m_closedAreas.size(), c.areas);
    }
}

} // namespace
} // namespace MinigameTest
