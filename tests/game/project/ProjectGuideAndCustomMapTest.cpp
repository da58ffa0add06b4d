// The strategy guide's zoom groups and the custom map's background load,
// through the real project, hierarchies and IO manager.
#include "GameContentTestSupport.h"

#include "core/files/IOManager.h"
#include "game/project/ProjectCustomMap.h"
#include "game/project/ProjectParts.h"
#include "game/project/IZoomGroup.h"
#include "scene/hierarchy/VisibleObject.h"

#include <future>

namespace Orvex {
// Counts its "OnLoad" firings.
class TCustomMap : public CProject_CustomMap {
    ORVEX_CLASS(TCustomMap, CProject_CustomMap)
public:
    int FireTrigger(const std::string& name) override
    {
        loads += name == "OnLoad" ? 1 : 0;
        return CProject_CustomMap::FireTrigger(name);
    }
    using CProject_CustomMap::FireTrigger;
    int loads = 0;
};

ORVEX_REGISTER_CLASS(TCustomMap, 0) {}

namespace ProjectGuideAndCustomMapTest_ {

using namespace GameContentTestSupport;

class GuideTest : public GameContentFixture {
protected:
    void BuildGame()
    {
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
    std::shared_ptr<CHierarchy> Loaded(const std::string& entry)
    {
        return m_project->GetHierarchyForEntry(EntryOf(entry));
    }
    std::vector<std::string> GroupNames()
    {
        std::vector<std::string> names;
        std::shared_ptr<IHierarchyObject> root = Loaded("Guide")->GetRoot();
        for (int i = 0; i < root->GetChildCount(); ++i)
            if (root->GetChild(i)->GetTypeInfo()->GetName() == "CZoomGroup")
                names.push_back(root->GetChild(i)->GetName());
        return names;
    }
    bool Visible(const std::shared_ptr<IHierarchyObject>& group, const std::string& name)
    {
        for (CHierarchyObjectIterator it(group); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
            if (object->GetName() == name)
                return std::dynamic_pointer_cast<CVisibleObject>(object)->IsVisibleFlagSet();
        ADD_FAILURE() << name;
        return false;
    }
};

TEST_F(GuideTest, TheGuideBuildsItsZoomGroupsOnlyOnItsFirstEntry)
{
    BuildGame();
    auto guide = std::dynamic_pointer_cast<CProject_StrategyGuide>(EntryOf("Guide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(guide->IsPrepared());
    guide->OnEntered(nullptr);
    EXPECT_TRUE(guide->IsPrepared());
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"zoom1.map", "zoom2.map"}));
    guide->OnEntered(nullptr);
    EXPECT_EQ(GroupNames().size(), 2u);

    std::shared_ptr<IHierarchyObject> root = Loaded("Guide")->GetRoot();
    std::shared_ptr<IHierarchyObject> first = root->FindChild("zoom1.map");
    std::shared_ptr<IHierarchyObject> second = root->FindChild("zoom2.map");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<IZoomGroup>(first)->GetZoomFile(), "zoom1.map");
    // On the chain of first children: hidden; off it: left alone.
    EXPECT_FALSE(Visible(first, "Pop"));
    EXPECT_TRUE(Visible(first, "Inner"));
    EXPECT_TRUE(Visible(second, "OffChain"));
}

// A background load that holds the IO manager busy until released.
class TBlockingLoad : public IHierarchyJobTarget {
public:
    void RunLoadFile(const std::string&, bool) override { released.wait(); }
    void RunLoadDocument(const std::shared_ptr<IXMLNode>&, bool) override {}
    void RunLoadFileInto(const std::string&, const std::shared_ptr<IHierarchyObject>&) override {}
    void RunLoadDocumentInto(const std::shared_ptr<IXMLNode>&, const std::shared_ptr<IHierarchyObject>&) override {}
    void RunActivate() override {}
    void RunSaveBinary(const std::shared_ptr<IStreamWriter>&) override {}
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

class CustomMapTest : public GuideTest {
protected:
    std::shared_ptr<TCustomMap> Map() { return std::dynamic_pointer_cast<TCustomMap>(EntryOf("Map")); }
    // A hierarchy of the test's with a parent object for the map's objects.
    void SetUp() override
    {
        GuideTest::SetUp();
        m_root.Services().ioManager = CreateIOManager();
    }
    void TearDown() override
    {
        if (m_root.Services().ioManager)
            m_root.Services().ioManager->WaitIdle();
        GuideTest::TearDown();
        m_root.Services().ioManager.reset();
    }
    void MakeTarget()
    {
        m_target = Make();
        m_target->CreateNamedObject("root", "CHierarchyRoot", nullptr);
        m_parent = m_target->CreateNamedObject("Holder", "CHierarchyObject2D", m_target->GetRoot());
    }
    std::shared_ptr<CHierarchy> m_target;
    std::shared_ptr<IHierarchyObject> m_parent;
};

TEST_F(CustomMapTest, ALoadWaitsForABusyManagerMovesEveryObjectBelowTheParentOnce)
{
    BuildGame();
    MakeTarget();
    std::shared_ptr<TCustomMap> map = Map();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->Load(nullptr, nullptr));
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_IDLE);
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
    blocker->release.set_value();
    io->WaitIdle();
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

TEST_F(CustomMapTest, WithItsTargetAndParentGoneItFiresNothingAndReturnsToIdle)
{
    BuildGame();
    MakeTarget();
    std::shared_ptr<TCustomMap> map = Map();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Load(m_parent, m_target));
    std::shared_ptr<IIOManager> io = m_root.GetIOManager();
    map->Update(0.0f);
    ASSERT_EQ(map->GetState(), CProject_CustomMap::STATE_LOADING);
    io->WaitIdle();
    m_parent.reset();
    m_target->Unload();
    std::erase(m_made, m_target);
    m_target.reset();
    map->Update(0.0f);
    EXPECT_EQ(map->GetState(), CProject_CustomMap::STATE_IDLE);
    EXPECT_EQ(map->loads, 0);
}

} // namespace ProjectGuideAndCustomMapTest_
} // namespace Orvex
