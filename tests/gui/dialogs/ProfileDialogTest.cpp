// The player-profile dialogs and the start-up check over a real project: its
// main menu and dialogs hierarchy loaded from files, the dialog stack, the
// project's keys, and a real profile manager writing into a temporary
// folder.
#include "game/project/GameContentTestSupport.h"

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/ILocaleSystem.h"
#include "core/rtti/ClassRegistration.h"
#include "effects/ParticleEffect2D.h"
#include "game/logic/actions/CheckProfilesAction.h"
#include "game/project/Profile.h"
#include "gui/dialogs/NewProfileDialog.h"
#include "gui/dialogs/ProfileDialog.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/Label.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace Orvex {

namespace ProfileDialogTest_ {

using namespace GameContentTestSupport;

// The texts of a dictionary; a key it lacks reads as itself.
class TDictionary final : public ILocaleSystem {
public:
    // The fixture fills texts directly in SetUp, so there is no dictionary file to load.
    void LoadDictionaries(const std::string&) override {}
    // The output is written whether or not the key is known; only the return value tells the two
    // apart. With the texts of SetUp, "NAME_KEY" gives "T" and true, while "Guest" gives "Guest"
    // and false.
    bool Translate(const char* key, std::string& out) override {
        out = TranslateText(key);
        return HasText(key ? key : "");
    }
    // A null key is looked up as the empty key, so it yields an empty string unless a test adds a
    // text for "".
    std::string TranslateText(const char* key) override {
        auto found = texts.find(key ? key : "");
        return found == texts.end() ? std::string(key ? key : "") : found->second;
    }
    std::string ExpandText(const std::string& text) override { return text; }
    bool HasText(const std::string& key) const override { return texts.count(key) != 0; }
    void GetUsedCharacters(std::set<uint32_t>&) override {}
    std::shared_ptr<ILocaleEditor> GetEditor() const override { return nullptr; }
    void SetStoredFlag(int) override {}
    bool GetStoredFlag() const override { return false; }
    std::map<std::string, std::string> texts;
};

// A started sound that plays until it is told to stop. Time never ends it, so a cleared flag
// proves that the dialog called Stop.
class TPlaying final : public ISoundInstance {
public:
    void GetPlayingPositions(std::vector<float>&) override {}
    bool IsPlaying() const override { return playing; }
    void Stop() override { playing = false; }
    bool playing = true;
};

// Records every sound started; its presence is the game's sound device.
class TSounds final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    // The caller gets only a weak pointer, so the copy kept in instances is what keeps the sound
    // alive. Tests clear played but not instances, so after such a clear the same index no longer
    // means the same sound in both.
    std::weak_ptr<ISoundInstance> PlaySound(const std::string& name) override {
        played.push_back(name);
        instances.push_back(std::make_shared<TPlaying>());
        return instances.back();
    }
    std::vector<std::string> played;
    std::vector<std::shared_ptr<TPlaying>> instances;
};

// One player of the list: its name and whether it is damaged.
struct SPlayer {
    std::string name;
    bool corrupted = false;
};

// Runs the profile dialogs inside a started project. SetUp writes the dialogs file once;
// StartProject builds a new project from it and looks up every dialog again, so a pointer taken
// from m_dialogs, m_list, m_create or In before a restart belongs to the old project afterwards. A
// test usually sets the players, shows a dialog, clicks widgets by path, lets the fades end with
// Settle, and then compares Open, Names and ActiveName.
class ProfileDialogsTest : public GameContentFixture {
public:
    using GameContentFixture::Profiles;
    void SetUp() override {
        GameContentFixture::SetUp();
        m_input = CNewInput::Create();
        ASSERT_NE(m_input, nullptr);
        // Input, sound and texts are put in place before StartProject at the end, so the project
        // loads and starts with all three present.
        m_root.Services().input = m_input;
        m_root.Services().soundManager = m_sounds;
        m_root.Services().localeSystem = m_dictionary;
        // Both texts show up in expectations: the first becomes "Damaged 1" for a damaged player
        // at position 1, the second is the default name "T" that the new-player dialog proposes.
        m_dictionary->texts = {{"CORRUPTED_PROFILE_NAME", "Damaged"}, {"NAME_KEY", "T"}};
        const std::string profiles = "Profiles";
        // clang-format off
        std::vector<std::pair<std::string, std::string>> dialog = {
            {"Profile Labels", "@Profiles/L1|@Profiles/L2|@Profiles/L3|@Profiles/L4"},
            {"Label with active profile name", "@Profiles/Active"},
            {"New Profile Button", "@Profiles/New"},
            {"Delete Profile Button", "@Profiles/Delete"},
            {"Select Profile Button", "@Profiles/Select"},
            {"Selected Panel", "@Profiles/Selected"},
            {"Over Effect", "@Effect"},
            {"Profile Over Sound", "over"},
            {"Profile Click Sound", "name click"},
            {"Widget Click Sound", "click"},
            {"Visible", "0"}};
        // clang-format on
        std::vector<SMapObject> objects = {{"Effect", "CParticleEffect2D", {}},
                                           {"Profiles", "CProfileDialog", dialog},
                                           {"Profiles/Active", "CLabel", {}},
                                           {"Profiles/Selected", "CPanel", {{"Visible", "0"}}}};
        // The labels stand at heights 50, 100, 150 and 200. Their positions must differ, because a
        // test tells which name is selected by comparing the place of the "Selected" panel with
        // that of a label.
        for (int i = 1; i <= 4; ++i)
            objects.push_back(
                {"Profiles/L" + std::to_string(i), "CLabel", {{"Position", "0:" + std::to_string(50 * i)}}});
        // Children are listed after their parent throughout: WriteLinkedMap creates the objects in
        // list order and looks the parent up by path.
        for (const char* button : {"New", "Delete", "Select"})
            objects.push_back({std::string("Profiles/") + button, "CButton", {}});
        objects.push_back({"NewProfile",
                           "CCreateNewProfileDialog",
                           {{"Default Player Name", "NAME_KEY"},
                            {"Edit Box", "@NewProfile/Name"},
                            {"OK Widget", "@NewProfile/OK"},
                            {"Cancel Widget", "@NewProfile/Cancel"},
                            {"Inactive Cancel Color", "0.5:0.5:0.5:0.5"},
                            {"Visible", "0"}}});
        objects.push_back({"NewProfile/Name", "CEditBox", {{"Font Name", "Names"}}});
        objects.push_back({"NewProfile/OK", "CButton", {}});
        // The red differs from the grey "Inactive Cancel Color" above, so a test can see whether
        // the control shows its own colour or the greyed one.
        objects.push_back({"NewProfile/Cancel", "CButton", {{"Color", "1:0:0:1"}}});
        objects.push_back({"DeleteQuestion",
                           "CQuestionDeleteProfileDialog",
                           {{"OK Widget", "@DeleteQuestion/OK"}, {"Visible", "0"}}});
        objects.push_back({"DeleteQuestion/OK", "CButton", {}});
        // Only two labels here against four in the profile list, so three damaged players are
        // already more than this dialog can name.
        objects.push_back(
            {"Corrupted",
             "CInfoCorruptedProfilesDialog",
             {{"Profile Labels", "@Corrupted/C1|@Corrupted/C2"}, {"OK Widget", "@Corrupted/OK"}, {"Visible", "0"}}});
        objects.push_back({"Corrupted/C1", "CLabel", {}});
        objects.push_back({"Corrupted/C2", "CLabel", {}});
        objects.push_back({"Corrupted/OK", "CButton", {}});
        // The class name serves as the object's name too, which is why a test can click
        // "CInfoNoSoundCardDialog/OK".
        for (const std::string info : {"CInfoListFullDialog", "CInfoNoProfileSelectedDialog",
                                       "CInfoBadProfileNameDialog", "CInfoNoSoundCardDialog"}) {
            objects.push_back({info, info, {{"OK Widget", "@" + info + "/OK"}, {"Visible", "0"}}});
            objects.push_back({info + "/OK", "CButton", {}});
        }
        // The project started next names "dialogs.map" as its dialogs file, so the file has to be
        // written first. Restarts within a test reuse it.
        WriteLinkedMap("dialogs.map", objects);
        StartProject();
    }
    // Loads and starts the project with a fresh profile manager and enters
    // the menu.
    void StartProject() {
        // A restart in the middle of a test shuts the running project down before its pointer is
        // dropped and its dialogs are forgotten.
        if (m_project)
            m_project->Shutdown(true);
        m_project.reset();
        // The dialogs are appended to m_all further down, so those of the previous project have to
        // go first or Open would also search for them.
        m_all.clear();
        m_root.Services().profileManager = std::make_shared<CProfileManager>();
        // The menu holds only a scene and the "Checks" action, which the start-up test fires by
        // hand; all the dialogs come from the second entry.
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Dialogs", "CProject_Dialogs", {{"Filename", "dialogs.map"}}}},
              {{"menu.map", {{"Scene", "CBaseScene2D", {}}, {"Checks", "CCheckProfilesAction", {}}}}});
        m_project->realDialogs = true;
        m_project->JumpTo(EntryOf("Menu"));
        Frames(2);
        ASSERT_NE(Menu(), nullptr);
        m_dialogs = m_project->GetDialogHierarchy(0);
        ASSERT_NE(m_dialogs, nullptr);
        m_byPath.clear();
        // Indexes every object below the root by its path, without the root's own name, as in
        // "Profiles/L1". It runs before a test shows a dialog, so the paths are those of the file.
        // Objects created later are not in it, and of two siblings with one name the later wins.
        // The function type is spelled out because the lambda calls itself.
        std::function<void(const std::shared_ptr<IHierarchyObject>&, const std::string&)> walk =
            [&](const std::shared_ptr<IHierarchyObject>& object, const std::string& path) {
                for (int i = 0; i < object->GetChildCount(); ++i) {
                    std::shared_ptr<IHierarchyObject> child = object->GetChild(i);
                    const std::string at = path.empty() ? child->GetName() : path + "/" + child->GetName();
                    m_byPath[at] = child;
                    walk(child, at);
                }
            };
        walk(m_dialogs->GetRoot(), "");
        m_list = In<CProfileDialog>("Profiles");
        m_create = In<CCreateNewProfileDialog>("NewProfile");
        ASSERT_NE(m_list, nullptr);
        ASSERT_NE(m_create, nullptr);
        // The current list is reached through a static function, so this makes sure that after a
        // restart it is the new project's dialog and not the previous one's.
        ASSERT_EQ(CProfileDialog::GetCurrentProfileDialog(), m_list);
        for (const auto& object : m_dialogs->CollectObjectsOfType(CDialog::GetStaticTypeInfo()))
            m_all.push_back(std::dynamic_pointer_cast<CDialog>(object));
    }
    // The base class tears down first, while input, sound and texts are still in place; they are
    // released only afterwards.
    void TearDown() override {
        GameContentFixture::TearDown();
        m_root.Services().input.reset();
        m_root.Services().soundManager.reset();
        m_root.Services().localeSystem.reset();
    }

    // Writes a hierarchy file whose "@path" values (joined by "|" for a
    // list) refer to objects of the same file.
    void WriteLinkedMap(const std::string& file, const std::vector<SMapObject>& objects) {
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("root", "CHierarchyRoot", nullptr);
        // Two passes are needed: a reference may point forward, as "Profiles" does to its labels,
        // which come later in the list. All objects must therefore exist before the first property
        // is set.
        for (const SMapObject& object : objects) {
            const std::string parent = Parent(object.path);
            ASSERT_NE(
                h->CreateNamedObject(Leaf(object.path), object.className, parent.empty() ? root : Node(h, parent)),
                nullptr)
                << object.path;
        }
        for (const SMapObject& object : objects) {
            for (const auto& [property, value] : object.set) {
                std::string text = value;
                // The first character decides for the whole value. Once it is "@", every part
                // between bars is taken to begin with one as well, since the loop skips a
                // character per part.
                if (!value.empty() && value[0] == '@') {
                    text.clear();
                    // Turns each path into the id of its object. For
                    // "@Corrupted/C1|@Corrupted/C2", 27 characters long, the first round has start
                    // 0 and end 13 and takes "Corrupted/C1"; the second has start 14 and end 27
                    // and takes "Corrupted/C2"; start is then 28 and the loop ends. The ids are
                    // joined by "|" again.
                    for (size_t start = 0; start <= value.size();) {
                        const size_t end = std::min(value.find('|', start), value.size());
                        std::shared_ptr<IHierarchyObject> target = Node(h, value.substr(start + 1, end - start - 1));
                        ASSERT_NE(target, nullptr) << value;
                        text += (start == 0 ? "" : "|") + GuidToString(target->GetId());
                        start = end + 1;
                    }
                }
                ASSERT_TRUE(Node(h, object.path)->FindProperty(property, "")->SetFromText(text)) << property;
            }
        }
        WriteFile(file, DocumentOf(*h));
        h->Unload();
    }

    // Each frame is a sixtieth of a second, so the 20 frames of Settle cover a third of a second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }
    // Long enough for every fade of the dialogs to end.
    void Settle() { Frames(20); }
    // An object of the dialogs hierarchy by its path there, wherever it is
    // shown now.
    template <typename T>
    std::shared_ptr<T> In(const std::string& path) {
        // Null means either that no object has this path or that it is of another type. Helpers
        // such as Click and Captions use the result unchecked, so their paths must exist in the
        // dialogs file.
        auto found = m_byPath.find(path);
        return found == m_byPath.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }
    // Asked for anew on each call, because StartProject replaces the project and its menu.
    std::shared_ptr<CHierarchy> Menu() { return m_project->GetCurrentHierarchy(); }
    // The class names of the dialogs on the menu's stack, bottom first.
    std::vector<std::string> Open() {
        // The stack is only searched by class name, so each known dialog is looked up and its
        // place worked out. The widgets returned are taken as the top end of the stack: with two
        // dialogs open, a result of one widget puts it at 2 - 1 + 0 = 1, and a result of two puts
        // its first at 2 - 2 + 0 = 0. The map then sorts the names from the bottom up, and dialogs
        // that are not open add nothing.
        std::map<size_t, std::string> byPlace;
        const size_t size = Menu()->GetDialogStackSize();
        for (const std::shared_ptr<CDialog>& dialog : m_all) {
            std::vector<std::shared_ptr<CWidget>> above;
            Menu()->FindInDialogStack(dialog->GetClassName(), above);
            for (size_t i = 0; i < above.size(); ++i)
                if (above[i] == dialog)
                    byPlace[size - above.size() + i] = dialog->GetClassName();
        }
        std::vector<std::string> names;
        for (const auto& [place, name] : byPlace)
            names.push_back(name);
        return names;
    }
    // Replaces the profiles: the list in order, the first one not damaged
    // active (when all are damaged, the last one was), each with a saved
    // game and its backup on disk.
    void SetPlayers(const std::vector<SPlayer>& players) {
        std::shared_ptr<CProfileManager> manager = Profiles();
        // The list shrinks with each deletion, so the first entry is taken until none is left.
        while (manager->GetProfileCount() > 0)
            manager->DeleteProfile(manager->GetProfile(0));
        // A new player goes to the front of the manager's list, so they are created from last to
        // first: for A, B the order is B, then A, and the list reads A, B. The next loop relies on
        // this when it pairs index i of the manager with index i of players.
        for (auto player = players.rbegin(); player != players.rend(); ++player)
            ASSERT_NE(manager->CreateProfile(player->name), nullptr);
        for (int32_t i = 0; i < manager->GetProfileCount(); ++i) {
            auto profile = std::dynamic_pointer_cast<CProfile>(manager->GetProfile(i));
            profile->SetCorrupted(players[static_cast<size_t>(i)].corrupted);
            // Each file contains its player's name, so a test can tell from the content whose
            // saved game a renamed file holds.
            for (const std::string& save : {profile->GetSaveName(0), profile->GetBackupSaveName(0)})
                std::ofstream(SaveFolder() + save + ".lrq") << profile->GetName();
        }
        // Damaged entries are passed over: with X damaged, A, Y damaged and B, the active player
        // becomes A.
        for (int32_t i = 0; i < manager->GetProfileCount(); ++i)
            if (!manager->GetProfile(i)->IsCorrupted()) {
                manager->ActivateProfile(manager->GetProfile(i));
                break;
            }
        // Writes the players to disk, so that a check has real profile files to set aside and a
        // second manager can read the folder.
        ASSERT_TRUE(manager->SaveProfiles());
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Profiles()->GetProfileCount(); ++i)
            names.push_back(Profiles()->GetProfile(i)->GetName());
        return names;
    }
    // Empty when nobody is active. The active player need not be in the list: after a test
    // activates "Elsewhere", that name is returned although Names lacks it.
    std::string ActiveName() {
        std::shared_ptr<IProfile> active = Profiles()->GetActiveProfile();
        return active ? active->GetName() : std::string();
    }
    // Counts from 0 like GetSelectedIndex, while the objects count from 1: index 0 is
    // "Profiles/L1".
    std::shared_ptr<CLabel> Label(int index) { return In<CLabel>("Profiles/L" + std::to_string(index + 1)); }
    std::vector<std::string> Captions(const std::string& parent, const std::string& prefix, int count) {
        std::vector<std::string> captions;
        for (int i = 1; i <= count; ++i)
            captions.push_back(In<CLabel>(parent + "/" + prefix + std::to_string(i))->GetCaption());
        return captions;
    }
    // Calls the widget's own handler, so neither the pointer's position nor what lies over the
    // widget plays a part.
    void Click(const std::string& path) { In<CWidget>(path)->OnMouseClick(CLICK_LEFT, vec2{}); }
    void ClickLabel(int index) { Label(index)->OnMouseClick(CLICK_LEFT, vec2{}); }
    // The file names in the profile folder.
    std::set<std::string> Files() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A file that cannot be opened reads as an empty string, so callers check first that it
    // exists.
    std::string Read(const std::string& name) {
        std::ifstream in(SaveFolder() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<TSounds> m_sounds = std::make_shared<TSounds>();
    std::shared_ptr<TDictionary> m_dictionary = std::make_shared<TDictionary>();
    std::shared_ptr<CHierarchy> m_dialogs;
    std::shared_ptr<CProfileDialog> m_list;
    std::shared_ptr<CCreateNewProfileDialog> m_create;
    std::vector<std::shared_ptr<CDialog>> m_all;
    std::map<std::string, std::shared_ptr<IHierarchyObject>> m_byPath;
};


// --- the profile list -----------------------------------------------------------------------------

TEST_F(ProfileDialogsTest, TheFirstShowChecksTheProfilesAndEachButtonOpensWhatItShould) {
    using T = ProfileDialogsTest;
    const SPlayer a{"A"}, b{"B"}, c{"C"}, d{"D"};
    auto show = [](T& t) {
        t.m_list->ShowDialog(t.Menu(), CDialog::kDefaultFade);
        t.Settle();
    };
    // A player outside the list is active: no name is selected.
    auto showUnselected = [show](T& t) {
        t.Profiles()->ActivateProfile(std::make_shared<CProfile>("Elsewhere"));
        show(t);
        EXPECT_EQ(t.m_list->GetSelectedIndex(), -1);
    };
    // Shows the list, then clicks in turn: "#n" is the n-th name, anything
    // else the path of a button.
    auto then = [show](std::vector<std::string> clicks, std::function<void(T&)> first = nullptr) {
        // Everything is captured by value, because the returned function is stored in the table
        // and runs long after this call has ended. When no first step is given, the list is simply
        // shown.
        return [show, clicks, first](T& t) {
            (first ? first : show)(t);
            for (const std::string& click : clicks) {
                // One digit is read: "#2" gives '2' - '1' = 1, the index of the second name.
                if (click[0] == '#')
                    t.ClickLabel(click[1] - '1');
                else
                    t.Click(click);
                // Waits after each click, so that the dialog it opens is up before the next click
                // is sent to it.
                t.Settle();
            }
        };
    };
    struct SCase {
        const char* name;
        std::vector<SPlayer> players;
        std::function<void(T&)> act;
        std::vector<std::string> open;  // the dialogs open afterwards, bottom first
        std::vector<std::string> names; // the players afterwards
        std::string active;
    };
    // The notices open over the list, while the new-player dialog takes its place, hence the
    // stacks of two names and of one. Four players fill the four labels of the file, which makes
    // "New" refuse; with two players it goes ahead. An empty stack after "Select" means the list
    // closed because a player was chosen.
    const SCase cases[] = {
        {"no player: the new-player dialog opens instead", {}, show, {"CCreateNewProfileDialog"}, {}, ""},
        {"damaged players are listed in its place",
         {{"X", true}, a, {"Y", true}, b},
         show,
         {"CInfoCorruptedProfilesDialog"},
         {"A", "B"},
         "A"},
        {"only damaged players: the new-player dialog follows their list",
         {{"X", true}},
         then({"Corrupted/OK"}),
         {"CCreateNewProfileDialog"},
         {},
         ""},
        {"good players: the list shows", {a, b}, show, {"CProfileDialog"}, {"A", "B"}, "A"},
        {"Delete without a selection",
         {a},
         then({"Profiles/Delete"}, showUnselected),
         {"CProfileDialog", "CInfoNoProfileSelectedDialog"},
         {"A"},
         "Elsewhere"},
        {"Select without a selection",
         {a},
         then({"Profiles/Select"}, showUnselected),
         {"CProfileDialog", "CInfoNoProfileSelectedDialog"},
         {"A"},
         "Elsewhere"},
        {"New with every label in use",
         {a, b, c, d},
         then({"Profiles/New"}),
         {"CProfileDialog", "CInfoListFullDialog"},
         {"A", "B", "C", "D"},
         "A"},
        {"New with a label free", {a, b}, then({"Profiles/New"}), {"CCreateNewProfileDialog"}, {"A", "B"}, "A"},
        {"Select with a name selected", {a, b}, then({"#2", "Profiles/Select"}), {}, {"A", "B"}, "B"},
        {"deleting a player keeps the list",
         {a, b},
         then({"#2", "Profiles/Delete", "DeleteQuestion/OK"}),
         {"CProfileDialog"},
         {"A"},
         "A"},
        {"deleting the last player opens the new-player dialog",
         {a},
         [show](T& t) {
             // Written out instead of using then, because the stack is also checked between the
             // two clicks: the question has to stand over the list before it is answered.
             show(t);
             t.Click("Profiles/Delete");
             t.Settle();
             EXPECT_EQ(t.Open(), (std::vector<std::string>{"CProfileDialog", "CQuestionDeleteProfileDialog"}));
             t.Click("DeleteQuestion/OK");
             t.Settle();
         },
         {"CCreateNewProfileDialog"},
         {},
         ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces whatever players the previous case left, so each row starts from exactly its
        // own list.
        SetPlayers(c.players);
        c.act(*this);
        EXPECT_EQ(Open(), c.open);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(ActiveName(), c.active);
        // A fresh game for the next case: the check runs once per dialog.
        StartProject();
    }
}

// Damaged players at list positions 1 and 3 are named by their positions,
// leave the list, and keep their files: the profile file and the saved game
// with its backup are renamed aside, never deleted.
TEST_F(ProfileDialogsTest, DamagedPlayersAreNamedByPositionAndTheirFilesAreSetAside) {
    SetPlayers({{"X", true}, {"A"}, {"Y", true}, {"B"}});
    // The damaged players are fetched before the check, which takes them out of the manager's
    // list; their save names are still needed afterwards to find the files.
    std::vector<std::shared_ptr<IProfile>> damaged = {Profiles()->GetProfile(0), Profiles()->GetProfile(2)};
    const std::set<std::string> before = Files();

    m_list->ShowDialog(Menu(), CDialog::kDefaultFade);
    Settle();
    EXPECT_EQ(Open(), std::vector<std::string>{"CInfoCorruptedProfilesDialog"});
    EXPECT_TRUE(m_list->IsCorruptedListOpen());
    // The number is the position in the list before anything was removed, counted from 1: X was
    // first and Y third, so the second label reads 3 and not 2.
    EXPECT_EQ(Captions("Corrupted", "C", 2), (std::vector<std::string>{"Damaged 1", "Damaged 3"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    const std::set<std::string> after = Files();
    for (const std::shared_ptr<IProfile>& profile : damaged) {
        SCOPED_TRACE(profile->GetName());
        for (const std::string& save : {profile->GetSaveName(0), profile->GetBackupSaveName(0)}) {
            EXPECT_FALSE(after.count(save + ".lrq"));
            ASSERT_TRUE(after.count(save + ".lrq.corrupted1"));
            // The content shows that the old file was renamed: it still holds the name that
            // SetPlayers wrote into it.
            EXPECT_EQ(Read(save + ".lrq.corrupted1"), profile->GetName());
        }
    }
    // Each profile file is kept aside too, holding its own player.
    std::vector<std::string> keptPlayers;
    // File names do not say which player they belong to, so each kept profile is loaded and asked
    // for its name. The names are sorted afterwards because the files come in the order of their
    // own names.
    for (const std::string& name : after)
        if (name.rfind("Profile_", 0) == 0 && name.find(".prf.corrupted") != std::string::npos) {
            CProfile kept;
            ASSERT_TRUE(kept.Load(SaveFolder() + name));
            keptPlayers.push_back(kept.GetName());
        }
    std::sort(keptPlayers.begin(), keptPlayers.end());
    EXPECT_EQ(keptPlayers, (std::vector<std::string>{"X", "Y"}));
    // Nothing the damaged players had was deleted; the next start lists
    // only the good players.
    for (const std::string& name : before)
        if (name.find("Profile_") != 0 && name.find("GlobalProfile") != 0) {
            // A file either stays as it was, like the saved games of A and B, or carries the added
            // ending. Profile files are left out here, since the loop above covers those set
            // aside.
            EXPECT_TRUE(after.count(name) || after.count(name + ".corrupted1")) << name;
        }
    {
        // A second manager pointed at the same folder knows only what is on disk, so its list
        // shows what the next start would find.
        auto reread = std::make_shared<CProfileManager>();
        reread->SetProject(m_project);
        reread->SetGameFolderName(m_project->GetProfileFolder());
        const std::string folder = Profiles()->GetProfileFolder();
        const std::string data = "program_data:";
        // Takes the part between the prefix and the first slash. In "program_data:Some/Game/" the
        // prefix is 13 characters long and the slash is at 17, so 4 characters, "Some", are taken.
        // The assertion below confirms that both managers then use the same folder.
        const std::string company = folder.substr(data.size(), folder.find('/') - data.size());
        reread->SetCompanyFolderName(company);
        ASSERT_EQ(reread->GetProfileFolder(), folder);
        reread->LoadProfiles();
        std::vector<std::string> names;
        for (int32_t i = 0; i < reread->GetProfileCount(); ++i)
            names.push_back(reread->GetProfile(i)->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    }

    // Closing the list empties its labels; the players left need no new one.
    Click("Corrupted/OK");
    Settle();
    EXPECT_EQ(Open(), std::vector<std::string>{});
    EXPECT_FALSE(m_list->IsCorruptedListOpen());
    EXPECT_EQ(Captions("Corrupted", "C", 2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(In<CInfoCorruptedProfilesDialog>("Corrupted")->GetPlacedCount(), 0);

    // A later check fills the labels from the first again; more damaged
    // players than labels are all set aside, the surplus unnamed.
    SetPlayers({{"V", true}, {"W", true}, {"A"}, {"Z", true}});
    // Called directly, because the first show has already used up the check that ShowDialog makes.
    // V and W take the two labels; Z at position 4 gets none but leaves the list like the others.
    EXPECT_TRUE(m_list->RunProfileCheck(Menu()));
    EXPECT_EQ(Captions("Corrupted", "C", 2), (std::vector<std::string>{"Damaged 1", "Damaged 2"}));
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
    EXPECT_EQ(ActiveName(), "A");
}

TEST_F(ProfileDialogsTest, AFirstClickOnANameSelectsItASecondPlaysAndBlankLabelsDoNothing) {
    SetPlayers({{"A"}, {"B"}});
    // With a fade of 0 the list is up at once, so the checks can follow without waiting.
    m_list->ShowDialog(Menu(), 0.0f);
    EXPECT_EQ(Captions("Profiles", "L", 4), (std::vector<std::string>{"A", "B", "", ""}));
    EXPECT_EQ(In<CLabel>("Profiles/Active")->GetCaption(), "A");
    auto panel = In<CPanel>("Profiles/Selected");
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetWorldPosition(), Label(0)->GetWorldPosition());

    m_sounds->played.clear();
    // Two players fill labels 0 and 1, so these two are blank: neither may move the selection or
    // make a sound.
    ClickLabel(2);
    ClickLabel(3);
    EXPECT_EQ(m_list->GetSelectedIndex(), 0);
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{});

    // Selecting moves the panel and plays the sound, but the active player stays A until the
    // choice is confirmed.
    ClickLabel(1);
    EXPECT_EQ(m_list->GetSelectedIndex(), 1);
    EXPECT_EQ(panel->GetWorldPosition(), Label(1)->GetWorldPosition());
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"name click"});
    EXPECT_EQ(ActiveName(), "A");
    EXPECT_EQ(Open(), std::vector<std::string>{"CProfileDialog"});

    // The name is already selected, so this click does what the Select button does: it makes B
    // active and closes the list.
    ClickLabel(1);
    EXPECT_EQ(ActiveName(), "B");
    EXPECT_EQ(In<CLabel>("Profiles/Active")->GetCaption(), "B");
    Settle();
    EXPECT_EQ(Open(), std::vector<std::string>{});
    // The first show ran the check; a later one only shows.
    SetPlayers({});
    // On a first show an empty list of players would open the new-player dialog; here the check is
    // already spent, so the empty list itself opens.
    m_list->ShowDialog(Menu(), 0.0f);
    EXPECT_EQ(Open(), std::vector<std::string>{"CProfileDialog"});
}

// A player's name is shown as typed, in the list and as the active
// player, also when it reads like a text key.
TEST_F(ProfileDialogsTest, APlayersNameIsShownAsTypedNeverAsTheTextOfAKey) {
    // The first player's name now has an entry in the dictionary, so a label that looked it up
    // would show "Translated".
    m_dictionary->texts["MAREN"] = "Translated";
    SetPlayers({{"MAREN"}, {"1/1"}});
    m_list->ShowDialog(Menu(), 0.0f);
    EXPECT_EQ(Label(0)->BuildShownText(), "MAREN");
    EXPECT_EQ(Label(1)->BuildShownText(), "1/1");
    EXPECT_EQ(In<CLabel>("Profiles/Active")->BuildShownText(), "MAREN");
}

// Each name has its own copy of the hover effect, which plays while the
// pointer is over a name; leaving any label stops the hover sound.
TEST_F(ProfileDialogsTest, HoveringANamePlaysItsEffectAndSoundAndLeavingAnyLabelStopsTheSound) {
    SetPlayers({{"A"}, {"B"}});
    m_list->ShowDialog(Menu(), 0.0f);
    const auto& effects = m_list->GetHoverEffects();
    // There is one effect per label, blank ones included, in the order of the labels. Each is a
    // child of its label at offset 0, so it sits where the label sits.
    ASSERT_EQ(effects.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(effects[static_cast<size_t>(i)], nullptr);
        EXPECT_EQ(effects[static_cast<size_t>(i)]->GetParent(), std::static_pointer_cast<IHierarchyObject>(Label(i)));
        EXPECT_EQ(effects[static_cast<size_t>(i)]->GetPosition(), (vec2{0.0f, 0.0f}));
    }
    auto effect = [&](int i) { return std::dynamic_pointer_cast<CParticleEffect2D>(effects[static_cast<size_t>(i)]); };
    m_sounds->played.clear();

    Label(0)->OnMouseEnter(nullptr, vec2{});
    EXPECT_TRUE(effect(0)->IsPlaying());
    EXPECT_FALSE(effect(0)->AreEmittersStopped());
    // The list of instances is not cleared before, so a count of 1 also proves that showing the
    // dialog started no sound.
    ASSERT_EQ(m_sounds->instances.size(), 1u);
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"over"});
    Label(0)->OnMouseLeave(nullptr, vec2{});
    EXPECT_FALSE(m_sounds->instances[0]->playing);
    EXPECT_TRUE(effect(0)->AreEmittersStopped());

    // Over a blank label nothing starts; leaving it still stops the sound.
    Label(1)->OnMouseEnter(nullptr, vec2{});
    Label(3)->OnMouseEnter(nullptr, vec2{});
    // The two are those begun over labels 0 and 1; entering the blank label 3 added none.
    EXPECT_EQ(m_sounds->instances.size(), 2u);
    EXPECT_FALSE(effect(3)->IsPlaying());
    Label(3)->OnMouseLeave(nullptr, vec2{});
    // Leaving label 3 stops the sound that began over label 1. Label 1 itself was not left, so its
    // effect goes on emitting.
    EXPECT_FALSE(m_sounds->instances[1]->playing);
    EXPECT_FALSE(effect(1)->AreEmittersStopped());
}

TEST_F(ProfileDialogsTest, InAnEditorHierarchyLoadingConnectsNothingAndLeavesTheProfilesAlone) {
    SetPlayers({{"A"}});
    std::shared_ptr<CHierarchy> editor = Make(true);
    // The same file as in the game, this time in an editor hierarchy. There is a player to show,
    // so a shown count of 0 means the dialog did not take the profiles up.
    editor->Load("dialogs.map", true);
    auto dialog = std::dynamic_pointer_cast<CProfileDialog>(Node(editor, "Profiles"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetHoverEffects().empty());
    std::dynamic_pointer_cast<CLabel>(Node(editor, "Profiles/L1"))->OnMouseClick(CLICK_LEFT, vec2{});
    EXPECT_EQ(dialog->GetSelectedIndex(), -1);
    EXPECT_EQ(dialog->GetShownCount(), 0);
    editor->Unload();
}

// --- the new-player dialog -------------------------------------------------------------------

TEST_F(ProfileDialogsTest, TheProposedNameIsTheFirstFreeOneMadeFromTheKeysText) {
    struct SCase {
        std::vector<SPlayer> players;
        const char* key;
        const char* proposed;
        bool boxActive;
    };
    // A number is added only while the name is taken: with T and T1 present the result is T2, with
    // T1 alone plain T is free. Case counts, so "t" does not block "T". "Guest" is no key and
    // reads as itself, and being taken becomes "Guest1". An empty key proposes nothing and leaves
    // the box inactive.
    const SCase cases[] = {
        {{}, "NAME_KEY", "T", true},      {{{"T"}, {"T1"}}, "NAME_KEY", "T2", true}, {{{"T1"}}, "NAME_KEY", "T", true},
        {{{"t"}}, "NAME_KEY", "T", true}, {{{"Guest"}}, "Guest", "Guest1", true},    {{{"A"}}, "", "", false},
    };
    auto box = In<CEditBox>("NewProfile/Name");
    // Set on the list dialog, yet expected in the box of the new-player dialog once that is shown.
    // It does not filter the proposal: "Guest1" arrives whole although most of its letters are not
    // in the set.
    m_list->m_nameCharset = "Tt0123456789";
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.proposed);
        SetPlayers(c.players);
        m_create->m_defaultPlayerName = c.key;
        // The box starts inactive and with old text, so the expected state can only come from
        // showing the dialog.
        box->SetActive(false);
        box->SetText("typed before");
        m_create->ShowDialog(Menu(), 0.0f);
        EXPECT_EQ(box->GetText(), c.proposed);
        EXPECT_EQ(box->IsActive(), c.boxActive);
        EXPECT_EQ(box->GetEffectiveCharset(), "Tt0123456789");
        Menu()->CloseDialogsDownTo(nullptr, false, 0.0f);
    }
}

// Before the first player exists the dialog cannot be left but by creating
// one: its cancel control is greyed and disabled, and Cancel, Escape and the
// back key leave it open.
TEST_F(ProfileDialogsTest, AtTheFirstStartOnlyACreatedPlayerClosesTheNewPlayerDialog) {
    SetPlayers({});
    m_list->ShowDialog(Menu(), CDialog::kDefaultFade);
    Settle();
    ASSERT_EQ(Open(), std::vector<std::string>{"CCreateNewProfileDialog"});
    auto cancel = In<CWidget>("NewProfile/Cancel");
    EXPECT_FALSE(cancel->IsEnabled());
    EXPECT_EQ(cancel->GetColor(), (color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(m_create->CancelsOnEscape());

    // Three ways out are tried in turn: the cancel handler called directly, Escape through the
    // input queue with a frame between press and release, and the back key through the project.
    m_create->OnExitClick();
    m_input->GetQueue()->OnKeyDown(CEditBox::kKeyEscape, 0);
    Frames(1);
    m_input->GetQueue()->OnKeyUp(CEditBox::kKeyEscape, 0);
    // The back key.
    m_project->OnInputKeyDown(132, 0);
    Settle();
    EXPECT_EQ(Open(), std::vector<std::string>{"CCreateNewProfileDialog"});
    // The proposed name is still there, so none of the attempts emptied the box, as closing the
    // dialog does.
    EXPECT_EQ(In<CEditBox>("NewProfile/Name")->GetText(), "T");

    Click("NewProfile/OK");
    Settle();
    EXPECT_EQ(Open(), std::vector<std::string>{});
    EXPECT_EQ(Names(), std::vector<std::string>{"T"});
    EXPECT_EQ(ActiveName(), "T");
    EXPECT_TRUE(m_create->IsCreated());
    EXPECT_EQ(In<CEditBox>("NewProfile/Name")->GetText(), "") << "cleared as it closed";

    // With a player, Cancel goes back to the list and shows its own colour.
    m_list->ShowDialog(Menu(), 0.0f);
    // The list had opened at once this time, its check being done. "New" replaces it with the
    // new-player dialog, and Cancel below has to bring it back.
    Click("Profiles/New");
    Settle();
    ASSERT_EQ(Open(), std::vector<std::string>{"CCreateNewProfileDialog"});
    EXPECT_TRUE(cancel->IsEnabled());
    EXPECT_EQ(cancel->GetColor(), (color{1.0f, 0.0f, 0.0f, 1.0f}));
    Click("NewProfile/Cancel");
    Settle();
    EXPECT_EQ(Open(), std::vector<std::string>{"CProfileDialog"});
    EXPECT_EQ(Names(), std::vector<std::string>{"T"});
}

TEST_F(ProfileDialogsTest, ANameEqualToAPlayersOrBlankIsRefusedAndAnotherCaseIsAccepted) {
    struct SCase {
        const char* name;
        bool byReturn; // the Return key in the box instead of OK
        bool accepted;
    };
    // Covers both reasons for refusal: a name that matches exactly and one that is empty or only
    // white space. "ann" differs from "Ann" in case and counts as new.
    const SCase cases[] = {
        {"Ann", false, false}, {"ann", false, true}, {"", false, false}, {" \t", true, false}, {"Bob", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        // Ann is the only player again in each round, so a name accepted earlier cannot affect the
        // next one.
        SetPlayers({{"Ann"}});
        m_create->ShowDialog(Menu(), 0.0f);
        auto box = In<CEditBox>("NewProfile/Name");
        box->SetText(c.name);
        if (c.byReturn)
            box->FireTrigger("OnAccept");
        else
            Click("NewProfile/OK");
        Settle();
        if (c.accepted) {
            EXPECT_EQ(Open(), std::vector<std::string>{});
            // The new player stands before Ann, the same front insertion that SetPlayers reckons
            // with.
            EXPECT_EQ(Names(), (std::vector<std::string>{c.name, "Ann"}));
            EXPECT_EQ(ActiveName(), c.name);
        } else {
            EXPECT_EQ(Open(), (std::vector<std::string>{"CCreateNewProfileDialog", "CInfoBadProfileNameDialog"}));
            EXPECT_EQ(box->GetText(), c.name) << "the typed name stays";
            EXPECT_EQ(Names(), std::vector<std::string>{"Ann"});
        }
        // A refused name leaves two dialogs open; passing null as the one to stop at clears the
        // whole stack for the next round.
        Menu()->CloseDialogsDownTo(nullptr, false, 0.0f);
        Settle();
    }
}

// --- the start-up check ------------------------------------------------------------------------

TEST_F(ProfileDialogsTest, TheStartUpCheckAsksForTheSoundDeviceFirstAndThenChecksTheProfiles) {
    struct SCase {
        const char* name;
        bool soundDevice;
        std::vector<SPlayer> players;
        std::vector<std::string> first; // open after the action ran
        // Filled in for the rows with a sound device as well, although no notice is closed there:
        // whether it is empty also decides the step expected at the end.
        std::vector<std::string> then;  // after the no-sound notice was closed
    };
    const SCase cases[] = {
        {"a device and a player", true, {{"A"}}, {}, {}},
        {"a device, no player", true, {}, {"CCreateNewProfileDialog"}, {"CCreateNewProfileDialog"}},
        {"no device, a player", false, {{"A"}}, {"CInfoNoSoundCardDialog"}, {}},
        {"no device, no player", false, {}, {"CInfoNoSoundCardDialog"}, {"CCreateNewProfileDialog"}},
        {"no device, a damaged player",
         false,
         {{"X", true}, {"A"}},
         {"CInfoNoSoundCardDialog"},
         {"CInfoCorruptedProfilesDialog"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Whether the check has run is remembered by the list dialog, so each case needs a new
        // project.
        StartProject();
        SetPlayers(c.players);
        // Only the service's pointer is dropped; m_sounds keeps the object, which is put back at
        // the end of the round.
        if (!c.soundDevice)
            m_root.Services().soundManager.reset();
        auto action = std::dynamic_pointer_cast<CCheckProfilesAction>(Node(Menu(), "Checks"));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->Fire());
        Settle();
        EXPECT_EQ(Open(), c.first);
        // With a device the single call runs straight through to the profiles. Without one it
        // halts at step 1 behind the notice, and the profiles are not looked at until that is
        // closed.
        EXPECT_EQ(m_list->IsStartCheckDone(), c.soundDevice);
        if (!c.soundDevice) {
            EXPECT_EQ(action->GetStep(), 1);
            Click("CInfoNoSoundCardDialog/OK");
            Settle();
            EXPECT_EQ(Open(), c.then);
        }
        // The run ends after the profile step; its counter passes the last
        // step unless that step waits for a dialog.
        EXPECT_EQ(action->GetStep(), c.then.empty() ? 3 : 2);
        EXPECT_TRUE(m_list->IsStartCheckDone());
        // The check ran: the list shows at once when asked for.
        if (c.then.empty()) {
            m_list->ShowDialog(Menu(), 0.0f);
            EXPECT_EQ(Open(), std::vector<std::string>{"CProfileDialog"});
        }
        // Restored before the next round starts its project, so that only the cases that ask for
        // it run without a device.
        m_root.Services().soundManager = m_sounds;
    }
}

} // namespace ProfileDialogTest_
} // namespace Orvex
