// Hierarchy compaction and the reports of a whole hierarchy.
#include "audio/ISoundManager.h"
#include "core/engine/Config.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/VisibleObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

// A widget-like owner with one event entry and a text.
class TCmpOwner : public CHierarchyObject {
    ORVEX_CLASS(TCmpOwner, CHierarchyObject)
public:
    std::string m_title;
    std::string m_sound;
};
// The two flags give the text and sound reports below one field of each sort to find: a title that
// is a dictionary key and a sound that names a file.
ORVEX_REGISTER_CLASS(TCmpOwner, 0) {
    b.Event("Events", "OnClick"); // the short way
    b.Field("Title", &TCmpOwner::m_title).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Sound", &TCmpOwner::m_sound).Flags(FIELDFLAG_FILE_NAME);
}

class TCmpGroup : public CHierarchyObject {
    ORVEX_CLASS(TCmpGroup, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TCmpGroup, 0) {}

// Derives from the group class so that the tests can tell an exact class match from a match on the
// base: a marked object of this class must survive compaction.
class TCmpGroupSub : public TCmpGroup {
    ORVEX_CLASS(TCmpGroupSub, TCmpGroup)
};
ORVEX_REGISTER_CLASS(TCmpGroupSub, 0) {}

class TCmpAction : public CHierarchyObject {
    ORVEX_CLASS(TCmpAction, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TCmpAction, 0) {}

// Being an action as well, a delay that survives is counted among the actions of the report.
class TCmpDelay : public TCmpAction {
    ORVEX_CLASS(TCmpDelay, TCmpAction)
};
ORVEX_REGISTER_CLASS(TCmpDelay, 0) {}

class TCmpCondition : public CHierarchyObject {
    ORVEX_CLASS(TCmpCondition, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TCmpCondition, 0) {}

class TCmpKey : public CHierarchyObject {
    ORVEX_CLASS(TCmpKey, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TCmpKey, 0) {}

class TCmpTrack : public CHierarchyObject, public ICompactableTrack {
    ORVEX_CLASS(TCmpTrack, CHierarchyObject)
public:
    // The result tells compaction whether the track is now useless: with no child keys left it
    // returns true and the track is removed, with a key below it returns false and the track
    // stays. The counter lets a test see that a track was asked exactly once.
    bool CompactKeys() override {
        ++compactions;
        return GetChildCount() == 0;
    }
    int compactions = 0;
};
ORVEX_REGISTER_CLASS(TCmpTrack, 0) {}

// Also an action, so the one object of this class raises the action count of the report by one
// besides having its files loaded.
class TCmpLipsync : public TCmpAction, public ILipsyncFileLoader {
    ORVEX_CLASS(TCmpLipsync, TCmpAction)
public:
    void LoadLipsyncFiles() override { ++loads; }
    int loads = 0;
};
ORVEX_REGISTER_CLASS(TCmpLipsync, 0) {}

class TCmpPanel : public CHierarchyObject {
    ORVEX_CLASS(TCmpPanel, CHierarchyObject)
public:
    std::string m_texture;
};
ORVEX_REGISTER_CLASS(TCmpPanel, 0) { b.Field("Texture Name", &TCmpPanel::m_texture); }

class TCmpPanelSub : public TCmpPanel {
    ORVEX_CLASS(TCmpPanelSub, TCmpPanel)
};
ORVEX_REGISTER_CLASS(TCmpPanelSub, 0) {}

// An item is complete when both fields are filled; the item report leaves out one that lacks its
// texture.
class TCmpHOItem : public CHierarchyObject {
    ORVEX_CLASS(TCmpHOItem, CHierarchyObject)
public:
    std::string m_itemName;
    std::string m_texture;
};
ORVEX_REGISTER_CLASS(TCmpHOItem, 0) {
    b.Field("HO Item name", &TCmpHOItem::m_itemName);
    b.Field("Texture Name", &TCmpHOItem::m_texture);
}

class TCmpVisible : public CVisibleObject {
    ORVEX_CLASS(TCmpVisible, CVisibleObject)
};
ORVEX_REGISTER_CLASS(TCmpVisible, 0) {}

namespace {

// A dictionary that consists of its set of keys: a key counts as known when a test has put it into
// the set, and its text is the key itself.
class FakeLocale final : public ILocaleSystem {
public:
    std::set<std::string> keys;
    void LoadDictionaries(const std::string&) override {}
    // Writes the key to the output even when it is unknown, and a null key becomes an empty text;
    // only the result tells known from unknown. With keys {"bell"}, "door_creak" comes back as
    // "door_creak" with false.
    bool Translate(const char* key, std::string& out) override {
        out = key ? key : "";
        return HasText(out);
    }
    std::string TranslateText(const char* key) override { return key ? key : ""; }
    std::string ExpandText(const std::string& text) override { return text; }
    bool HasText(const std::string& key) const override { return keys.count(key) != 0; }
    void GetUsedCharacters(std::set<uint32_t>&) override {}
    std::shared_ptr<ILocaleEditor> GetEditor() const override { return nullptr; }
    void SetStoredFlag(int) override {}
    bool GetStoredFlag() const override { return false; }
};

class FakeSounds final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    // Appends to the list and leaves what it holds, deriving one sample name from the script name
    // without opening the script: "bell.snd" gives "bell.snd.sample.wav".
    bool GetSampleFileNames(const std::string& script, std::vector<std::string>& files) override {
        files.push_back(script + ".sample.wav");
        return true;
    }
};

// Maps the roles that compaction looks for to the small classes above, so the tests need none of
// the real scene classes. A class renamed above must be renamed here too, since these are plain
// strings.
SCompactionClassNames TestNames() {
    SCompactionClassNames names;
    names.group = "TCmpGroup";
    names.delayAction = "TCmpDelay";
    names.groupAction = "TCmpGroupAction"; // not registered: no object matches
    names.track = "TCmpTrack";
    names.lipsyncComment = "TCmpLipsync";
    names.panel = "TCmpPanel";
    names.action = "TCmpAction";
    names.condition = "TCmpCondition";
    names.key = "TCmpKey";
    names.hoItem = "TCmpHOItem";
    return names;
}

// Runs a real hierarchy on an engine root of its own, with a temporary data folder and fake texts
// and sounds. The root is published for the length of one test and the previous one is put back
// afterwards.
struct CompactionTest : public ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        std::filesystem::create_directories(m_folder / "Data");
        // The sound report looks scripts up by name, so these two have to exist on disk; the fake
        // sound manager does not read their content.
        std::ofstream(m_folder / "Data/door_creak.snd") << "script";
        std::ofstream(m_folder / "Data/bell.snd") << "script";
        // Nothing here writes this config file, so the settings are the defaults plus the two set
        // below.
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        // Set before the file system is made and mounted, so that a bare name such as "bell.snd"
        // is looked up inside the data folder.
        config->SetString("FileSystem.RootPaths", m_folder / "Data");
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        m_root.Services().localeSystem = m_locale;
        m_root.Services().soundManager = std::make_shared<FakeSounds>();
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // Published before the hierarchy is created; the returned pointer is the root that was
        // current until now and is kept for the tear-down.
        m_previous = SetEngineRoot(&m_root);
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
        m_h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        // The name becomes the first part of full object names, as in "scene.Mute", which the
        // sound report test spells out.
        m_h->SetName("scene");
    }
    // The hierarchy is unloaded while its root and services are still in place. The previous root
    // has to be restored before the fixture dies, because m_root is a member and the published
    // pointer would otherwise outlive it.
    void TearDown() override {
        m_h->Unload();
        m_h.reset();
        m_root.Services().fileSystem.reset();
        SetEngineRoot(m_previous);
    }
    // Creates the object by class name below the parent, or below the hierarchy root when the
    // parent is null, and returns it as T. The name comes before the class, and both are strings,
    // so swapped arguments still compile.
    template <class T = IHierarchyObject>
    std::shared_ptr<T> Add(const std::string& name, const std::string& cls,
                           const std::shared_ptr<IHierarchyObject>& parent) {
        auto object = m_h->CreateNamedObject(name, cls, parent ? parent : m_h->GetRoot());
        EXPECT_TRUE(object) << cls;
        return std::dynamic_pointer_cast<T>(object);
    }
    // Keeps the child order, so comparisons with this list check the order as well as the names.
    static std::vector<std::string> ChildNames(const std::shared_ptr<IHierarchyObject>& object) {
        std::vector<std::string> names;
        for (int i = 0; i < object->GetChildCount(); ++i)
            names.push_back(object->GetChild(i)->GetName());
        return names;
    }

    // Declared first and therefore destroyed last: the folder outlives the engine root and the
    // hierarchy declared after it.
    OrvexTest::TempFolder m_folder;
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<FakeLocale> m_locale = std::make_shared<FakeLocale>();
    std::shared_ptr<CHierarchy> m_h;
};

// The generated scene: a button with an event group, a stray hidden group,
// a visible group, actions, tracks, panels, conditions and keys.
TEST_F(CompactionTest, GeneratedTreeCompactsAndReportsGoldenSummary) {
    // The owner's event, declared without options, is a value-less entry.
    std::shared_ptr<CClassField> event = TCmpOwner::GetStaticTypeInfo()->FindField("OnClick", "Events");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->GetKind(), 1);
    EXPECT_EQ(event->GetFlags(), 0x3A0u);
    auto button = Add("Button", "TCmpOwner", nullptr);
    // Named after the owner's event and marked, so this group is flattened: its actions move up to
    // the button and take the group's name as prefix, "A" becoming "OnClick_A".
    auto onClick = Add("OnClick", "TCmpGroup", button);
    onClick->SetMarked(true);
    auto a = Add("A", "TCmpAction", onClick);
    Add("B", "TCmpAction", onClick);
    // Marked like the group before it, but the button's class has no event of this name, so there
    // is nothing to attach the content to and the whole branch goes.
    auto stray = Add("Stray", "TCmpGroup", button);
    stray->SetMarked(true);
    auto strayChild = Add<TCmpAction>("Inside", "TCmpAction", stray);
    auto emptyHidden = Add("Empty", "TCmpGroup", nullptr);
    emptyHidden->SetMarked(true);
    // Not marked, so this group stays where it is and keeps its child.
    auto visible = Add("Visible", "TCmpGroup", nullptr);
    Add("Kept", "TCmpAction", visible);
    auto subclassGroup = Add("OnClick", "TCmpGroupSub", nullptr); // hidden but a subclass: stays
    subclassGroup->SetMarked(true);
    // The two delays differ only in having a child: the one with an inner action stays, the empty
    // one is removed.
    auto delayFull = Add("DelayFull", "TCmpDelay", nullptr);
    Add("Inner", "TCmpAction", delayFull);
    Add("DelayEmpty", "TCmpDelay", nullptr);
    auto keyed = Add<TCmpTrack>("Keyed", "TCmpTrack", nullptr);
    Add("K1", "TCmpKey", keyed);
    auto keyless = Add<TCmpTrack>("Keyless", "TCmpTrack", nullptr);
    auto lipsync = Add<TCmpLipsync>("Lips", "TCmpLipsync", nullptr);
    Add<TCmpPanel>("P1", "TCmpPanel", nullptr)->m_texture = "a.png";
    Add<TCmpPanel>("P2", "TCmpPanel", nullptr)->m_texture = "b.png";
    Add<TCmpPanel>("P3", "TCmpPanel", nullptr);
    Add<TCmpPanel>("S1", "TCmpPanelSub", nullptr);
    Add<TCmpPanel>("S2", "TCmpPanelSub", nullptr);
    Add("C1", "TCmpCondition", nullptr);
    std::weak_ptr<IHierarchyObject> weakStray = stray, weakStrayChild = strayChild, weakKeyless = keyless,
                                    weakOnClick = onClick, weakEmpty = emptyHidden;
    // The weak pointers show removal only if the test holds no strong reference, so these are
    // dropped before compaction. The pointer to A is kept on purpose, to compare identity after
    // the move.
    stray.reset();
    strayChild.reset();
    keyless.reset();
    onClick.reset();
    emptyHidden.reset();

    std::vector<uint8_t> bytes;
    SCompactionCounts counts = CompactAndReport(*m_h, std::make_shared<CMemoryStreamWriter>(bytes), TestNames());

    EXPECT_EQ(ChildNames(button), (std::vector<std::string>{"OnClick_A", "OnClick_B"}));
    EXPECT_EQ(button->GetChild(0), a) << "moved, not re-created";
    EXPECT_FALSE(weakStray.lock());
    EXPECT_FALSE(weakStrayChild.lock()) << "a group naming no event goes with its contents";
    EXPECT_FALSE(weakKeyless.lock());
    EXPECT_FALSE(weakOnClick.lock());
    EXPECT_FALSE(weakEmpty.lock());
    EXPECT_EQ(keyed->compactions, 1);
    EXPECT_EQ(lipsync->loads, 1);
    // Empty, DelayEmpty and Keyless are gone from the root, and the survivors keep the order in
    // which they were added.
    EXPECT_EQ(ChildNames(m_h->GetRoot()),
              (std::vector<std::string>{"Button", "Visible", "OnClick", "DelayFull", "Keyed", "Lips", "P1", "P2", "P3",
                                        "S1", "S2", "C1"}));
    // The flattened actions are still found as the event's objects, now through their name prefix
    // instead of a group.
    EXPECT_EQ(CollectNamedObjects(button, button->GetTypeInfo()->FindField("OnClick", "Events")).GetCount(), 2);

    // Root, Button, 2 moved actions, Visible, Kept, OnClick (subclass),
    // DelayFull, Inner, Keyed, K1, Lips, 5 panels, C1.
    EXPECT_EQ(counts.objects, 18);
    const std::string report(bytes.begin(), bytes.end());
    // The panel line counts objects of exactly the panel class, with P3 as the one without a
    // texture; S1 and S2 go to the derived line. The six actions are OnClick_A, OnClick_B, Kept,
    // DelayFull, Inner and Lips, the last two classes counting through their base.
    EXPECT_EQ(report, "<font size=\"4\">Objects: 18</font>"
                      "<ul><li>Panels: 3( empty: 1)</li>"
                      "<li>Derived from panel: 2</li>"
                      "<li>Actions: 6</li>"
                      "<li>Conditions: 1</li>"
                      "<li>Keys: 1</li></ul></br>");
}

TEST_F(CompactionTest, WithoutWriterStillCompactsAndBlockedMoveIsPrefixedAgain) {
    auto button = Add("Button", "TCmpOwner", nullptr);
    Add("OnClick_A", "TCmpAction", button); // already flat: blocks the first move
    auto group = Add("OnClick", "TCmpGroup", button);
    group->SetMarked(true);
    Add("A", "TCmpAction", group);
    // A null writer suppresses the report but not the compaction, and the counts are still
    // returned.
    SCompactionCounts counts = CompactAndReport(*m_h, nullptr, TestNames());
    // A first becomes OnClick_A, a name the button already has, so the prefix is put on once more
    // and the move succeeds as OnClick_OnClick_A. The action that was there first keeps its name.
    EXPECT_EQ(ChildNames(button), (std::vector<std::string>{"OnClick_A", "OnClick_OnClick_A"}));
    EXPECT_EQ(counts.actions, 2);
}

TEST_F(CompactionTest, GroupWhoseChildCannotBeRenamedIsKeptWithItsActions) {
    auto button = Add("Button", "TCmpOwner", nullptr);
    auto group = Add("OnClick", "TCmpGroup", button);
    group->SetMarked(true);
    Add("A", "TCmpAction", group);
    Add("OnClick_A", "TCmpAction", group); // blocks renaming A inside the group
    // Has to exist before compaction runs, since the message checked below is logged during that
    // call.
    ScopedLogCapture log;
    CompactAndReport(*m_h, nullptr, TestNames());
    EXPECT_EQ(ChildNames(button), std::vector<std::string>{"OnClick"});
    // The group is kept whole: A keeps its old name, and OnClick_A is not moved out alone either.
    EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"A", "OnClick_A"}));
    EXPECT_NE(log.Text().find("cannot be flattened"), std::string::npos);
}

TEST_F(CompactionTest, MissingTextsListOnlyKeysTheDictionaryLacks) {
    m_locale->keys = {"KNOWN"};
    Add<TCmpOwner>("Known", "TCmpOwner", nullptr)->m_title = "KNOWN";
    Add<TCmpOwner>("Blank", "TCmpOwner", nullptr);
    std::string out = "head:";
    DumpMissingTexts(*m_h, out);
    // The report is appended to the text already there. A known key and an empty title add no
    // line, so only the two closing line breaks follow "head:".
    EXPECT_EQ(out, "head:\n\n");

    auto lost = Add<TCmpOwner>("Lost", "TCmpOwner", nullptr);
    lost->m_title = "GONE";
    out.clear();
    DumpMissingTexts(*m_h, out);
    // One line for the lost key, ending in its own line break, and then the two closing ones,
    // which makes three in a row.
    EXPECT_EQ(out, lost->GetFullName() + ";\tTitle;\tGONE\n\n\n");
}

TEST_F(CompactionTest, DescribeSoundsCollectsScriptsKeysAndEscapedLines) {
    m_locale->keys = {"bell"};
    auto door = Add<TCmpOwner>("Door<1>", "TCmpOwner", nullptr);
    door->m_title = "door_creak"; // script door_creak.snd exists, key missing
    door->m_sound = "bell.snd";   // a sound file name that exists
    auto quiet = Add<TCmpOwner>("Quiet", "TCmpOwner", nullptr);
    quiet->m_title = "bell";       // known key, bell.snd exists
    quiet->m_sound = "absent.snd"; // not found: nothing
    Add<TCmpOwner>("Mute", "TCmpOwner", nullptr)->m_title = "<i>x&y</i>";

    std::vector<std::string> sounds{"earlier"}, keys, lines;
    DescribeSounds(*m_h, sounds, keys, lines);
    // For each script the samples come first and then the script itself. The bell appears twice,
    // once through Door's sound field and once through Quiet's title, so repeats are kept, and the
    // entry present before the call stays in front.
    EXPECT_EQ(sounds, (std::vector<std::string>{"earlier", "door_creak.snd.sample.wav", "door_creak.snd",
                                                "bell.snd.sample.wav", "bell.snd", "bell.snd.sample.wav", "bell.snd"}));
    // Known and unknown keys are both collected, unescaped; the lines below are written just for
    // the two that the dictionary lacks.
    EXPECT_EQ(keys, (std::vector<std::string>{"door_creak", "bell", "<i>x&y</i>"}));
    ASSERT_EQ(lines.size(), 2u);
    // Both the key and the full name are escaped for HTML, while the tags around them are literal.
    EXPECT_EQ(lines[0], "<b>door_creak</b> (scene.Door&lt;1&gt;)</br>");
    EXPECT_EQ(lines[1], "<b>&lt;i&gt;x&amp;y&lt;/i&gt;</b> (scene.Mute)</br>");
}

TEST_F(CompactionTest, HOItemsKeepParallelListsOfCompleteItems) {
    auto full = Add<TCmpHOItem>("Cup", "TCmpHOItem", nullptr);
    full->m_itemName = "cup";
    full->m_texture = "cup.png";
    Add<TCmpHOItem>("NoTexture", "TCmpHOItem", nullptr)->m_itemName = "spoon";
    std::vector<std::string> items, textures;
    // The two lists are matched by index, so an item without a texture must be left out of both;
    // adding just "spoon" would shift the pairs.
    DescribeHOItems(*m_h, items, textures, TestNames());
    EXPECT_EQ(items, std::vector<std::string>{"cup"});
    EXPECT_EQ(textures, std::vector<std::string>{"cup.png"});
}

TEST_F(CompactionTest, NamedObjectsOfAnEvent) {
    auto owner = Add("Owner", "TCmpOwner", nullptr);
    // Has exactly the event's name, so its children are collected and the holder itself is not.
    auto holder = Add("OnClick", "TCmpAction", owner);
    auto x = Add("X", "TCmpAction", holder);
    auto y = Add("Y", "TCmpCondition", holder);
    auto z = Add("OnClick_Z", "TCmpAction", owner);
    // Starts with the event's name but lacks the underscore after it, so it does not belong to the
    // event.
    Add("OnClickExtra", "TCmpAction", owner);
    auto field = owner->GetTypeInfo()->FindField("OnClick", "Events");
    ASSERT_TRUE(field);
    EXPECT_EQ(CollectNamedObjects(owner, field).items, (std::vector<std::shared_ptr<IHierarchyObject>>{x, y, z}));
    // The class argument filters the result: Y is a condition and drops out, while X and Z are
    // actions.
    EXPECT_EQ(CollectNamedObjectsRecursive(owner, field, m_root.FindClassByName("TCmpAction")).items,
              (std::vector<std::shared_ptr<IHierarchyObject>>{x, z}));
    EXPECT_EQ(CollectNamedObjects(nullptr, field).GetCount(), 0);
    EXPECT_EQ(CollectNamedObjects(owner, nullptr).GetCount(), 0);
}

TEST_F(CompactionTest, EditionSuffixesAndVisibleObjectLookUp) {
    EXPECT_EQ(GetEditionSuffix(0), "_SE");
    EXPECT_EQ(GetEditionSuffix(1), "_CE");
    EXPECT_EQ(GetEditionSuffix(2), "_Extras");
    // Numbers outside 0 to 2 give an empty suffix, negative ones included.
    EXPECT_EQ(GetEditionSuffix(7), "");
    EXPECT_EQ(GetEditionSuffix(-1), "");
    // The same address twice means the function returns a reference to a lasting string, not to a
    // new one per call.
    EXPECT_EQ(&GetEditionSuffix(0), &GetEditionSuffix(0));

    auto visible = Add("Shown", "TCmpVisible", nullptr);
    auto plain = Add("Plain", "TCmpAction", nullptr);
    EXPECT_EQ(FindVisibleObjectById(visible->GetId()), dynamic_cast<CVisibleObject*>(visible.get()));
    // An id that belongs to an existing object still gives null when that object is not a visible
    // one.
    EXPECT_EQ(FindVisibleObjectById(plain->GetId()), nullptr);
    EXPECT_EQ(FindVisibleObjectById(LORQ_GUID()), nullptr);
}

} // namespace
} // namespace Orvex
