// Path points on the play fixture: the network a loaded hierarchy builds
// from the designers' successor links (two-way, each neighbour once, a self
// link once), a rebuild after an edit, the passing events walkers fire, and
// the mutual-link upkeep the path points and harbours share.
#include "../MinigamePlay.h"

#include "minigames/framework/MutualLinks.h"
#include "minigames/paths/Pathpoint.h"

#include <string>
#include <vector>

namespace MinigameTest {

ORVEX_REGISTER_ACTION(TPlayNoteAction) {}

namespace {

class PathpointTest : public MinigamePlay {
public:
    std::shared_ptr<CPathpoint> Point(const std::string& name, float x = 0.0f, float y = 0.0f) {
        auto point = Make<CPathpoint>("CPathpoint", name);
        point->SetPosition(vec2{x, y});
        return point;
    }
    static void Link(CPathpoint& from, std::initializer_list<std::shared_ptr<CPathpoint>> to) {
        for (const auto& point : to)
            from.m_successors.emplace_back(point);
    }
    // The hierarchy saved and loaded: the links built on the loaded copies.
    std::shared_ptr<CHierarchy> Loaded() {
        auto loaded = SaveAndLoad(m_hierarchy);
        Play(loaded);
        return loaded;
    }
    static std::shared_ptr<CPathpoint> In(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& name) {
        return SceneCast<CPathpoint>(hierarchy->GetRoot()->FindChild(name));
    }
    // The names of the point's neighbours, in order.
    static std::string Neighbours(const CPathpoint& point) {
        std::string text;
        for (int32_t i = 0; i < point.GetLinkCount(); ++i) {
            auto link = point.GetLink(i);
            text += (text.empty() ? "" : " ") + (link ? link->GetName() : std::string("-"));
        }
        return text;
    }
};

TEST_F(PathpointTest, TheLoadedNetworkIsTwoWayWithEachNeighbourOnce) {
    auto a = Point("A"), b = Point("B"), c = Point("C"), d = Point("D"), e = Point("E"), s = Point("S");
    Link(*a, {b, c});
    Link(*b, {a, c}); // mutual successors
    Link(*d, {c});    // the third to name C
    Link(*s, {s, a}); // a self link
    // E names a point of another hierarchy: skipped.
    e->m_successors.emplace_back(reference_ptr<CPathpoint>(std::string("1:2:3:4:5:6:7:8:9:10:11")));
    auto loaded = Loaded();
    struct Case {
        const char* point;
        const char* neighbours;
    };
    const Case cases[] = {
        {"A", "B C S"},                          // its successors, then the point naming it
        {"B", "A C"},                            // A once, though both name each other
        {"C", "A B D"},                          // named by three, in load order, naming none
        {"D", "C"},     {"E", ""}, {"S", "S A"}, // itself once
    };
    for (const Case& row : cases) {
        auto point = In(loaded, row.point);
        ASSERT_TRUE(point) << row.point;
        EXPECT_EQ(Neighbours(*point), row.neighbours) << row.point;
        EXPECT_FALSE(point->IsVisibleFlagSet()) << row.point << " is invisible in the game";
    }
    EXPECT_EQ(In(loaded, "A")->GetLink(3), nullptr);
    EXPECT_EQ(In(loaded, "A")->GetLink(-1), nullptr);
}

// Loaded in either saved form (the binary one gives the objects fresh
// identifiers and re-stamps every reference after the points before it
// have linked back), the network is the same two-way one.
TEST_F(PathpointTest, TheNetworkLoadedInEitherSavedFormIsTwoWay) {
    auto s = Point("S"), a = Point("A"), b = Point("B"), e = Point("E"), d = Point("D");
    Link(*s, {a});
    Link(*a, {b, d});
    Link(*b, {e});
    for (const SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(form == SavedForms::EForm::Document ? "document" : "binary");
        auto loaded = SaveAndLoadAs(m_hierarchy, form);
        EXPECT_EQ(Neighbours(*In(loaded, "S")), "A");
        EXPECT_EQ(Neighbours(*In(loaded, "A")), "S B D");
        EXPECT_EQ(Neighbours(*In(loaded, "B")), "A E");
        EXPECT_EQ(Neighbours(*In(loaded, "E")), "B");
        EXPECT_EQ(Neighbours(*In(loaded, "D")), "A");
    }
}

TEST_F(PathpointTest, EditingTheSuccessorsRebuildsFromThemUntilTheNextLoad) {
    auto a = Point("A"), b = Point("B"), c = Point("C");
    Link(*a, {b});
    Link(*c, {a});
    auto loaded = Loaded();
    auto first = In(loaded, "A");
    EXPECT_EQ(Neighbours(*first), "B C");
    ASSERT_TRUE(first->FindProperty("Next pathpoints", "")->SetFromText(GuidToString(In(loaded, "C")->GetId())));
    EXPECT_EQ(Neighbours(*first), "C") << "B, no longer named, is gone; C names A and stays once";
    EXPECT_EQ(Neighbours(*In(loaded, "B")), "A");
}

TEST_F(PathpointTest, AWalkerPassesForwardOrBackwardByProgressAndNotAtABlockedPoint) {
    auto here = Point("Here"), low = Point("Low"), same = Point("Same"), high = Point("High");
    here->m_progress = 2.0f;
    low->m_progress = 1.0f;
    same->m_progress = 2.0f;
    high->m_progress = 3.0f;
    for (const char* event : {"OnPathpointPassed", "OnPathpointPassedForward", "OnPathpointPassedBackward"})
        RecordList(here, event);
    struct Case {
        std::shared_ptr<CPathpoint> next;
        bool blocked;
        Strings fired;
    };
    const Case cases[] = {
        {high, false, {"Here OnPathpointPassedForward", "Here OnPathpointPassed"}},
        {same, false, {"Here OnPathpointPassedForward", "Here OnPathpointPassed"}},
        {low, false, {"Here OnPathpointPassedBackward", "Here OnPathpointPassed"}},
        {high, true, {}},
    };
    for (const Case& row : cases) {
        TakeJournal();
        if (row.blocked) {
            EXPECT_TRUE(CallWithText(here, "Block", ""));
        }
        EXPECT_EQ(here->FirePassingEvents(*row.next), !row.blocked) << row.next->GetName();
        EXPECT_EQ(TakeJournal(), row.fired) << row.next->GetName();
    }
    here->Unblock();
    EXPECT_TRUE(here->FirePassingEvents(*low));
}

TEST_F(PathpointTest, CleaningLinksKeepsTheFirstOfEachAndAppliesTheSelfLinkRule) {
    auto a = Point("A"), b = Point("B"), c = Point("C");
    auto names = [](const std::vector<reference_ptr<CPathpoint>>& links) {
        std::string text;
        for (const auto& link : links)
            text += link.lock() ? link.lock()->GetName() : std::string("-");
        return text;
    };
    const reference_ptr<CPathpoint> gone(std::string("1:2:3:4:5:6:7:8:9:10:11"));
    struct Case {
        ESelfLink rule;
        const char* cleaned;
        bool changed;
    };
    for (const Case& row : {Case{ESelfLink::kKeepOnce, "AB-C", true}, Case{ESelfLink::kDrop, "B-C", true}}) {
        std::vector<reference_ptr<CPathpoint>> links{a, b, a, gone, b, c, a};
        EXPECT_EQ(CleanLinks(links, a.get(), row.rule), row.changed);
        EXPECT_EQ(names(links), row.cleaned);
    }
    std::vector<reference_ptr<CPathpoint>> clean{b, c};
    EXPECT_FALSE(CleanLinks(clean, a.get(), ESelfLink::kDrop));
    EXPECT_FALSE(AppendLinkOnce(clean, c));
    EXPECT_TRUE(AppendLinkOnce(clean, a));
    EXPECT_EQ(names(clean), "BCA");
}

} // namespace
} // namespace MinigameTest
