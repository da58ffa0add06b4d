// The match-three test levels: a game whose tiles are laid out by a map of
// letters, read back the way a level loads and started, with look-ups of
// its tiles and pieces by row and column.
#pragma once

#include "HORoundPlay.h"

#include "core/rtti/Guid.h"
#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchManyPieces.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace MinigameTest {

namespace MatchRules {

inline std::string IdOf(const std::shared_ptr<IHierarchyObject>& object) { return GuidToString(object->GetId()); }

// The board's pieces as letters, row by row: the first letter of the
// piece's template name ('.' an empty tile, ' ' no tile), rows joined by
// '/'.
inline std::string Letters(const CMatchManyMinigame& game) {
    std::string text;
    for (const auto& row : game.GetGrid()) {
        if (!text.empty())
            text += '/';
        for (const auto& tile : row) {
            std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr;
            std::shared_ptr<CMMObject> kind = piece ? piece->GetTemplate() : nullptr;
            text += !tile ? ' ' : !piece ? '.' : kind ? kind->GetName()[0] : '?';
        }
    }
    return text;
}

} // namespace MatchRules

using namespace MatchRules;

class MatchRulesTest : public HORoundPlay {
public:
    static constexpr float kTile = 50.0f;

    // A level "Holder" / "Game" whose tiles are laid out by the map (one
    // text per row): 'R', 'G', 'B', 'Y' gems of those kinds, 'S' a gem of
    // its own kind with Red's picture, 'O' an obstacle, 'X' an explosive,
    // 'P' a pick item (their templates under "Specials"), a lower-case
    // letter the same under a shield, '.' a tile whose piece is gone, ' '
    // no tile. Tiles are kTile apart from (100, 100); pieces
    // vanish without a show (a custom scenario that is not set).
    std::shared_ptr<CHierarchy> Level(const std::vector<std::string>& rows) {
        auto source = NewHierarchy(false);
        auto holder = Make<CWidget>("CWidget", "Holder", nullptr, source);
        auto game = Make<CMatchManyMinigame>("CMatchManyMinigame", "Game", holder, source);
        auto templates = Make<CWidget>("CWidget", "Templates", game, source);
        auto specials = Make<CWidget>("CWidget", "Specials", game, source);
        std::map<char, std::shared_ptr<CMMObject>> kinds;
        for (const auto& [letter, name] :
             std::vector<std::pair<char, std::string>>{{'R', "Red"}, {'G', "Green"}, {'B', "Blue"}, {'Y', "Yellow"}}) {
            auto gem = Make<CMMGem>("CMMGem", name, templates, source);
            Set(gem, "Texture stage 0", name + ".png");
            Set(gem, "Destruction type", "2");
            kinds[letter] = gem;
        }
        const std::tuple<char, const char*, const char*> others[] = {{'S', "Same", "CMMGem"},
                                                                     {'O', "Obstacle", "CMMObstacle"},
                                                                     {'X', "Explosive", "CMMExplosiveItem"},
                                                                     {'P', "PickItem", "CMMHOPickItem"}};
        for (const auto& [letter, name, cls] : others) {
            auto piece = Make<CMMObject>(cls, name, specials, source);
            Set(piece, "Texture stage 0", letter == 'S' ? "Red.png" : std::string(name) + ".png");
            Set(piece, "Destruction type", "2");
            kinds[letter] = piece;
        }
        auto garbage = Make<CWidget>("CWidget", "Garbage", game, source);
        auto group = Make<CWidget>("CWidget", "Tiles", game, source);
        Set(game, "Gem templates", IdOf(templates));
        Set(game, "Garbage", IdOf(garbage));
        auto shield = Make<CMMShield>("CMMShield", "Shield", specials, source);
        Set(shield, "Texture stage 0", "shield.png");
        Set(shield, "Destruction type", "2");
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const char letter = rows[r][c];
                if (letter == ' ')
                    continue;
                auto tile = Piece<CMMTile>("tile_" + std::to_string(r) + "_" + std::to_string(c), 100 + c * kTile,
                                           100 + r * kTile, kTile, kTile, group, "CMMTile");
                const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
                Set(tile, "Gem", IdOf(letter == '.' ? kinds['R'] : kinds[kind]));
                if (kind != letter)
                    Set(tile, "Shield", IdOf(shield));
            }
        return source;
    }
    // The level (changed by edit, when given) read back, played, started
    // and in front; '.' tiles emptied.
    void Start(const std::vector<std::string>& rows,
               const std::function<void(const std::shared_ptr<CHierarchy>&)>& edit = nullptr) {
        auto source = Level(rows);
        if (edit)
            edit(source);
        m_level = SaveAndLoad(source);
        Play(m_level);
        m_game = SceneCast<CMatchManyMinigame>(m_level->FindObject("Holder.Game"));
        ASSERT_TRUE(m_game);
        m_game->Start();
        m_game->SetHoMode(false);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (rows[r][c] == '.')
                    Tile(r, c)->GetCurrentGem()->DestroyNow();
    }
    // --- inside a hidden-object round (made by MakeRound) ---------------------------------------
    // The level written out, read back and moved below the target as the
    // custom map brings it in; the map reports its load and a frame runs.
    void Deliver(const std::shared_ptr<CHierarchy>& source) {
        DeliverBelowTarget(source);
        if (::testing::Test::HasFatalFailure())
            return;
        auto holder = m_target->FindChild("Holder");
        ASSERT_TRUE(holder);
        m_game = SceneCast<CMatchManyMinigame>(holder->FindChild("Game"));
        ASSERT_TRUE(m_game);
        Step(0.1f);
    }

    // The world centre of the cell.
    static vec2 Cell(size_t row, size_t column) {
        return vec2{100 + column * kTile + kTile / 2, 100 + row * kTile + kTile / 2};
    }
    std::shared_ptr<CMMTile> Tile(size_t row, size_t column) const { return m_game->GetGrid()[row][column]; }
    std::shared_ptr<CMMObject> At(size_t row, size_t column) const { return Tile(row, column)->GetCurrentGem(); }
    std::shared_ptr<CMMGem> GemAt(size_t row, size_t column) const { return SceneCast<CMMGem>(At(row, column)); }
    // The places whose pieces wait for their destruction.
    std::string Doomed() const {
        std::string text;
        for (size_t r = 0; r < m_game->GetGrid().size(); ++r)
            for (size_t c = 0; c < m_game->GetGrid()[r].size(); ++c)
                if (auto piece = At(r, c); piece && piece->GetState() == CMMObject::Delayed)
                    text += (text.empty() ? "" : " ") + std::to_string(r) + std::to_string(c);
        return text;
    }

    std::shared_ptr<CHierarchy> m_level;
    std::shared_ptr<CMatchManyMinigame> m_game;
};

} // namespace MinigameTest
