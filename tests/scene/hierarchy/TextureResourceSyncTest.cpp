// The texture resource description kept in step with the texture states.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/TextureInfoManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/hierarchy/TextureResourceSync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Checks how a tree describing texture resources is built, brought up to date, loaded and saved,
// using a fake table of texture states. Small registered classes serve as its root, groups,
// folders and entries, and the code under test receives them by name. The fixture gives each test
// a temporary folder with two mounted roots and its own engine root, and unloads the collected
// hierarchies at the end. A test usually fills m_state, runs an update or synchronisation, and
// then walks the tree by a list of names. Files written or moved on disk need a Remount before
// they are looked up.
class TResRoot : public CHierarchyRoot {
    ORVEX_CLASS(TResRoot, CHierarchyRoot)
};
ORVEX_REGISTER_CLASS(TResRoot, 0) {}

class TResNodes : public CHierarchyObject {
    ORVEX_CLASS(TResNodes, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TResNodes, 0) {}

class TResFolder : public CHierarchyObject {
    ORVEX_CLASS(TResFolder, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TResFolder, 0) {}

class TResEntry : public CHierarchyObject {
    ORVEX_CLASS(TResEntry, CHierarchyObject)
public:
    // These defaults differ from the 0 and false expected after a first build, so a test can tell
    // options that were written from options that were left alone.
    int32_t m_category = 5;
    bool m_exclude = true;
    bool m_common = true;
    int32_t m_downscale = 0;
};
// The code under test knows this class only by name, so it reaches the options through these
// registered field names. Renaming one here would cut that connection.
ORVEX_REGISTER_CLASS(TResEntry, 0) {
    b.Field("Atlas category", &TResEntry::m_category);
    b.Field("Exclude from atlas", &TResEntry::m_exclude);
    b.Field("Force common group", &TResEntry::m_common);
    b.Field("Atlas downscale factor", &TResEntry::m_downscale);
}

namespace {

const STextureResourceClassNames kNames{"TResRoot", "TResNodes", "TResFolder", "TResEntry"};

class FakeState final : public ITextureResourceState {
public:
    std::map<std::string, int32_t> states;
    std::map<std::string, std::shared_ptr<TextureDescriptor>> descriptors;
    std::vector<std::string> journal;

    // A later call changes only the state and keeps the descriptor, so a pointer obtained earlier
    // stays current. A key set to TEXTURE_MISSING has a descriptor too.
    void Set(const std::string& key, int32_t state) {
        states[key] = state;
        if (!descriptors.count(key))
            descriptors[key] = std::make_shared<TextureDescriptor>(key);
    }
    // Afterwards the key reads as missing and has no descriptor either. The absent descriptor is
    // what separates an entry to be deleted from one that belongs in the missing group.
    void Forget(const std::string& key) {
        states.erase(key);
        descriptors.erase(key);
    }
    std::shared_ptr<TextureDescriptor> FindTextureDescriptor(const std::string& key) const override {
        auto it = descriptors.find(key);
        return it == descriptors.end() ? nullptr : it->second;
    }
    int32_t GetTextureState(const std::string& key) const override {
        auto it = states.find(key);
        return it == states.end() ? TEXTURE_MISSING : it->second;
    }
    std::vector<std::string> GetKeys(int32_t state) const override {
        std::vector<std::string> keys;
        // The map is walked in key order, so the result is sorted by name however the keys were
        // set.
        for (const auto& [key, value] : states)
            if (value == state)
                keys.push_back(key);
        return keys;
    }
    // Only recorded: the states a test has set are not changed by gathering.
    void Gather() override { journal.push_back("gather"); }
    void BeginProgress() override { journal.push_back("begin"); }
    void EndProgress() override { journal.push_back("end"); }
    // std::to_string writes six decimals, so 0 becomes "sync 0.000000".
    void ReportSynchronisation(float fraction) override { journal.push_back("sync " + std::to_string(fraction)); }
    void SetStatusText(const std::string& text) override { journal.push_back(text); }
};

struct ResourceSyncTest : public ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        std::filesystem::create_directories(m_folder / "Game");
        std::filesystem::create_directories(m_folder / "Extra");
        // The fixture never creates this file, so the settings are those of SetDefaultConfig and
        // the two lines that follow it.
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        // Extra is listed before Game, so a test expecting Game as the save folder is not
        // satisfied by simply taking the first path.
        config->SetString("FileSystem.RootPaths", (m_folder / "Extra") + ";" + (m_folder / "Game"));
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        // Make casts the result of CreateHierarchy to CHierarchy, which works because this factory
        // produces that class.
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        Remount();
    }
    void TearDown() override {
        // The hierarchies are unloaded while the file system is still present and this engine root
        // is still published; both go only afterwards.
        for (auto& hierarchy : m_made)
            if (hierarchy)
                hierarchy->Unload();
        m_made.clear();
        m_root.Services().fileSystem.reset();
        SetEngineRoot(m_previous);
    }
    void Remount() {
        // Builds a new file system, so files put into the folders since the last mount can be
        // found.
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        // A failed ASSERT returns from this helper only: the services keep their earlier file
        // system and the calling test goes on.
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }
    std::shared_ptr<CHierarchy> Make() {
        auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
        // Kept so that TearDown unloads it. Hierarchies obtained in other ways have to be added to
        // this list by the test.
        m_made.push_back(h);
        return h;
    }
    // Names hold dots, so paths are walked child by child from the root.
    static std::shared_ptr<IHierarchyObject> At(CHierarchy& h, const std::vector<std::string>& path) {
        std::shared_ptr<IHierarchyObject> object = h.GetRoot();
        // Once a name is missing the pointer stays null through the rest of the path. An empty
        // path gives the root.
        for (const std::string& name : path)
            object = object ? object->FindChild(name) : nullptr;
        return object;
    }
    static std::shared_ptr<TResEntry> Entry(CHierarchy& h, const std::vector<std::string>& path) {
        // Null both when nothing lies at the path and when the object there is of another class,
        // such as a folder with the entry's name.
        return std::dynamic_pointer_cast<TResEntry>(At(h, path));
    }
    static std::vector<std::string> ChildNames(const std::shared_ptr<IHierarchyObject>& object) {
        std::vector<std::string> names;
        // A null object gives an empty list, so a missing group fails a comparison with expected
        // names and does not crash.
        for (int i = 0; object && i < object->GetChildCount(); ++i)
            names.push_back(object->GetChild(i)->GetName());
        return names;
    }

    // Declared first and so destroyed last, after the engine root that works on files inside it.
    OrvexTest::TempFolder m_folder;
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
    FakeState m_state;
};

TEST_F(ResourceSyncTest, EmptyHierarchyGetsTheWholeTreeWithExplicitDefaults) {
    // Set in reverse order on purpose of the check below, which expects a.png before b.png.
    m_state.Set("b.png", TEXTURE_USED);
    m_state.Set("a.png", TEXTURE_USED);
    m_state.Set("gone.png", TEXTURE_MISSING);
    m_state.Set("spare.png", TEXTURE_UNUSED);
    auto h = Make();
    UpdateResourceHierarchy(h, m_state, kNames);

    auto root = h->GetRoot();
    EXPECT_EQ(root->GetName(), "resources");
    EXPECT_TRUE(root->IsKindOf(m_root.FindClassByName("TResRoot").get()));
    auto textures = root->FindChild("textures");
    // The order of the groups is fixed and does not follow the order in which the states were set.
    EXPECT_EQ(ChildNames(textures), (std::vector<std::string>{"missing", "used", "unused"}));
    EXPECT_EQ(ChildNames(textures->FindChild("used")), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(ChildNames(textures->FindChild("missing")), std::vector<std::string>{"gone.png"});
    EXPECT_EQ(ChildNames(textures->FindChild("unused")), std::vector<std::string>{"spare.png"});
    auto a = Entry(*h, {"textures", "used", "a.png"});
    ASSERT_TRUE(a);
    // 0 and not the class default of 5: building the tree writes the options explicitly.
    EXPECT_EQ(a->m_category, 0);
    EXPECT_FALSE(a->m_exclude);
    EXPECT_FALSE(a->m_common);
    // The exact sequence counts: gathering comes inside the progress bracket and before the first
    // synchronisation report.
    EXPECT_EQ(m_state.journal,
              (std::vector<std::string>{"begin", "gather", "sync 0.000000",
                                        "Synchronizing texture resource hierarchies...", "sync 1.000000", "end"}));
}

TEST_F(ResourceSyncTest, SyncMovesKeepsOptionsCopiesThemAndDropsUnknownEntries) {
    m_state.Set("btn.png", TEXTURE_MISSING);
    m_state.Set("old.png", TEXTURE_USED);
    m_state.Set("loose.png", TEXTURE_MISSING);
    auto h = Make();
    UpdateResourceHierarchy(h, m_state, kNames);
    auto textures = h->GetRoot()->FindChild("textures");
    // Put btn.png into missing/ui/buttons with custom options.
    auto missing = textures->FindChild("missing");
    auto ui = missing->CreateChild("ui", "TResFolder");
    auto buttons = ui->CreateChild("buttons", "TResFolder");
    auto btn = Entry(*h, {"textures", "missing", "btn.png"});
    ASSERT_TRUE(h->MoveObject(btn, buttons, false));
    // Values other than the class defaults, so that they can be recognised in the entry and in the
    // descriptor after the move.
    btn->m_category = 2;
    btn->m_downscale = 4;
    btn->m_exclude = true;
    // An entry straight under "textures" counts as missing.
    auto loose = Entry(*h, {"textures", "missing", "loose.png"});
    ASSERT_TRUE(h->MoveObject(loose, textures, false));
    EXPECT_EQ(GetEntryState(loose, kNames), TEXTURE_MISSING);
    EXPECT_EQ(GetEntryState(btn, kNames), TEXTURE_MISSING);

    // Three cases for one synchronisation: btn.png changes its state, old.png loses its
    // descriptor, and new.png has no entry yet.
    m_state.Set("btn.png", TEXTURE_USED);
    m_state.Forget("old.png");
    m_state.Set("new.png", TEXTURE_UNUSED);
    // A weak pointer, since a shared one would keep the entry alive and hide its deletion. The
    // check that follows proves that the entry existed before.
    std::weak_ptr<IHierarchyObject> old = At(*h, {"textures", "used", "old.png"});
    ASSERT_FALSE(old.expired());
    SynchronizeResourceHierarchy(h->GetRoot(), m_state, kNames);

    EXPECT_TRUE(old.expired()) << "no descriptor: entry deleted";
    // Compares pointers, so the entry must be the same object moved over and not a new one with
    // the same name. The folders "ui" and "buttons" did not exist under "used" and are made on the
    // way.
    EXPECT_EQ(At(*h, {"textures", "used", "ui", "buttons", "btn.png"}), btn) << "moved with its folder path";
    EXPECT_EQ(GetEntryState(btn, kNames), TEXTURE_USED);
    EXPECT_EQ(btn->m_category, 2);
    auto descriptor = m_state.descriptors["btn.png"];
    // The descriptor's category is one above the entry's: 2 in the tree arrives as 3.
    EXPECT_EQ(descriptor->atlasCategory, 3);
    // The entry's value 4 arrives as a factor of 0.5, so the number is converted and not passed on
    // as it is.
    EXPECT_FLOAT_EQ(descriptor->atlasDownscaleFactor, 0.5f);
    EXPECT_TRUE(descriptor->excludeFromAtlas);
    EXPECT_EQ(At(*h, {"textures", "loose.png"}), loose) << "already missing: stays where it is";
    auto fresh = Entry(*h, {"textures", "unused", "new.png"});
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->m_category, 5) << "entries made while syncing keep the class defaults";
}

TEST_F(ResourceSyncTest, FolderNamedLikeANewKeyIsRenamedAside) {
    m_state.Set("x.png", TEXTURE_USED);
    auto h = Make();
    UpdateResourceHierarchy(h, m_state, kNames);
    auto used = At(*h, {"textures", "used"});
    // The plain name and the suffix _1 are both taken by folders, so the first free name for the
    // folder that has to give way is tex.png_2.
    used->CreateChild("tex.png", "TResFolder");
    used->CreateChild("tex.png_1", "TResFolder");
    m_state.Set("tex.png", TEXTURE_USED);
    SynchronizeResourceHierarchy(h->GetRoot(), m_state, kNames);
    // The renamed folder keeps its place among the children, and the new entry is appended at the
    // end.
    EXPECT_EQ(ChildNames(used), (std::vector<std::string>{"x.png", "tex.png_2", "tex.png_1", "tex.png"}));
    // The cast shows that the name now belongs to an entry and no longer to the folder.
    EXPECT_TRUE(Entry(*h, {"textures", "used", "tex.png"}));
}

TEST_F(ResourceSyncTest, LoadRefusesTwoRootsUpdateUsesTheFirst) {
    const std::string doc =
        "<HIERARCHY><OBJECT CLASSNAME=\"TResRoot\" GUID=\"{00000000-0000-0000-0000-000000000011}\" NAME=\"resources\">"
        "<OBJECT CLASSNAME=\"TResRoot\" GUID=\"{00000000-0000-0000-0000-000000000012}\" NAME=\"second\"/>"
        "</OBJECT></HIERARCHY>";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Remount.
    std::ofstream(m_folder / "Game/two.lorqmap") << doc;
    std::ofstream(m_folder / "Game/one.lorqmap")
        << "<HIERARCHY><OBJECT CLASSNAME=\"TResRoot\" GUID=\"{00000000-0000-0000-0000-000000000013}\" "
           "NAME=\"resources\"/></HIERARCHY>";
    Remount();
    // Refused because a second TResRoot object is nested inside the first.
    EXPECT_FALSE(LoadResourceHierarchy("two.lorqmap", kNames));
    auto one = LoadResourceHierarchy("one.lorqmap", kNames);
    ASSERT_TRUE(one);
    // This hierarchy did not come from Make, so it is added by hand for TearDown to unload.
    m_made.push_back(one);
    EXPECT_TRUE(one->GetRoot()->IsKindOf(m_root.FindClassByName("TResRoot").get()));

    auto h = Make();
    // The hierarchy's own Load accepts the document that LoadResourceHierarchy refuses, which
    // gives the update a tree with two roots.
    h->Load("two.lorqmap", true);
    m_state.Set("a.png", TEXTURE_USED);
    UpdateResourceHierarchy(h, m_state, kNames);
    EXPECT_TRUE(At(*h, {"textures", "used", "a.png"}));
    // The nested root stays without a "textures" group, so only the outer one was filled.
    EXPECT_FALSE(At(*h, {"second", "textures"}));
}

TEST_F(ResourceSyncTest, CreateSavesIntoTheMountedGameFolder) {
    // The editor tools' folder lies outside every mounted folder: refused.
    EXPECT_FALSE(m_root.GetFileSystem()->OpenWrite("resources.lorqmap", kLegacyResourceFolder, 0));
    // The file exists nowhere yet, and Game is chosen although Extra comes first in the configured
    // paths.
    EXPECT_EQ(ChooseResourceSaveFolder("resources.lorqmap"), (m_folder / "Game"));
    m_state.Set("a.png", TEXTURE_USED);
    auto h = CreateResourceHierarchy("resources.lorqmap", m_state, kNames);
    ASSERT_TRUE(h);
    m_made.push_back(h);
    ASSERT_TRUE(std::filesystem::exists(m_folder / "Game/resources.lorqmap"));
    // Reading back through a fresh mount shows that the tree was really written and not just held
    // in memory.
    Remount();
    auto loaded = LoadResourceHierarchy("resources.lorqmap", kNames);
    ASSERT_TRUE(loaded);
    m_made.push_back(loaded);
    EXPECT_TRUE(At(*loaded, {"textures", "used", "a.png"}));

    // A file already mounted elsewhere is written where it lies.
    std::filesystem::rename(m_folder / "Game/resources.lorqmap", m_folder / "Extra/resources.lorqmap");
    // The rename went past the mounted file system, which has to be built again to find the file
    // at its new place.
    Remount();
    EXPECT_EQ(ChooseResourceSaveFolder("resources.lorqmap"), (m_folder / "Extra"));
}

} // namespace
} // namespace Orvex

namespace Orvex {
namespace {

TEST_F(ResourceSyncTest, ManagerAdapterWithNothingGatheredBuildsEmptyGroups) {
    auto manager = std::make_shared<CTextureInformationManager>();
    std::shared_ptr<ITextureResourceState> state = MakeTextureResourceState(manager, nullptr);
    // A key the manager does not know reads as missing and has no descriptor, the same answers
    // that FakeState gives.
    EXPECT_EQ(state->GetTextureState("nothing.png"), TEXTURE_MISSING);
    EXPECT_FALSE(state->FindTextureDescriptor("nothing.png"));
    auto h = Make();
    UpdateResourceHierarchy(h, *state, kNames);
    auto textures = At(*h, {"textures"});
    // The three groups are made even when there is no key to put into them.
    EXPECT_EQ(ChildNames(textures), (std::vector<std::string>{"missing", "used", "unused"}));
    // ChildNames also returns an empty list for a null object; the check before this one is what
    // proves that "used" exists.
    EXPECT_EQ(ChildNames(At(*h, {"textures", "used"})), std::vector<std::string>{});
}

} // namespace
} // namespace Orvex
