// The strategy guide's zoom groups and the custom map's background load,
// through the real project, hierarchies and IO manager.
#include "GameContentTestSupport.h"

#include "core/files/IOManager.h"
#include "game/project/ProjectCustomMap.h"
#include "game/project/ProjectParts.h"
#include "game/project/IZoomGroup.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/Matrix4.h"
#include "scene/hierarchy/VisibleObject.h"

#include <cstring>
#include <future>
#include <thread>

namespace Orvex {
// Counts its "OnLoad" firings.
class TCustomMap : public CProject_CustomMap {
    ORVEX_CLASS(TCustomMap, CProject_CustomMap)
public:
    // Counts the name before the base class handles it, so the count rises whatever the base
    // returns. The using-declaration below keeps the base's other FireTrigger overloads callable,
    // since an override by itself hides them.
    int FireTrigger(const std::string& name) override {
        loads += name == "OnLoad" ? 1 : 0;
        return CProject_CustomMap::FireTrigger(name);
    }
    using CProject_CustomMap::FireTrigger;
    int loads = 0;
};

// Registers the class so that the "Map" entry in BuildGame can ask for it by the string
// "TCustomMap".
ORVEX_REGISTER_CLASS(TCustomMap, 0) {}

// Sets out its pivot when it has loaded, as a board places its pieces: the
// pivot's move asks for the world matrix, on whichever thread loads it.
// Keeps the world matrix it had at the end of its load, and that thread.
class TPivotOnLoad : public CHierarchyObject2D {
    ORVEX_CLASS(TPivotOnLoad, CHierarchyObject2D)
public:
    void OnLoaded() override {
        // The base step runs first, so the pivot is set on an object whose own load step is done.
        CHierarchyObject2D::OnLoaded();
        // The pivot depends on the size read from the map, so each piece gets its own. A piece 10
        // wide and 8 high gets the pivot (5, 2).
        SetPivot(vec2{GetWidth() * 0.5f, GetHeight() * 0.25f});
        // A copy by value: the test later makes the object compute its matrix again and needs the
        // old numbers to compare with.
        loadedWorld = *GetWorldMatrix();
        loadedOn = std::this_thread::get_id();
    }
    Matrix4 loadedWorld;
    std::thread::id loadedOn;
};

ORVEX_REGISTER_CLASS(TPivotOnLoad, 0) {}

namespace ProjectGuideAndCustomMapTest_ {

using namespace GameContentTestSupport;

class GuideTest : public GameContentFixture {
protected:
    // Each child of "Guide" stands for one case. Z1 and Z2 are zoom entries with a file and should
    // give a group; NoFile is a zoom entry without one, and Plain names zoom1.map but is no zoom
    // entry. The expected groups are therefore zoom1.map once and zoom2.map once.
    void BuildGame() {
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Guide", "CProject_StrategyGuide", {{"Filename", "guide.map"}}},
               {"Guide/Z1", "CProject_Zoom", {{"Filename", "zoom1.map"}}},
               {"Guide/NoFile", "CProject_Zoom", {}},
               {"Guide/Plain", "CProject_Hierarchy", {{"Filename", "zoom1.map"}}},
               {"Guide/Z2", "CProject_Zoom", {{"Filename", "zoom2.map"}}},
               {"Map", "TCustomMap", {{"Filename", "custom.map"}}}},
              {{"menu.map", {{"Menu", "CHierarchyObject2D", {}}}},
               {"guide.map", {{"Page", "CHierarchyObject2D", {}}}},
               {"zoom1.map", {{"Pop", "CPopUpContent", {}}, {"Pop/Inner", "CHierarchyObject2D", {}}}},
               {"zoom2.map", {{"Plain", "CZoomContent", {}}, {"OffChain", "CPopUpContent", {}}}},
               {"custom.map",
                {{"First", "CHierarchyObject2D", {}},
                 {"First/Child", "CHierarchyObject2D", {}},
                 {"Second", "CHierarchyObject2D", {}}}}});
    }
    std::shared_ptr<CHierarchy> Loaded(const std::string& entry) {
        return m_project->GetHierarchyForEntry(EntryOf(entry));
    }
    // Looks at the root's direct children only and keeps their order, so a test can check both
    // which groups exist and how they are sorted. The class name filters out the guide's own
    // "Page".
    std::vector<std::string> GroupNames() {
        std::vector<std::string> names;
        std::shared_ptr<IHierarchyObject> root = Loaded("Guide")->GetRoot();
        for (int i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->GetTypeInfo()->GetName() == "CZoomGroup")
                names.push_back(root->GetChild(i)->GetName());
        return names;
    }
    // Reads the object's own visible flag, taking the first object of that name in the group's
    // subtree. A missing name is reported as a failure, because the returned false alone would
    // satisfy a test that expects a hidden object.
    bool Visible(const std::shared_ptr<IHierarchyObject>& group, const std::string& name) {
        for (CHierarchyObjectIterator it(group); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
            if (object->GetName() == name)
                return std::dynamic_pointer_cast<CVisibleObject>(object)->IsVisibleFlagSet();
        ADD_FAILURE() << name;
        return false;
    }
};

TEST_F(GuideTest, TheGuideBuildsItsZoomGroupsOnlyOnItsFirstEntry) {
    BuildGame();
    auto guide = std::dynamic_pointer_cast<CProject_StrategyGuide>(EntryOf("Guide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->IsPrepared());
    guide->OnEntered(nullptr);
    EXPECT_TRUE(guide->IsPrepared());
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"zoom1.map", "zoom2.map"}));
    // The second entry must find the groups already made. Building them again would give four
    // children of class CZoomGroup instead of two.
    guide->OnEntered(nullptr);
    EXPECT_EQ(GroupNames().size(), 2u);

    std::shared_ptr<IHierarchyObject> root = Loaded("Guide")->GetRoot();
    // A group carries its zoom file as its object name, so it can be found by that name.
    std::shared_ptr<IHierarchyObject> first = root->FindChild("zoom1.map");
    std::shared_ptr<IHierarchyObject> second = root->FindChild("zoom2.map");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<IZoomGroup>(first)->GetZoomFile(), "zoom1.map");
    // On the chain of first children: hidden; off it: left alone.
    EXPECT_FALSE(Visible(first, "Pop"));
    // Inner is the first child of Pop, yet its own flag stays set: hiding Pop does not write to
    // the objects below it.
    EXPECT_TRUE(Visible(first, "Inner"));
    EXPECT_TRUE(Visible(second, "OffChain"));
}

// A background load that holds the IO manager busy until released.
class TBlockingLoad : public IHierarchyJobTarget {
public:
    // Holds the thread that runs the job until the test sets the promise. The file name is
    // ignored, so nothing is read.
    void RunLoadFile(const std::string&, bool) override { released.wait(); }
    void RunLoadDocument(const std::shared_ptr<IXMLNode>&, bool) override {}
    void RunLoadFileInto(const std::string&, const std::shared_ptr<IHierarchyObject>&) override {}
    void RunLoadDocumentInto(const std::shared_ptr<IXMLNode>&, const std::shared_ptr<IHierarchyObject>&) override {}
    void RunActivate() override {}
    void RunSaveBinary(const std::shared_ptr<IStreamWriter>&) override {}
    // Must stay declared above the shared future: members are initialised in the order of
    // declaration, and the future is taken from this promise. The promise can be set only once.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

class CustomMapTest : public GuideTest {
protected:
    std::shared_ptr<TCustomMap> Map() { return std::dynamic_pointer_cast<TCustomMap>(EntryOf("Map")); }
    // A hierarchy of the test's with a parent object for the map's objects.
    void SetUp() override {
        GuideTest::SetUp();
        // The manager is placed in the services before a test body runs, so the map finds it
        // through the engine root when it starts its load.
        m_root.Services().ioManager = CreateIOManager();
    }
    void TearDown() override {
        // Lets running loads finish before the base class takes the fixture down, so that no job
        // works on hierarchies that are being released. The manager itself is dropped last.
        if (m_root.Services().ioManager)
            m_root.Services().ioManager->WaitIdle();
        GuideTest::TearDown();
        m_root.Services().ioManager.reset();
    }
    void MakeTarget() {
        m_target = Make();
        m_target->CreateNamedObject("root", "CHierarchyRoot", nullptr);
        // The parent sits one level below the root, so objects delivered to the root by mistake
        // would not show up among its children.
        m_parent = m_target->CreateNamedObject("Holder", "CHierarchyObject2D", m_target->GetRoot());
    }
    std::shared_ptr<CHierarchy> m_target;
    std::shared_ptr<IHierarchyObject> m_parent;
};

TEST_F(CustomMapTest, ALoadWaitsForABusyManagerMovesEveryObjectBelowTheParentOnce) {
    BuildGame();
    MakeTarget();
    std::shared_ptr<TCustomMap> map = Map();
    ASSERT_NE(map, nullptr);
    // With neither a parent nor a target hierarchy there is nowhere to deliver to: the request is
    // refused and the state stays idle.
    EXPECT_FALSE(map->Load(nullptr, nullptr));
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_IDLE);
    // A parent alone is enough. The loaded objects must end up in the parent's hierarchy, which is
    // checked below through GetHierarchy.
    ASSERT_TRUE(map->Load(m_parent, nullptr));
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_REQUESTED);

    // The manager is busy with a load of its own: the map waits.
    std::shared_ptr<IIOManager> io = m_root.GetIOManager();
    ASSERT_NE(io, nullptr);
    auto blocker = std::make_shared<TBlockingLoad>();
    ASSERT_TRUE(io->LoadHierarchyFile(blocker, "custom.map", true));
    for (int i = 0; i < 3; ++i) {
        map->Update(0.0f);
        EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_REQUESTED);
    }
    // The release has to come before WaitIdle, which would otherwise wait for a job that cannot
    // end.
    blocker->release.set_value();
    io->WaitIdle();
    // Each step of the state takes an Update: this one finds the manager free and starts the load,
    // and the one after the second WaitIdle delivers the objects and returns to idle.
    map->Update(0.0f);
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_LOADING);
    io->WaitIdle();
    map->Update(0.0f);
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_IDLE);

    // The root's children, in order, with their own children.
    ASSERT_EQ(m_parent->GetChildCount(), 2);
    EXPECT_EQ(m_parent->GetChild(0)->GetName(), "First");
    EXPECT_EQ(m_parent->GetChild(0)->GetChild(0)->GetName(), "Child");
    EXPECT_EQ(m_parent->GetChild(1)->GetName(), "Second");
    EXPECT_EQ(m_parent->GetChild(1)->GetHierarchy(), m_target);
    EXPECT_EQ(map->loads, 1);
    map->Update(0.0f);
    EXPECT_EQ(m_parent->GetChildCount(), 2) << "delivered once";
    EXPECT_EQ(map->loads, 1);
}

TEST_F(CustomMapTest, WithItsTargetAndParentGoneItFiresNothingAndReturnsToIdle) {
    BuildGame();
    MakeTarget();
    std::shared_ptr<TCustomMap> map = Map();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Load(m_parent, m_target));
    std::shared_ptr<IIOManager> io = m_root.GetIOManager();
    map->Update(0.0f);
    ASSERT_EQ(map->GetState(), CProject_CustomMap::STATE_LOADING);
    // The load is finished but not delivered yet, so the target disappears exactly between the two
    // steps.
    io->WaitIdle();
    m_parent.reset();
    m_target->Unload();
    // The fixture's list holds a reference to the hierarchy too. It is removed while m_target
    // still points there, because the pointer is what the list is searched for.
    std::erase(m_made, m_target);
    m_target.reset();
    map->Update(0.0f);
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_IDLE);
    EXPECT_EQ(map->loads, 0);
}

// A location whose objects compute their world matrices while they load,
// loaded again and again on the IO manager's loader thread while the frame
// moves and updates a scene of its own: every matrix of the scene is the
// one it has when nothing loads, and every loaded object's matrix is the
// one the main thread computes for it afterwards.
TEST_F(CustomMapTest, ObjectsPlacedWhileLoadingInTheBackgroundGetTheSameMatricesAsTheFrame) {
    std::vector<SMapObject> objects;
    for (int i = 0; i < 24; ++i) {
        const std::string top = "Piece" + std::to_string(i);
        const std::string f = std::to_string(i);
        // The values differ from piece to piece, so a matrix mixed up between two pieces shows.
        // Piece2, for example, lies at "2:6", is turned by 0.2 and is 12 wide.
        objects.push_back({top,
                           "TPivotOnLoad",
                           {{"Position", f + ":" + std::to_string(i * 3)},
                            {"Rotation", std::to_string(0.1 * i)},
                            {"Scale", "1.5:0.75"},
                            {"Width", std::to_string(10 + i)},
                            {"Height", "8"}}});
        objects.push_back(
            {top + "/Inner", "TPivotOnLoad", {{"Position", "3:-2"}, {"Rotation", "-0.4"}, {"Width", "6"}}});
        objects.push_back(
            {top + "/Inner/Leaf", "TPivotOnLoad", {{"Position", "1:1"}, {"Scale", "2:2"}, {"Height", "5"}}});
    }
    BuildGame();
    // Replaces the small custom.map that BuildGame wrote, so this comes after it. The file now
    // holds 24 chains of three objects.
    WriteMap("custom.map", objects);
    m_target = Make();
    m_target->CreateNamedObject("root", "CHierarchyRoot", nullptr);

    // The frame's scene: chains of three whose heads turn.
    std::shared_ptr<CHierarchy> scene = Make();
    std::shared_ptr<IHierarchyObject> sceneRoot = scene->CreateNamedObject("root", "CHierarchyRoot", nullptr);
    std::vector<std::shared_ptr<CHierarchyObject2D>> heads, all;
    for (int i = 0; i < 8; ++i) {
        std::shared_ptr<IHierarchyObject> parent = sceneRoot;
        for (int depth = 0; depth < 3; ++depth) {
            auto made = std::dynamic_pointer_cast<CHierarchyObject2D>(
                scene->CreateNamedObject("S" + std::to_string(i * 3 + depth), "CHierarchyObject2D", parent));
            ASSERT_NE(made, nullptr);
            // Position and scale vary along the chain and between chains. With i = 1 and depth = 2
            // the object lies at (7, 5) with the scale (1.5, 0.625).
            made->SetPosition(vec2{float(5 * i + depth), float(7 - depth)});
            made->SetScale(vec2{1.0f + 0.25f * float(depth), 0.5f + 0.125f * float(i)});
            if (depth == 0)
                heads.push_back(made);
            all.push_back(made);
            parent = made;
        }
    }
    const float turns[4] = {0.0f, 0.7f, -1.3f, 2.9f};
    // Taken while nothing loads, one list for each turn and in the order of "all", so that
    // expected[k][i] belongs to all[i] when the heads have turn k.
    std::vector<std::vector<Matrix4>> expected(4);
    for (int k = 0; k < 4; ++k) {
        for (const auto& head : heads)
            head->SetRotation(turns[k]);
        for (const auto& object : all)
            expected[k].push_back(*object->GetWorldMatrix());
    }

    std::shared_ptr<IIOManager> io = m_root.GetIOManager();
    ASSERT_NE(io, nullptr);
    std::shared_ptr<TCustomMap> map = Map();
    ASSERT_NE(map, nullptr);
    const std::thread::id mainThread = std::this_thread::get_id();
    int frames = 0;
    int differing = 0;
    for (int load = 0; load < 12; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        ASSERT_TRUE(map->Load(nullptr, m_target));
        map->Update(0.0f);
        ASSERT_EQ(map->GetState(), CProject_CustomMap::STATE_LOADING);
        // The frames while the loader runs (at least one).
        do {
            // The frame count runs on across the loads, so the turn changes from each frame to the
            // next, also where a new load begins.
            const int k = frames++ % 4;
            for (const auto& head : heads)
                head->SetRotation(turns[k]);
            scene->Update(1.0f / 60.0f);
            // The comparison is by bytes, with no tolerance. Differences are summed and checked
            // once at the end, so a failure does not print a line for every matrix.
            for (size_t i = 0; i < all.size(); ++i)
                differing += std::memcmp(all[i]->GetWorldMatrix()->m, expected[k][i].m, sizeof(Matrix4::m)) != 0;
        } while (io->IsBusy());
        map->Update(0.0f);
        ASSERT_EQ(map->GetState(), CProject_CustomMap::STATE_IDLE);

        std::shared_ptr<IHierarchyObject> targetRoot = m_target->GetRoot();
        ASSERT_EQ(targetRoot->GetChildCount(), 24);
        int loaded = 0;
        for (CHierarchyObjectIterator it(targetRoot); std::shared_ptr<IHierarchyObject> object = it.Current();
             it.Advance()) {
            // The iterator also visits the target's root, which is no TPivotOnLoad and is skipped
            // here.
            auto piece = std::dynamic_pointer_cast<TPivotOnLoad>(object);
            if (!piece)
                continue;
            ++loaded;
            EXPECT_NE(piece->loadedOn, mainThread) << object->GetName() << " was loaded on the loader thread";
            // Drops the matrices cached during the load. Without this, GetWorldMatrix could hand
            // back the stored result and the comparison would prove nothing.
            piece->InvalidateSubtree();
            EXPECT_EQ(std::memcmp(piece->GetWorldMatrix()->m, piece->loadedWorld.m, sizeof(Matrix4::m)), 0)
                << object->GetName();
        }
        EXPECT_EQ(loaded, 72);
        // Empties the target for the next round, which again expects exactly 24 children. The
        // first child is taken each time because the list shrinks with every deletion.
        while (targetRoot->GetChildCount() > 0)
            m_target->DeleteObject(targetRoot->GetChild(0));
    }
    EXPECT_EQ(differing, 0) << "of the scene's matrices over " << frames << " frames";
}

} // namespace ProjectGuideAndCustomMapTest_
} // namespace Orvex
