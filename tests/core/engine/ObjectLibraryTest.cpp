/*
 * Tests the lifetime of the object libraries: which can exist at once, the order in which a root
 * registers and releases them, and how the feature-pack library gives the root its pack and clears
 * it again. Libraries hang on a root, and the published engine root is global state, so the
 * fixture requires it to be null before and after each test. Release is observed through a pack
 * whose deleter calls back into the test. The last test creates sample classes through the type
 * registry and checks their properties and saved XML.
 */
#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "game/objects/GameSampleClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace ObjectLibraryTest_ {

// A feature pack the root holds: the test only watches when it goes.
std::shared_ptr<IFeaturePack> WatchedPack(std::function<void()> onRelease) {
    // The pointer is null, but the shared_ptr still has a control block, so the deleter runs when
    // the last owner lets go.
    std::shared_ptr<void> owner(nullptr, [onRelease](void*) { onRelease(); });
    // Shares ownership with owner while pointing at null. The pack therefore compares equal to
    // nullptr although it is held; only its use count shows the difference.
    return std::shared_ptr<IFeaturePack>(owner, static_cast<IFeaturePack*>(nullptr));
}

class ObjectLibraryTest : public ::testing::Test {
protected:
    // A fatal check: if an earlier test left a root published, the body of this one does not run.
    void SetUp() override { ASSERT_EQ(GetEngineRoot(), nullptr); }
    void TearDown() override { EXPECT_EQ(GetEngineRoot(), nullptr) << "a test left a published engine root"; }
};

TEST_F(ObjectLibraryTest, TheGameAndMinigameLibrariesExistOnceAtATime) {
    CLorq root;
    // The creators capture the root by reference, so it is declared first and outlives every
    // library made here.
    struct {
        const char* name;
        std::function<std::shared_ptr<IObjectLibrary>()> create;
        std::function<ILorq*()> getRoot;
    } kinds[] = {
        {"ExternalObjectsLibrary", [&root] { return ExternalObjectsLibrary::Create(&root); },
         [] { return ExternalObjectsLibrary::GetRoot(); }},
        {"Minigames", [&root] { return OrvexMinigamesObjectsLibrary::Create(&root); },
         [] { return OrvexMinigamesObjectsLibrary::GetRoot(); }},
    };
    for (const auto& kind : kinds) {
        EXPECT_EQ(kind.getRoot(), nullptr) << kind.name;
        std::shared_ptr<IObjectLibrary> first = kind.create();
        ASSERT_NE(first, nullptr) << kind.name;
        EXPECT_EQ(first->GetName(), kind.name);
        EXPECT_EQ(kind.getRoot(), &root);
        // Creation reports the clash by returning null, and the failed attempt must leave the
        // first library in place.
        EXPECT_EQ(kind.create(), nullptr) << kind.name << ": a second one while the first lives";
        first.reset();
        EXPECT_EQ(kind.getRoot(), nullptr) << kind.name;
        // Goes out of scope at the end of each round, which frees the slot before the root is
        // destroyed.
        std::shared_ptr<IObjectLibrary> again = kind.create();
        EXPECT_NE(again, nullptr) << kind.name << ": a new one once the first is gone";
    }
    EXPECT_EQ(FeaturePackObjectsLibrary::Create(&root, nullptr)->GetName(), "FeaturePack");
}

TEST_F(ObjectLibraryTest, TheHostRegistersMinigamesFeaturePackAndGameInThatOrder) {
    CLorq root;
    SetEngineRoot(&root);
    CreateAndRegisterObjectLibraries(&root);
    EXPECT_EQ(root.GetObjectLibraryCount(), 3u);
    EXPECT_EQ(ExternalObjectsLibrary::GetRoot(), &root);
    EXPECT_EQ(OrvexMinigamesObjectsLibrary::GetRoot(), &root);

    // Registering again adds nothing: all three live (the feature-pack
    // library, too, exists once at a time).
    CreateAndRegisterObjectLibraries(&root);
    EXPECT_EQ(root.GetObjectLibraryCount(), 3u);
    root.ReleaseObjectLibraries();
    CreateAndRegisterObjectLibraries(&root);

    // Released last registered first: when the feature-pack library clears
    // the root's pack, the game library is gone and the mini-games live.
    std::vector<std::string> seen;
    // Set after registration, so the callback fires while ReleaseObjectLibraries is running and
    // records which libraries still live at that moment.
    root.SetFeaturePack(WatchedPack([&seen] {
        seen.push_back(std::string("game ") + (ExternalObjectsLibrary::GetRoot() ? "alive" : "gone") + ", minigames " +
                       (OrvexMinigamesObjectsLibrary::GetRoot() ? "alive" : "gone"));
    }));
    root.ReleaseObjectLibraries();
    // Registration ran mini-games, feature pack, game, so release runs game, feature pack,
    // mini-games. The single entry also shows the pack was let go exactly once.
    EXPECT_EQ(seen, std::vector<std::string>{"game gone, minigames alive"});
    EXPECT_EQ(OrvexMinigamesObjectsLibrary::GetRoot(), nullptr);
    EXPECT_EQ(root.GetObjectLibraryCount(), 0u);

    CreateAndRegisterObjectLibraries(nullptr); // nothing to register with
    EXPECT_EQ(ExternalObjectsLibrary::GetRoot(), nullptr);
    SetEngineRoot(nullptr);
}

TEST_F(ObjectLibraryTest, TheFeaturePackLibraryHandsTheRootItsPackAndTakesItBack) {
    // Held on the heap so the test can destroy the root partway through, before the last library.
    auto root = std::make_unique<CLorq>();
    SetEngineRoot(root.get());
    bool released = false;
    std::shared_ptr<IFeaturePack> pack = WatchedPack([&released] { released = true; });
    auto library = FeaturePackObjectsLibrary::Create(root.get(), pack);
    // Drops the test's own share, so from here the released flag depends only on the library and
    // the root.
    pack.reset();
    EXPECT_EQ(library->GetFeaturePack(), root->GetFeaturePack());
    root->RegisterObjectLibraries(library);
    // The root's registration now keeps the library alive, so the pack must survive this reset.
    library.reset();
    EXPECT_FALSE(released);

    // The root's teardown releases the library, which empties the pack.
    root->ReleaseObjectLibraries();
    EXPECT_TRUE(released);
    // Checks the use count because the watched pack points at null even while held; zero means the
    // root's pointer is truly empty.
    EXPECT_EQ(root->GetFeaturePack().use_count(), 0);

    // A library that outlives its root leaves the root alone.
    auto orphan = FeaturePackObjectsLibrary::Create(root.get(), nullptr);
    root.reset();
    EXPECT_EQ(GetEngineRoot(), nullptr);
    // Runs with the root already destroyed and none published, so a destructor that still used its
    // root would touch freed memory.
    orphan.reset();
}

TEST_F(ObjectLibraryTest, SampleClassesOfTheGameLibrary) {
    // The class lookups below need registration to have finished, so a failure here ends the test.
    ASSERT_TRUE(CompleteTypeRegistration());
    CRTTISystem* registry = CRTTISystem::Get();
    ASSERT_NE(registry, nullptr);

    std::shared_ptr<CClassTypeInfo> panelClass = registry->FindClass("CMyPanel");
    ASSERT_NE(panelClass, nullptr);
    std::shared_ptr<CRttiClass> panel = panelClass->CreateInstance(CreateObjectId(), "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetClassName(), "CMyPanel");
    EXPECT_TRUE(panel->IsKindOf(CHierarchyObject::GetStaticTypeInfo().get()));

    std::shared_ptr<IProperty> property = panel->FindProperty("TestProperty", "");
    ASSERT_NE(property, nullptr);
    // Starts at a value other than the default, so the 5 must come from the property.
    int32_t value = 0;
    property->GetInt(value);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(property->GetEditorGroup(), "Test properties group");
    EXPECT_EQ(property->GetDescription(), "Test property description");

    // Defaults are not written; a changed value is.
    auto written = [&panel] {
        std::shared_ptr<IXMLNode> element = CreateXMLNode();
        element->SetName("OBJECT");
        panel->WriteNodes(element);
        std::string text;
        element->Save(text);
        return text;
    };
    // TestProperty still holds its default 5, so the element has no children and closes itself.
    EXPECT_EQ(written(), "<OBJECT/>\n");
    ASSERT_TRUE(property->SetInt(7));
    // Changing 5 to 7 makes the property appear. Only this fragment is searched for, which leaves
    // the surrounding layout open.
    EXPECT_NE(written().find("<PROPERTY NAME=\"TestProperty\">7</PROPERTY>"), std::string::npos) << written();

    std::shared_ptr<CClassTypeInfo> objectClass = registry->FindClass("CMyHierarchyObject");
    ASSERT_NE(objectClass, nullptr);
    std::shared_ptr<CRttiClass> object = objectClass->CreateInstance(CreateObjectId(), "thing");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "thing");
    EXPECT_TRUE(object->IsKindOf(CHierarchyObject::GetStaticTypeInfo().get()));
}

} // namespace ObjectLibraryTest_
} // namespace Orvex
