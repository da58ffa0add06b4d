// The place-and-toggle board on the play fixture: the line toggles through
// fields, tokens and holes, the cell numbering, tokens made by a container
// and dragged onto active fields until every field holds one, skipping,
// Reset, a saved game coming back, and a new start after a stop.
#include "../MinigamePlay.h"

#include "minigames/tiles/PlaceAndToggleMinigame.h"

#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class PlaceAndToggleTest : public MinigamePlay {
public:
    // The board "Toggle" of the size (fields 50 x 50 from the origin) with
    // its holes and start fields, and a container of tokens beside it.
    std::shared_ptr<CPlaceAndToggleMinigame> Board(vec2 size, const std::vector<vec2>& holes,
                                                   const std::vector<vec2>& start, int32_t tokens = 3) {
        auto game = Make<CPlaceAndToggleMinigame>("CPlaceAndToggleMinigame", "Toggle");
        game->m_boardSize = size;
        game->m_excludedFields = holes;
        game->m_startFields = start;
        game->m_activeFieldTexture = "on.png";
        game->m_inactiveFieldTexture = "off.png";
        game->m_elementTexture = "coin.png";
        auto tray = Piece<CPlaceAndToggleMinigameElContainer>("Tray", 400.0f, 100.0f, 150.0f, 50.0f, game,
                                                              "CPlaceAndToggleMinigameElContainer");
        tray->m_rows = 1;
        tray->m_columns = tokens;
        RecordList(game, "OnFinished");
        return game;
    }
    // The L of three fields: (0, 0), (1, 0) and (1, 1), the last active.
    std::shared_ptr<CPlaceAndToggleMinigame> Corner() {
        return Board({3, 3}, {{2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, {{1, 1}});
    }
    // The states column by column, columns split by '/'.
    static std::string States(const CPlaceAndToggleMinigame& game) {
        std::string text;
        for (int32_t c = 0; c < game.Columns(); ++c) {
            if (c > 0)
                text += "/";
            for (int32_t r = 0; r < game.Rows(); ++r)
                text += std::to_string(game.GetCell(c, r));
        }
        return text;
    }
    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> Tokens(CPlaceAndToggleMinigame& game) {
        std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> tokens;
        game.CollectPlaceElements(tokens);
        return tokens;
    }
    static vec2 Field(int32_t column, int32_t row) { return vec2{50.0f * column + 25.0f, 50.0f * row + 25.0f}; }
    void DragToken(CPlaceAndToggleMinigameElement& token, const vec2& to) {
        const vec2 from = token.GetWorldPosition();
        DragAlong({from, vec2{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    }
};

TEST_F(PlaceAndToggleTest, LinesFlipOutwardThroughTokensUpToTheFirstHole) {
    const struct {
        const char* what;
        vec2 size;
        std::vector<vec2> holes;
        std::vector<vec2> start;
        std::vector<vec2> tokens;
        vec2 drop;
        const char* before;
        const char* after;
    } cases[] = {
        {"the centre of a 3 x 3 board", {3, 3}, {}, {{1, 1}}, {}, {1, 1}, "111/121/111", "121/232/121"},
        {"a hole stops the walk", {4, 1}, {{2, 0}}, {{0, 0}}, {}, {0, 0}, "2/1/0/1", "3/2/0/1"},
        {"a token is passed over", {4, 1}, {}, {{0, 0}, {1, 0}}, {{1, 0}}, {0, 0}, "2/3/1/1", "3/3/2/2"},
        {"a field both excluded and a start field is active", {2, 1}, {{1, 0}}, {{1, 0}}, {}, {1, 0}, "1/2", "2/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board(c.size, c.holes, c.start, 0);
        game->BuildBoard();
        game->ResetBoard();
        for (const vec2& token : c.tokens)
            game->SetCell(static_cast<int32_t>(token.x), static_cast<int32_t>(token.y),
                          CPlaceAndToggleMinigame::kOccupied);
        EXPECT_EQ(States(*game), c.before);
        const vec2 centre = game->PlaceElementAt(Field(static_cast<int32_t>(c.drop.x), static_cast<int32_t>(c.drop.y)));
        EXPECT_EQ(centre, Field(static_cast<int32_t>(c.drop.x), static_cast<int32_t>(c.drop.y)));
        EXPECT_EQ(States(*game), c.after);
        // Lifting it flips the same lines back.
        game->RemoveElementAt(centre);
        EXPECT_EQ(States(*game), c.before);
        EXPECT_EQ(game->m_gameState, game->GetBoardState());
    }
    // Cells are numbered column by column, and nothing lies off the board.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto game = Board({6, 4}, {}, {}, 0);
    game->BuildBoard();
    game->SetCell(2, 1, CPlaceAndToggleMinigame::kActive);
    EXPECT_EQ(game->GetBoardState()[9], CPlaceAndToggleMinigame::kActive);
    EXPECT_EQ(game->GetCellImages().size(), 24u);
    EXPECT_EQ(game->GetCell(6, 0), CPlaceAndToggleMinigame::kHole);
    EXPECT_EQ(game->GetCell(-1, 0), CPlaceAndToggleMinigame::kHole);
    EXPECT_EQ(game->PlaceElementAt(vec2{-10.0f, 10.0f}), (vec2{0.0f, 0.0f}));
}

TEST_F(PlaceAndToggleTest, TokensDraggedOntoActiveFieldsFillTheBoardAndFinishIt) {
    auto game = Corner();
    Play(m_hierarchy);
    game->Start();
    TakeJournal();
    auto tokens = Tokens(*game);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2]->GetName(), "Minigame_Element_2");
    EXPECT_EQ(tokens[0]->GetTextureName(), "coin.png");
    EXPECT_EQ(States(*game), "100/120/000");
    const vec2 home = tokens[0]->GetPosition();

    // Onto an inactive field: back home.
    DragToken(*tokens[0], Field(0, 0));
    EXPECT_EQ(tokens[0]->GetPosition(), home);
    EXPECT_EQ(States(*game), "100/120/000");
    // Onto the active field: it snaps to its centre and flips the line.
    DragToken(*tokens[0], vec2{Field(1, 1).x + 10.0f, Field(1, 1).y - 8.0f});
    EXPECT_EQ(tokens[0]->GetPosition(), Field(1, 1));
    EXPECT_EQ(States(*game), "100/230/000");
    // Lifted and dropped back on its field: nothing changes.
    DragToken(*tokens[0], vec2{Field(1, 1).x - 5.0f, Field(1, 1).y + 5.0f});
    EXPECT_EQ(tokens[0]->GetPosition(), Field(1, 1));
    EXPECT_EQ(States(*game), "100/230/000");
    DragToken(*tokens[1], Field(1, 0));
    EXPECT_EQ(States(*game), "200/330/000");
    EXPECT_FALSE(game->IsFinished());
    DragToken(*tokens[2], Field(0, 0));
    EXPECT_EQ(States(*game), "300/330/000");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// Authored fields that are no cell (not a number, or far off any board)
// are left out with a log line; the rest of the board plays as authored.
TEST_F(PlaceAndToggleTest, FieldsThatAreNoCellAreLeftOutWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* field : {"Excluded Fields", "Start Fields"}) {
        SCOPED_TRACE(field);
        PlayFresh();
        auto game = Corner();
        auto& list = std::string(field) == "Excluded Fields" ? game->m_excludedFields : game->m_startFields;
        list.push_back(vec2{nan, 0.0f});
        list.push_back(vec2{0.0f, 3e9f});
        ScopedLogCapture log;
        game->Start();
        EXPECT_NE(log.Text().find(std::string("\"") + field + "\""), std::string::npos) << log.Text();
        EXPECT_EQ(States(*game), "100/120/000");
        auto tokens = Tokens(*game);
        ASSERT_EQ(tokens.size(), 3u);
        DragToken(*tokens[0], Field(1, 1));
        EXPECT_EQ(States(*game), "100/230/000");
        game->Reset();
        EXPECT_EQ(States(*game), "100/120/000");
    }
}

TEST_F(PlaceAndToggleTest, SkipShowsTheSolutionAndResetResetsTheBoard) {
    auto game = Corner();
    Play(m_hierarchy);
    game->Start();
    auto tokens = Tokens(*game);
    DragToken(*tokens[0], Field(1, 1));
    game->Reset();
    EXPECT_EQ(States(*game), "100/120/000");
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(States(*game), "300/330/000");
    // The first tokens on the fields' corners, column by column.
    EXPECT_EQ(tokens[0]->GetPosition(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(tokens[1]->GetPosition(), (vec2{50.0f, 0.0f}));
    EXPECT_EQ(tokens[2]->GetPosition(), (vec2{50.0f, 50.0f}));
}

TEST_F(PlaceAndToggleTest, ASavedGameKeepsItsBoardAndTokensAndPlaysOn) {
    auto game = Corner();
    Play(m_hierarchy);
    game->Start();
    auto tokens = Tokens(*game);
    DragToken(*tokens[0], Field(1, 1));
    ASSERT_EQ(States(*game), "100/230/000");

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CPlaceAndToggleMinigame>(loaded->GetRoot()->FindChild("Toggle"));
    ASSERT_TRUE(again);
    EXPECT_EQ(States(*again), "100/230/000");
    auto restored = Tokens(*again);
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_EQ(restored[0]->GetPosition(), Field(1, 1));
    Play(loaded);
    DragToken(*restored[1], Field(1, 0));
    DragToken(*restored[2], Field(0, 0));
    EXPECT_TRUE(again->IsFinished());
}

TEST_F(PlaceAndToggleTest, AStartAfterAStopMakesFreshTokensOnAFreshBoard) {
    auto game = Corner();
    Play(m_hierarchy);
    game->Start();
    auto tokens = Tokens(*game);
    DragToken(*tokens[0], Field(1, 1));
    game->Stop();
    game->Start();
    auto fresh = Tokens(*game);
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_EQ(States(*game), "100/120/000");
    for (const auto& token : fresh)
        EXPECT_NE(token->GetPosition(), Field(1, 1)) << token->GetName();
    // The board plays to the end with the new tokens.
    DragToken(*fresh[0], Field(1, 1));
    DragToken(*fresh[1], Field(1, 0));
    DragToken(*fresh[2], Field(0, 0));
    EXPECT_TRUE(game->IsFinished());
}

} // namespace
} // namespace MinigameTest
