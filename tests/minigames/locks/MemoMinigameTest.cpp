// The pairs game on the play fixture: placeholders dealt into pairs from a
// seeded start, pairs turned by clicks through the real input (a mismatch
// turning back, the collect effect flying and removed), the clicks that are
// ignored, the skip, a save and reload mid-play, and the named child
// scenario look-ups the pieces rest on.
#include "../MinigamePlay.h"

#include "gui/widgets/Panel.h"
#include "minigames/framework/ChildScenario.h"
#include "minigames/locks/MemoMinigame.h"
#include "scene/scenarios/Scenario.h"

#include <map>

namespace MinigameTest {

namespace {

// Seconds of a piece's "Select" and "End".
constexpr float kSelect = 0.3f;
constexpr float kEnd = 0.2f;
// Cards are laid out 80 apart, so a side of 60 leaves a gap of 20 and a click at half the side
// cannot land on a neighbour.
constexpr float kCardSide = 60.0f;

// Which card gets which picture is settled by the deal, so no test picks a card to click by a
// fixed number. They ask ByTag for the card numbers behind "Type 0", "Type 1" and so on, and pass
// those to ClickCard.
class MemoMinigameTest : public MinigamePlay {
public:
    // "Game" with "Objects Root" holding the placeholders in a row, a
    // template (with "GFX", "Select" and "End" unless told otherwise), the
    // effect and its destination.
    void Board(int placeholders, int textures, bool gfx = true, bool scenarios = true) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CMemoMinigame>("CMemoMinigame", "Game");
        // ASSERT_TRUE is a bare return on failure, which is why Board must return void and hands
        // its results over through the fields.
        ASSERT_TRUE(m_game);
        m_game->SetNoInput(true);
        RecordList(m_game, "OnFinished");
        // The event is recorded from its list and again as a trigger, so one collected pair puts
        // "Game OnPairCollected" into the journal twice.
        RecordList(m_game, "OnPairCollected");
        RecordTrigger(m_game, "OnPairCollected");
        auto root = Make<CHierarchyObject2D>("CHierarchyObject2D", "Objects");
        for (int i = 0; i < placeholders; ++i)
            Piece<CWidget>("Card" + std::to_string(i), 100.0f + 80.0f * static_cast<float>(i), 200, kCardSide,
                           kCardSide, root, "CWidget");
        // The template, the effect and the destination stand away from the row of cards, so none
        // of them covers a point that ClickCard uses.
        auto pieceTemplate = Piece<CWidget>("Template", -500, -500, kCardSide, kCardSide, nullptr, "CWidget");
        pieceTemplate->SetNoInput(true);
        if (gfx)
            Piece<CPanel>("GFX", 0, 0, kCardSide, kCardSide, pieceTemplate, "CPanel")->SetNoInput(true);
        if (scenarios) {
            MakeScenario("Select", pieceTemplate, kSelect, m_hierarchy);
            MakeScenario("End", pieceTemplate, kEnd, m_hierarchy);
        }
        m_effect = Piece<CHierarchyObject2D>("Sparkle", -500, -500, 10, 10, nullptr, "CHierarchyObject2D");
        m_destination = Piece<CHierarchyObject2D>("Goal", 900, 20, 10, 10, nullptr, "CHierarchyObject2D");
        // All references and textures have to be set before Start, because the tests expect the
        // finished deal, with its tags and m_pairs, as soon as Board returns.
        m_game->m_objectsRoot = root;
        m_game->m_pieceTemplate = pieceTemplate;
        for (int t = 0; t < textures; ++t)
            m_game->m_textures.push_back("card" + std::to_string(t) + ".png");
        m_game->m_collectEffect = m_effect;
        m_game->m_flightDestination = m_destination;
        m_root2 = root;
        m_game->Start();
        // Empties the journal of whatever the setup recorded, so the counts in a test cover its
        // own clicks only.
        TakeJournal();
    }
    std::shared_ptr<CWidget> Card(int i) const {
        // Looked up by name on every call. A dealt card answers to the name of its placeholder,
        // and after a load the same number finds the loaded card once m_root2 has been changed
        // over.
        return SceneCast<CWidget>(m_root2->FindChild("Card" + std::to_string(i)));
    }
    void ClickCard(int i) {
        const vec2 p = Card(i)->GetPosition();
        Click(vec2{p.x + kCardSide / 2, p.y + kCardSide / 2});
    }
    // The cards by tag, in card order.
    std::map<std::string, std::vector<int>> ByTag(int count) const {
        // Cards with an empty tag are left out: the odd placeholder that was never dealt, and
        // cards already collected. The numbers under a tag ascend, so index 0 is the leftmost card
        // of that picture.
        std::map<std::string, std::vector<int>> tags;
        for (int i = 0; i < count; ++i)
            if (std::shared_ptr<CWidget> card = Card(i); card && !card->GetTag().empty())
                tags[card->GetTag()].push_back(i);
        return tags;
    }
    // Every two cards of a tag turned, one pair after the other.
    void TurnAllPairs(int count) {
        // The map is built once, before the first click, so it still lists cards whose tags are
        // cleared while the loop runs. A tag with six cards gives the pairs 0-1, 2-3 and 4-5; the
        // test k + 1 < size also copes with an odd or empty list.
        for (const auto& [tag, cards] : ByTag(count))
            for (size_t k = 0; k + 1 < cards.size(); k += 2) {
                ClickCard(cards[k]);
                ClickCard(cards[k + 1]);
                // 0.5 s outlasts the "Select" of 0.3 s, so the pair is judged before the next
                // click. Without the wait the next card would be a third one and its click would
                // be ignored.
                Step(kSelect + 0.2f);
            }
    }
    // Counts the game's own children whose name begins with "Sparkle"; rfind from position 0 is a
    // plain prefix test. The authored effect was not created under the game and does not count.
    int EffectCopies() const {
        int n = 0;
        for (int i = 0; i < m_game->GetChildCount(); ++i)
            n += m_game->GetChild(i)->GetName().rfind("Sparkle", 0) == 0;
        return n;
    }

    std::shared_ptr<CMemoMinigame> m_game;
    // The parent through which Card finds its cards. A test that loads a saved game must point it
    // at the loaded "Objects", or Card would go on reading the old tree.
    std::shared_ptr<CHierarchyObject2D> m_root2;
    std::shared_ptr<CHierarchyObject2D> m_effect;
    std::shared_ptr<CHierarchyObject2D> m_destination;
};

TEST_F(MemoMinigameTest, EveryPairFoundByClicksAfterAMismatchThatTurnsBackFinishesIt) {
    Board(8, 4);
    ASSERT_EQ(m_game->m_pairs, 4);
    auto tags = ByTag(8);
    ASSERT_EQ(tags.size(), 4u);
    // Two cards of different pictures: judged at the second one's turn, both turn back.
    const int a = tags["Type 0"][0];
    const int b = tags["Type 1"][0];
    ClickCard(a);
    ClickCard(b);
    EXPECT_EQ(m_game->m_selected1.lock(), Card(a));
    EXPECT_EQ(m_game->m_selected2.lock(), Card(b));
    // The second card's "Select" ends at about 0.3 s. The pair is judged then and "Select" starts
    // again to turn both back, so at 0.5 s that second run is still going.
    Step(kSelect + 0.2f);
    EXPECT_FALSE(m_game->m_selected1.lock());
    EXPECT_FALSE(m_game->m_selected2.lock());
    EXPECT_TRUE(IsNamedScenarioPlaying(Card(a), "Select")) << "turning back";
    Step(kSelect + 0.2f);
    // A mismatch costs nothing: the number of pairs left and the tags stay, so the same cards can
    // be matched later.
    EXPECT_EQ(m_game->m_pairs, 4);
    EXPECT_EQ(Card(a)->GetTag(), "Type 0");

    TurnAllPairs(8);
    EXPECT_EQ(m_game->m_pairs, 0);
    EXPECT_TRUE(m_game->IsFinished());
    // Four pairs with two entries each make the 8 expected below.
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnPairCollected"), 8) << "trigger and list per pair";
    EXPECT_EQ(OnFinishedCount(journal), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Card(i)->GetTag().empty()) << i;
    // Each collected card's "End" sent an effect flying; each copy goes 10 s after its flight began.
    Step(1.0f);
    EXPECT_EQ(EffectCopies(), 8);
    EXPECT_EQ(m_game->GetEffects().size(), 8u);
    // The first pair's copies began about 1.5 s before the last pair's.
    Step(8.0f);
    EXPECT_GT(EffectCopies(), 0) << "the last pair's copies are younger than 10 s";
    EXPECT_LT(EffectCopies(), 8) << "the first pair's are older";
    Step(2.0f);
    EXPECT_EQ(EffectCopies(), 0);
    EXPECT_TRUE(m_game->GetEffects().empty());
}

TEST_F(MemoMinigameTest, LayoutDealsPlaceholdersIntoPairs) {
    struct SCase {
        int placeholders;
        int textures;
        bool gfx;
        int pairs;
        std::map<std::string, size_t> tags;
    };
    // Pictures are used in turn, one for each pair. Seven placeholders give 3 pairs and one left
    // over, so the fourth picture stays unused. Ten with two pictures give 5 pairs in the order 0,
    // 1, 0, 1, 0: six cards of "Type 0" and four of "Type 1".
    const SCase cases[] = {
        {7, 4, true, 3, {{"Type 0", 2}, {"Type 1", 2}, {"Type 2", 2}}},
        {10, 2, true, 5, {{"Type 0", 6}, {"Type 1", 4}}},
        {4, 3, false, 2, {{"Type 0", 2}, {"Type 1", 2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.placeholders);
        Board(c.placeholders, c.textures, c.gfx);
        EXPECT_EQ(m_game->m_pairs, c.pairs);
        std::map<std::string, size_t> counts;
        int untouched = 0;
        for (int i = 0; i < c.placeholders; ++i) {
            std::shared_ptr<CWidget> card = Card(i);
            ASSERT_TRUE(card) << i;
            // Exact equality works because Board computes the position with the same float
            // expression.
            EXPECT_EQ(card->GetPosition().x, 100.0f + 80.0f * static_cast<float>(i)) << "keeps its place";
            if (card->GetTag().empty()) {
                ++untouched;
                EXPECT_EQ(card->GetChildCount(), 0) << "the placeholder itself";
                continue;
            }
            ++counts[card->GetTag()];
            auto gfx = SceneCast<CPanel>(card->FindChild("GFX"));
            EXPECT_EQ(static_cast<bool>(gfx), c.gfx);
            if (gfx) {
                // substr(5) skips "Type " and leaves the number: "Type 2" must show "card2.png".
                EXPECT_EQ(gfx->GetTextureName(), "card" + card->GetTag().substr(5) + ".png");
            }
        }
        EXPECT_EQ(untouched, c.placeholders % 2);
        // Comparing whole maps also catches a tag that should not be there. Where each tag lies is
        // left unchecked, since that depends on the deal.
        EXPECT_EQ(counts, c.tags);
    }
}

TEST_F(MemoMinigameTest, ClicksOnTheFirstCardDuringItsTurnOrOnAThirdCardAreIgnored) {
    Board(6, 3);
    auto tags = ByTag(6);
    const int a = tags["Type 0"][0];
    const int b = tags["Type 1"][0];
    const int c = tags["Type 2"][0];
    // No Step stands between these four clicks, so the first card's "Select" is still running at
    // each of them.
    ClickCard(a);
    ClickCard(a);
    EXPECT_EQ(m_game->m_selected1.lock(), Card(a));
    EXPECT_FALSE(m_game->m_selected2.lock()) << "the first card again";
    ClickCard(b);
    ClickCard(c);
    EXPECT_EQ(m_game->m_selected2.lock(), Card(b)) << "the third card";
    EXPECT_FALSE(IsNamedScenarioPlaying(Card(c), "Select"));
    // At 0.4 s the pair has been judged at about 0.3 s, and the "Select" that turns the cards back
    // runs until about 0.6 s.
    Step(kSelect + 0.1f);
    // Turning back: a click on it while its "Select" runs does nothing.
    ASSERT_TRUE(IsNamedScenarioPlaying(Card(a), "Select"));
    ClickCard(a);
    EXPECT_FALSE(m_game->m_selected1.lock());
}

TEST_F(MemoMinigameTest, CardsWithoutScenariosAreJudgedAtOnceAndASkipFinishes) {
    Board(4, 2, true, false);
    auto tags = ByTag(4);
    ClickCard(tags["Type 0"][0]);
    ClickCard(tags["Type 0"][1]);
    // There is no Step before this check, so the judging has to happen within the second click
    // itself.
    EXPECT_EQ(m_game->m_pairs, 1) << "judged without waiting";
    EXPECT_FALSE(m_game->m_selected1.lock());
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(MemoMinigameTest, AGameSavedWithBothCardsSelectedComesBackAndCanStillBeSolved) {
    Board(6, 3);
    auto tags = ByTag(6);
    const int a = tags["Type 0"][0];
    const int b = tags["Type 1"][0];
    ClickCard(a);
    ClickCard(b);
    // Saved before any Step, so both cards are selected and not yet judged. The numbers a and b
    // stay valid after the load because the cards keep their names.
    std::shared_ptr<CHierarchy> loaded = SaveLeaveAndLoad(m_hierarchy);
    Play(loaded);
    m_game = SceneCast<CMemoMinigame>(loaded->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(m_game);
    m_root2 = SceneCast<CHierarchyObject2D>(loaded->GetRoot()->FindChild("Objects"));
    EXPECT_EQ(m_game->m_pairs, 3);
    // Card now searches the loaded tree, so this holds only if the saved selection resolves to the
    // loaded cards.
    EXPECT_EQ(m_game->m_selected1.lock(), Card(a));
    EXPECT_EQ(m_game->m_selected2.lock(), Card(b));
    EXPECT_EQ(Card(a)->GetTag(), "Type 0");
    // The loaded pieces are wired again by a fresh judging: the pair is judged by hand.
    m_game->CheckSelected();
    EXPECT_FALSE(m_game->m_selected1.lock());
    Step(1.0f);
    TurnAllPairs(6);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(MemoMinigameTest, NamedScenarioLookUpTakesOnlyTheExactName) {
    m_hierarchy = NewHierarchy(false);
    auto piece = Piece<CWidget>("P", 0, 0, 10, 10, nullptr, "CWidget");
    auto select = MakeScenario("Select", piece, 0.5f, m_hierarchy);
    // A second name that begins with "Select", so that a look-up by prefix could be told from an
    // exact one.
    MakeScenario("Selected", piece, 0.5f, m_hierarchy);
    struct SCase {
        const char* name;
        bool found;
    };
    for (const SCase& c : {SCase{"Select", true}, SCase{"select", false}, SCase{"Sel", false}, SCase{"", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindChildScenario(piece, c.name) == select, c.found);
        // On a miss nothing may be played, neither "Select" nor "Selected".
        std::shared_ptr<CScenario> played = PlayNamedScenario(piece, c.name, false);
        EXPECT_EQ(static_cast<bool>(played), c.found);
        EXPECT_EQ(IsNamedScenarioPlaying(piece, c.name), c.found);
        if (played)
            played->Stop();
    }
    // A null piece is a plain miss for both functions.
    EXPECT_FALSE(PlayNamedScenario(nullptr, "Select", true));
    EXPECT_FALSE(IsNamedScenarioPlaying(nullptr, "Select"));
}

} // namespace
} // namespace MinigameTest
