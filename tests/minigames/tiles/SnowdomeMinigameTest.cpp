// The snow dome on the grid play fixture (its sounds noted): two cubes of
// three faces each (top, right, left), a path point on every face linked
// within each cube and across, and six designs, two belonging to each
// orientation. The authored board is solved; the first set-up mixes it.
#include "../GridPlay.h"

#include "core/rtti/Random.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "minigames/paths/Pathpoint.h"
#include "minigames/tiles/SnowdomeMinigame.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// The faces: name, orientation, place, the design it shows when solved.
struct SFace {
    const char* name;
    int32_t orientation;
    vec2 at;
    int design;
};
const SFace kFaces[] = {{"ATop", 0, {100, 100}, 0}, {"ARight", 1, {140, 170}, 2}, {"ALeft", 2, {60, 170}, 4},
                        {"BTop", 0, {300, 100}, 1}, {"BRight", 1, {340, 170}, 3}, {"BLeft", 2, {260, 170}, 5}};
// Faces by index, linked in this order.
const std::pair<int, int> kLinks[] = {{0, 2}, {0, 1}, {2, 1}, {3, 5}, {3, 4}, {5, 4}, {1, 5}, {0, 3}};
const char* const kSide[] = {"top", "right", "left"};

std::string Design(int design, int32_t orientation) {
    return "d" + std::to_string(design) + "_" + kSide[orientation] + ".png";
}

class SnowdomeMinigameTest : public GridPlay {
public:
    static constexpr float kSize = 40.0f;

    // A fresh dome, solved as authored, not yet set up.
    void Dome() {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CSnowdomeMinigame>("CSnowdomeMinigame", "Dome");
        m_game->m_switchSound = "switch";
        for (int d = 0; d < 6; ++d) {
            auto set = Make<CSnowdomeTextureSet>("CSnowdomeTextureSet", "Set" + std::to_string(d));
            set->m_topTexture = Design(d, 0);
            set->m_rightTexture = Design(d, 1);
            set->m_leftTexture = Design(d, 2);
            set->m_solutionFor = d / 2;
        }
        for (const SFace& face : kFaces) {
            auto element = Make<CSnowdomeElement>("CSnowdomeElement", face.name, m_game);
            element->m_partType = face.orientation;
            element->SetPosition(face.at);
            element->SetWidth(kSize);
            element->SetHeight(kSize);
            element->SetTexture(Design(face.design, face.orientation));
            auto point = Make<CPathpoint>("CPathpoint", std::string("P") + face.name);
            point->SetPosition(face.at);
        }
        Link();
        RecordList(m_game, "OnFinished");
    }
    // The path points' links, both ways.
    void Link() {
        for (const auto& [a, b] : kLinks) {
            auto pa = SceneCast<CPathpoint>(m_hierarchy->GetRoot()->FindChild(std::string("P") + kFaces[a].name));
            auto pb = SceneCast<CPathpoint>(m_hierarchy->GetRoot()->FindChild(std::string("P") + kFaces[b].name));
            ASSERT_TRUE(pa && pb);
            pa->AddLink(pb);
            pb->AddLink(pa);
        }
    }
    std::shared_ptr<CSnowdomeElement> E(int i) const {
        return SceneCast<CSnowdomeElement>(m_game->FindChild(kFaces[i].name));
    }
    vec2 At(int i) const { return vec2{kFaces[i].at.x + kSize / 2, kFaces[i].at.y + kSize / 2}; }
    // The design each face shows, by number (-1 for an image of no set).
    std::vector<int> Designs() const {
        std::vector<int> designs;
        for (int i = 0; i < 6; ++i) {
            const std::string& name = E(i)->GetTextureName();
            designs.push_back(name.size() > 2 && name[0] == 'd' ? name[1] - '0' : -1);
        }
        return designs;
    }
    // The fewest exchanges over the links that bring every face a design of
    // its orientation, as pairs of faces.
    static std::vector<std::pair<int, int>> Plan(const std::vector<int>& start) {
        auto solved = [](const std::vector<int>& designs) {
            for (int i = 0; i < 6; ++i)
                if (designs[static_cast<size_t>(i)] / 2 != kFaces[i].orientation)
                    return false;
            return true;
        };
        std::map<std::vector<int>, std::pair<std::vector<int>, std::pair<int, int>>> came;
        std::deque<std::vector<int>> open{start};
        came[start] = {start, {-1, -1}};
        while (!open.empty()) {
            std::vector<int> at = open.front();
            open.pop_front();
            if (solved(at)) {
                std::vector<std::pair<int, int>> plan;
                for (; at != start; at = came[at].first)
                    plan.insert(plan.begin(), came[at].second);
                return plan;
            }
            for (const auto& link : kLinks) {
                std::vector<int> next = at;
                std::swap(next[static_cast<size_t>(link.first)], next[static_cast<size_t>(link.second)]);
                if (came.emplace(next, std::make_pair(at, link)).second)
                    open.push_back(next);
            }
        }
        return {};
    }
    void SetUpAndStart() {
        m_game->EnsureSetUp();
        m_game->Start();
        ASSERT_TRUE(m_game->IsActive());
        TakeJournal();
    }
    void PlayBack() {
        const auto plan = Plan(Designs());
        ASSERT_FALSE(plan.empty());
        for (const auto& [a, b] : plan) {
            EXPECT_FALSE(m_game->IsFinished());
            Click(At(a));
            Click(At(b));
        }
    }

    std::shared_ptr<CSnowdomeMinigame> m_game;
};

TEST_F(SnowdomeMinigameTest, NeighboursComeThroughTheNearestPathPoints) {
    Dome();
    OrvexSrand(kSeed);
    m_game->CollectObjects();
    const struct {
        int face;
        std::vector<std::string> neighbours;
    } rows[] = {{0, {"ALeft", "ARight", "BTop"}}, {1, {"ATop", "ALeft", "BLeft"}}, {4, {"BTop", "BLeft"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(kFaces[row.face].name);
        std::vector<std::shared_ptr<CSnowdomeElement>> found;
        m_game->GetNeighbours(*E(row.face), found);
        std::vector<std::string> names;
        for (const auto& element : found)
            names.push_back(element->GetName());
        EXPECT_EQ(names, row.neighbours);
    }
}

// Each face draws the design it receives in its own orientation; a face
// whose image is no set's for its orientation trades nothing and is never
// correct.
TEST_F(SnowdomeMinigameTest, ExchangesAcrossOrientations) {
    Dome();
    m_game->CollectObjects();
    const struct {
        int a, b;
        const char* aShows;
        const char* bShows;
    } rows[] = {{0, 2, "d4_top.png", "d0_left.png"},
                {1, 4, "d3_right.png", "d2_right.png"},
                {5, 3, "d1_left.png", "d5_top.png"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.aShows);
        m_game->SwitchElements(*E(row.a), *E(row.b), false);
        EXPECT_EQ(E(row.a)->GetTextureName(), row.aShows);
        EXPECT_EQ(E(row.b)->GetTextureName(), row.bShows);
    }
    EXPECT_FALSE(E(0)->IsCorrect()) << "a left design on a top face";
    EXPECT_TRUE(E(1)->IsCorrect()) << "another right design on a right face";
    E(4)->SetTexture("d3_top.png");
    m_game->SwitchElements(*E(4), *E(1), true);
    EXPECT_EQ(E(4)->GetTextureName(), "d3_top.png") << "an image of no set of its orientation trades nothing";
    EXPECT_FALSE(E(4)->IsCorrect());
    m_game->Solve();
    EXPECT_FALSE(m_game->IsFinished()) << "Solve of a dome not started";
}

TEST_F(SnowdomeMinigameTest, SelectionHoverAndClicks) {
    Dome();
    OrvexSrand(kSeed);
    SetUpAndStart();
    MoveTo(At(0));
    EXPECT_TRUE(E(0)->IsHovered());
    EXPECT_EQ(E(0)->GetColor(), CSnowdomeElement::kHovered);
    Click(At(0));
    EXPECT_TRUE(E(0)->IsSelected());
    EXPECT_EQ(E(0)->GetColor(), CSnowdomeElement::kSelected);
    for (int i : {1, 2, 3}) {
        EXPECT_TRUE(E(i)->IsCandidate()) << i;
        EXPECT_EQ(E(i)->GetColor(), CSnowdomeElement::kCandidate);
    }
    EXPECT_FALSE(E(4)->IsHighlighted());
    // A face that is no candidate takes the selection.
    Click(At(4));
    EXPECT_TRUE(E(4)->IsSelected());
    EXPECT_FALSE(E(1)->IsHighlighted());
    EXPECT_EQ(E(0)->GetColor(), CSnowdomeElement::kNormal);
    // The selected face again: nothing selected.
    Click(At(4));
    EXPECT_FALSE(m_game->GetSelected());
    EXPECT_EQ(E(4)->GetColor(), CSnowdomeElement::kHovered) << "still under the pointer";
    // A right click does nothing.
    m_input->GetQueue()->OnButtonDown(At(2), 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(At(2), 1, 0);
    Frame();
    EXPECT_FALSE(m_game->GetSelected());
    // A candidate exchanges with the selected face, with the sound.
    const std::vector<int> before = Designs();
    Click(At(0));
    TakeJournal();
    Click(At(3));
    std::vector<int> expected = before;
    std::swap(expected[0], expected[3]);
    EXPECT_EQ(Designs(), expected);
    EXPECT_EQ(Sounds(), (Strings{"sound switch"}));
    EXPECT_FALSE(m_game->GetSelected());
}

// From the seeded mix to one "OnFinished", by clicks; then a saved game and
// a skip.
TEST_F(SnowdomeMinigameTest, PlayedBackSavedAndSkipped) {
    Dome();
    OrvexSrand(kSeed);
    SetUpAndStart();
    ASSERT_NE(Designs(), (std::vector<int>{0, 2, 4, 1, 3, 5})) << "the first set-up mixes";
    PlayBack();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

    // Saved mid-play, it keeps its faces and is not mixed again.
    Dome();
    OrvexSrand(kSeed + 1);
    SetUpAndStart();
    const auto plan = Plan(Designs());
    ASSERT_GT(plan.size(), 1u);
    Click(At(plan[0].first));
    Click(At(plan[0].second));
    const std::vector<int> saved = Designs();
    Play(SaveAndLoad(m_hierarchy));
    m_game = SceneCast<CSnowdomeMinigame>(m_hierarchy->GetRoot()->FindChild("Dome"));
    ASSERT_TRUE(m_game);
    Link();
    RecordList(m_game, "OnFinished");
    m_game->EnsureSetUp();
    if (!m_game->IsActive())
        m_game->Start();
    EXPECT_EQ(Designs(), saved);
    TakeJournal();
    PlayBack();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

    // A skip gives every face the first design of its orientation.
    Dome();
    SetUpAndStart();
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(E(0)->GetTextureName(), "d0_top.png");
    EXPECT_EQ(E(3)->GetTextureName(), "d0_top.png");
    EXPECT_EQ(E(4)->GetTextureName(), "d2_right.png");
    EXPECT_EQ(E(5)->GetTextureName(), "d4_left.png");
}

TEST_F(SnowdomeMinigameTest, ResetCommentsAndAnEmptyDomeDrawsNothing) {
    Dome();
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    SetUpAndStart();
    const std::vector<int> mixed = Designs();
    m_game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    EXPECT_EQ(Designs(), mixed);

    // No elements: the shuffle draws nothing.
    m_hierarchy = NewHierarchy(false);
    auto empty = Make<CSnowdomeMinigame>("CSnowdomeMinigame", "Empty");
    OrvexSrand(kSeed);
    const int32_t first = OrvexRand();
    OrvexSrand(kSeed);
    empty->EnsureSetUp();
    empty->Shuffle();
    EXPECT_EQ(OrvexRand(), first);
}

// Exchanges may undo one another and bring the mix back to the solved board
// (a few seeds in a hundred on this dome); the first set-up never leaves it
// so.
TEST_F(SnowdomeMinigameTest, TheFirstMixIsNeverTheSolvedBoard) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Dome();
        OrvexSrand(seed);
        m_game->EnsureSetUp();
        ASSERT_FALSE(m_game->IsEveryElementCorrect()) << "seed " << seed;
    }
}

// Two linked faces, each showing its own design: an even number of
// exchanges always gives the solved board back, so the mix must go on; two
// faces of one orientation cannot be mixed at all, and the set-up still
// ends.
TEST_F(SnowdomeMinigameTest, TwoFacesAreMixedUnlessTheyShareAnOrientation) {
    const struct {
        int32_t first, second;
        bool mixed;
    } rows[] = {{0, 1, true}, {2, 0, true}, {0, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " and " << row.second);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CSnowdomeMinigame>("CSnowdomeMinigame", "Dome");
        std::shared_ptr<CPathpoint> points[2];
        int i = 0;
        for (int32_t orientation : {row.first, row.second}) {
            auto set = Make<CSnowdomeTextureSet>("CSnowdomeTextureSet", "Set" + std::to_string(i));
            set->m_topTexture = Design(i, 0);
            set->m_rightTexture = Design(i, 1);
            set->m_leftTexture = Design(i, 2);
            set->m_solutionFor = orientation;
            auto element = Make<CSnowdomeElement>("CSnowdomeElement", "Face" + std::to_string(i), m_game);
            element->m_partType = orientation;
            element->SetPosition(vec2{100.0f + 100.0f * static_cast<float>(i), 100.0f});
            element->SetTexture(Design(i, orientation));
            points[i] = Make<CPathpoint>("CPathpoint", "Point" + std::to_string(i));
            points[i]->SetPosition(element->GetPosition());
            ++i;
        }
        points[0]->AddLink(points[1]);
        points[1]->AddLink(points[0]);
        OrvexSrand(kSeed);
        m_game->EnsureSetUp();
        EXPECT_EQ(m_game->IsEveryElementCorrect(), !row.mixed);
    }
}

// The element's weak owner cache lets its dome go and finds none after.
TEST_F(SnowdomeMinigameTest, TheOwnerCacheAfterTheDomeIsDeleted) {
    Dome();
    auto element = E(0);
    std::weak_ptr<CSnowdomeMinigame> weak = m_game;
    EXPECT_EQ(element->GetMinigame(), m_game);
    m_hierarchy->DeleteObject(m_game);
    m_game.reset();
    EXPECT_TRUE(weak.expired()) << "the cache keeps no dome alive";
    EXPECT_FALSE(element->GetMinigame());
    Click(At(0));
    EXPECT_FALSE(element->IsSelected());
}

} // namespace
} // namespace MinigameTest
