// The harbour puzzle on the play fixture: three harbours linked each to
// each, ship A in the first (it belongs in the third), ship B in the third
// (it belongs in the first), the second to end empty. Sailed by clicks and
// by drags through the input queue; reservations, the halfway rule, the
// dock and leave events, links kept two-way when edited, skip, the reset
// comment and a saved game.
#include "../MinigamePlay.h"

#include "minigames/paths/HarborMinigame.h"

#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class HarborTest : public MinigamePlay {
public:
    std::shared_ptr<CHarborMinigame> Board() {
        auto game = Make<CHarborMinigame>("CHarborMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        std::vector<std::shared_ptr<CHarbor>> harbors;
        for (auto [name, at] : {std::pair{"H1", vec2{100, 300}}, {"H2", vec2{400, 100}}, {"H3", vec2{700, 300}}}) {
            auto harbor = Piece<CHarbor>(name, at.x, at.y, 80.0f, 80.0f, game, "CHarbor");
            harbor->SetNoInput(true);
            harbors.push_back(harbor);
        }
        auto a = Piece<CHarborMGShip>("A", 0.0f, 0.0f, 60.0f, 60.0f, game, "CHarborMGShip");
        auto b = Piece<CHarborMGShip>("B", 0.0f, 0.0f, 60.0f, 60.0f, game, "CHarborMGShip");
        for (size_t i = 0; i < harbors.size(); ++i)
            for (size_t j = 0; j < harbors.size(); ++j)
                if (i != j)
                    harbors[i]->m_links.emplace_back(harbors[j]);
        harbors[0]->m_curShip = a;
        harbors[0]->m_destShip = b;
        harbors[2]->m_curShip = b;
        harbors[2]->m_destShip = a;
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CHarborMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CHarborMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        // The notes' events are not saved: recorded afresh on each copy.
        for (const char* name : {"H1", "H2", "H3"})
            for (const char* event :
                 {"OnShipLeave", "OnGoodShipLeave", "OnBadShipLeave", "OnGoodShipDocked", "OnBadShipDocked"})
                RecordList(game->FindChild(name), event);
        for (const char* event : {"OnGoodShipDocked", "OnBadShipDocked", "OnFinished"})
            RecordList(game, event);
        game->Start();
        return game;
    }
    template <class T>
    static std::shared_ptr<T> Find(const CHarborMinigame& game, const char* name) {
        return SceneCast<T>(game.FindChild(name));
    }
    std::shared_ptr<CHarbor> Harbor(const CHarborMinigame& game, const char* name) { return Find<CHarbor>(game, name); }
    std::shared_ptr<CHarborMGShip> Ship(const CHarborMinigame& game, const char* name) {
        return Find<CHarborMGShip>(game, name);
    }
    static std::string Holds(const std::shared_ptr<CHarbor>& harbor) {
        auto ship = harbor->m_curShip.lock();
        return ship ? ship->GetName() : "-";
    }
    static std::string Layout(const CHarborMinigame& game) {
        std::string text;
        for (const char* name : {"H1", "H2", "H3"})
            text += Holds(Find<CHarbor>(game, name));
        return text;
    }
    // A click on the ship, then frames until it has docked.
    void Sail(const std::shared_ptr<CHarborMGShip>& ship) {
        Click(ship->GetWorldPosition());
        SailOn(ship);
    }
    void SailOn(const std::shared_ptr<CHarborMGShip>& ship) {
        for (int frame = 0; frame < 100 && ship->IsSailing(); ++frame)
            Step(0.1f);
    }
    // A drag of the ship towards the point, a part of the way.
    void Drag(const std::shared_ptr<CHarborMGShip>& ship, const vec2& towards, float part) {
        const vec2 from = ship->GetWorldPosition();
        std::vector<vec2> way;
        for (int k = 0; k <= 10; ++k)
            way.push_back(vec2::Lerp(from, towards, part * static_cast<float>(k) / 10.0f));
        DragAlong(way);
        SailOn(ship);
    }
};

TEST_F(HarborTest, ShipsSentByClicksReserveTheirHarbourAndFinishWhenAllAreHome) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto a = Ship(*game, "A"), b = Ship(*game, "B");
    EXPECT_EQ(a->GetWorldPosition(), Harbor(*game, "H1")->GetWorldPosition()) << "entering puts the ships home";
    EXPECT_EQ(Layout(*game), "A-B");
    TakeJournal();
    Click(a->GetWorldPosition());
    EXPECT_TRUE(a->IsSailing());
    EXPECT_EQ(Layout(*game), "-AB") << "the target is reserved at once";
    EXPECT_EQ(TakeJournal(), (Strings{"H1 OnShipLeave", "H1 OnBadShipLeave"}));
    SailOn(a);
    EXPECT_EQ(TakeJournal(), (Strings{"H2 OnBadShipDocked", "Game OnBadShipDocked"}));
    Sail(b);
    EXPECT_EQ(Layout(*game), "BA-");
    TakeJournal();
    Click(vec2{5.0f, 5.0f});
    Sail(a);
    EXPECT_EQ(Layout(*game), "B-A");
    EXPECT_TRUE(game->IsFinished());
    const Strings journal = TakeJournal();
    EXPECT_EQ(OnFinishedCount(journal), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "H2 OnBadShipLeave"), journal.end())
        << "A did not belong in H2";
    for (const char* name : {"H1", "H2", "H3"})
        EXPECT_TRUE(Harbor(*game, name)->m_locked) << name;
    Sail(b);
    EXPECT_FALSE(b->IsSailing()) << "a locked harbour lets no ship leave";
}

// A "Ship Speed" that is no positive number (not a number, infinite the
// wrong way, zero or negative) is replaced by the default with a log line:
// the ship docks on a finite point.
TEST_F(HarborTest, AShipSpeedThatIsNoPositiveNumberSailsAtTheDefaultWithALogLine) {
    for (float speed :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 0.0f, -5.0f}) {
        SCOPED_TRACE(speed);
        PlayFresh();
        auto game = Board();
        ASSERT_TRUE(game);
        game->m_shipSpeed = speed;
        auto a = Ship(*game, "A");
        ScopedLogCapture log;
        Sail(a);
        EXPECT_NE(log.Text().find("\"Ship Speed\""), std::string::npos) << log.Text();
        EXPECT_FALSE(a->IsSailing());
        EXPECT_EQ(a->GetWorldPosition(), Harbor(*game, "H2")->GetWorldPosition());
        EXPECT_EQ(Layout(*game), "-AB");
    }
}

TEST_F(HarborTest, DragsSlideAlongTheLinkAndSailOnFromHalfwayOrBackHome) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto a = Ship(*game, "A"), b = Ship(*game, "B");
    const vec2 h1 = Harbor(*game, "H1")->GetWorldPosition(), h2 = Harbor(*game, "H2")->GetWorldPosition(),
               h3 = Harbor(*game, "H3")->GetWorldPosition();
    // A dragged off the link: it stays on the link from H1 to H2.
    DragAlong({h1, vec2{h1.x + 20, h1.y}, vec2{h1.x + 40, h1.y + 200}});
    SailOn(a);
    EXPECT_EQ(Layout(*game), "A-B") << "let go near home, it sailed back";
    TakeJournal();
    // B a third of the way to H1: back home, docked good or bad by H3.
    Drag(b, h1, 0.3f);
    EXPECT_EQ(Layout(*game), "A-B");
    EXPECT_EQ(TakeJournal(), (Strings{"H3 OnBadShipDocked", "Game OnBadShipDocked"}));
    // A exactly halfway to H2: it sails on.
    Drag(a, vec2::Lerp(h1, h2, 0.5f), 1.0f);
    EXPECT_EQ(Layout(*game), "-AB");
    Drag(b, h1, 0.8f);
    EXPECT_EQ(Layout(*game), "BA-");
    Drag(a, h3, 0.7f);
    EXPECT_EQ(Layout(*game), "B-A");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(HarborTest, EditedLinksBecomeTwoWayWithoutSelfLinksOrDoubles) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto h1 = Harbor(*game, "H1"), h2 = Harbor(*game, "H2"), h3 = Harbor(*game, "H3");
    h2->m_links.clear();
    h3->m_links.clear();
    const std::string text = GuidToString(h2->GetId()) + "|" + GuidToString(h1->GetId()) + "|" +
                             GuidToString(h2->GetId()) + "|" + GuidToString(h3->GetId());
    ASSERT_TRUE(h1->FindProperty("Links", "")->SetFromText(text));
    auto names = [](const CHarbor& harbor) {
        std::string list;
        for (const auto& link : harbor.m_links)
            list += link.lock() ? link.lock()->GetName() : "-";
        return list;
    };
    EXPECT_EQ(names(*h1), "H2H3");
    EXPECT_EQ(names(*h2), "H1");
    EXPECT_EQ(names(*h3), "H1");
}

TEST_F(HarborTest, SkipPutsEveryShipHomeAndResetOnlyComments) {
    auto game = Board();
    ASSERT_TRUE(game);
    game->Reset();
    EXPECT_FALSE(game->IsFinished());
    EXPECT_EQ(Layout(*game), "A-B") << "the framework's comment; nothing moves";
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_EQ(Layout(*game), "B-A");
    EXPECT_EQ(Ship(*game, "A")->GetWorldPosition(), Harbor(*game, "H3")->GetWorldPosition());
}

TEST_F(HarborTest, ASavedGameWithAShipUnderWayComesBackDockedAndPlaysOn) {
    auto game = Board();
    ASSERT_TRUE(game);
    Click(Ship(*game, "A")->GetWorldPosition());
    Step(0.3f);
    ASSERT_TRUE(Ship(*game, "A")->IsSailing());
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    auto a = Ship(*again, "A");
    EXPECT_FALSE(a->IsSailing());
    EXPECT_EQ(a->GetWorldPosition(), Harbor(*again, "H2")->GetWorldPosition());
    EXPECT_EQ(a->GetCurrentHarbor(), Harbor(*again, "H2"));
    EXPECT_FALSE(Harbor(*again, "H1")->m_locked);
    TakeJournal();
    Sail(Ship(*again, "B"));
    Sail(a);
    EXPECT_EQ(Layout(*again), "B-A");
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

} // namespace
} // namespace MinigameTest
