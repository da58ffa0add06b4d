// The project tree: the classes of the project file, their properties, the
// entry queries, the dashboard hook, the texture resource description and the
// project file read by the engine root.
#include "ProjectTestSupport.h"

#include "core/files/TextureInfoManager.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/Property.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"
#include "game/project/IDashboardService.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "game/project/TextureResources.h"
#include "scene/hierarchy/TextureResourceSync.h"

#include <map>

namespace Orvex {

// A project class of another name: its entries have no owning project.
class TOtherProject : public CProject {
    ORVEX_CLASS(TOtherProject, CProject)
};
// The class adds no fields of its own, but it has to be registered so that CreateNamedObject can
// make it by name.
ORVEX_REGISTER_CLASS(TOtherProject, 0) {}

namespace ProjectTreeTest_ {

using ProjectTestSupport::ProjectFixture;

// Keeps the order of the fields, so comparing the result with a list checks the registration order
// as well as the names.
std::vector<std::string> Names(const std::vector<std::shared_ptr<CClassField>>& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field->GetName());
    return names;
}

std::string PropertyText(const std::shared_ptr<IHierarchyObject>& object, const std::string& name) {
    std::shared_ptr<IProperty> property = object ? object->FindProperty(name, "") : nullptr;
    std::string text;
    if (property)
        property->GetString(text);
    return property ? text : "<none>";
}

// Null, or an object that is not a CHierarchyObject, also gives false. A false answer therefore
// means something only once the object is known to exist.
bool CeOnly(const std::shared_ptr<IHierarchyObject>& object) {
    auto scene = std::dynamic_pointer_cast<CHierarchyObject>(object);
    return scene && scene->IsCEOnly();
}

using ProjectTreeTest = ProjectFixture;

TEST_F(ProjectTreeTest, AProjectThatSetsNothingHasTheDefaultsAndWritesNoneOfThem) {
    std::shared_ptr<CHierarchy> h = FromDocument(R"(<HIERARCHY>
  <OBJECT CLASSNAME="CProject" GUID="21:1:1:1:1:1:1:1:1:1:1" NAME="game"/>
</HIERARCHY>)");
    auto project = std::dynamic_pointer_cast<CProject>(h->GetRoot());
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->m_isCE);
    EXPECT_FALSE(project->m_survey);
    EXPECT_EQ(project->m_nativeResolution, 1u);
    EXPECT_EQ(project->m_version, "0.1");
    EXPECT_EQ(project->m_gameName, "UNKNOWN_GAME_NAME");
    EXPECT_EQ(project->m_companyName, "Velhar Quisto");
    EXPECT_EQ(project->m_inGameMenuClassName, "CInGameMenuDialog");
    EXPECT_TRUE(project->m_startupHierarchy.IsNull());
    // Looks for the tag text anywhere in the saved document, so a single default written out would
    // fail the check. The document is streamed into the message to show which one it was.
    EXPECT_EQ(DocumentOf(*h).find("PROPERTY"), std::string::npos) << DocumentOf(*h);
    // One changed value is the one written.
    project->m_companyName = "Other";
    // Saved again after the change: the company name now differs from its default and appears,
    // while the untouched game name stays out.
    const std::string document = DocumentOf(*h);
    EXPECT_NE(document.find("Company name"), std::string::npos);
    EXPECT_EQ(document.find("Game name"), std::string::npos);
}

TEST_F(ProjectTreeTest, TheProjectRegistersItsSettingsEventsAndMethodsInOrder) {
    auto cls = CProject::GetStaticTypeInfo();
    // The whole list is compared in order, which also gives the fixed indexes used below their
    // meaning: 0 is the start-up hierarchy and 1 the common zoom scene.
    EXPECT_EQ(Names(cls->GetOwnFields()),
              (std::vector<std::string>{"StartUp Hierarchy", "Common ZoomScene", "SurveyUrl", "Game ID CE",
                                        "Game ID SE", "is_ce", "Survey", "Widescreen Project", "Native Resolution",
                                        "Game name", "Company name", "Version", "Override Scene Deformation",
                                        "Default Credentials", "In Game Menu Class Name"}));
    EXPECT_EQ(cls->GetOwnFields()[0]->GetDescription(),
              "Select a hierarchy to load as the first one when the game is launched.");
    EXPECT_EQ(cls->GetOwnFields()[1]->GetDescription(),
              "Default zoom scene to be used if a custom one is not set for a location.");
    std::vector<std::string> triggers;
    for (const auto& trigger : cls->GetTriggers())
        triggers.push_back(trigger->GetName());
    const std::vector<std::string> events{"OnFocusLost",        "OnShowInGameMenu", "OnLoadingThreadDone",
                                          "OnSavingThreadDone", "OnOpenDialog",     "SwitchMap",
                                          "OnShowDialog",       "OnHideDialog",     "UpdateWorkingThread"};
    // The root's own events come first.
    ASSERT_GE(triggers.size(), events.size());
    // Compares the last nine triggers, since inherited ones come before them. The size assertion
    // has to come first: with fewer than nine, end() minus nine would point before the start of
    // the vector.
    EXPECT_EQ(std::vector<std::string>(triggers.end() - events.size(), triggers.end()), events);
    std::vector<std::string> methods;
    for (const auto& method : cls->GetFunctions())
        methods.push_back(method->GetName());
    const std::vector<std::string> own{"QueryRenderToBitmap", "NotifyOnFadeOutEnd", "OnInGameMenuDialogHide",
                                       "DoSwitchMap"};
    // The same tail comparison for the methods, with the same need to check the size before
    // stepping back from the end.
    ASSERT_GE(methods.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(methods.end() - own.size(), methods.end()), own);

    auto entry = CProject_Hierarchy::GetStaticTypeInfo();
    EXPECT_EQ(Names(entry->GetOwnFields()),
              (std::vector<std::string>{"Filename", "Target", "Custom ZoomScene", "Cheat", "Force No Back",
                                        "Is Main Menu", "No Res Group", "CE_Only"}));
    EXPECT_EQ(entry->GetOwnFields()[0]->GetFileFilter(), "LORQ map (*.lorqmap)");
    EXPECT_NE(entry->GetOwnFields()[6]->GetDescription().find("skip resurce generation"), std::string::npos);
    EXPECT_EQ(entry->GetOwnFields()[7]->GetGroup(), "Editor Only");
    auto location = CProject_Location::GetStaticTypeInfo();
    // Fatal, unlike the neighbouring checks, so that index 1 on the next line is known to exist.
    ASSERT_EQ(Names(location->GetOwnFields()), (std::vector<std::string>{"Zoom Root", "Disable InGameMenu"}));
    EXPECT_EQ(location->GetOwnFields()[1]->GetGroup(), "Customize");
    auto resource = CProject_TextureResource::GetStaticTypeInfo();
    EXPECT_EQ(Names(resource->GetOwnFields()), (std::vector<std::string>{"Exclude from atlas", "Force common group",
                                                                         "Atlas downscale factor", "Atlas category"}));
    // Masked with 0x40, so the check asks for that one bit and leaves the other flags free.
    EXPECT_EQ(resource->GetOwnFields()[2]->GetFlags() & 0x40u, 0x40u);
    EXPECT_EQ(resource->GetOwnFields()[3]->GetFlags() & 0x40u, 0x40u);
}

// Every class of the tree, made by name, with properties and references,
// through the document and the binary form.
TEST_F(ProjectTreeTest, EveryPartRoundTripsThroughTheDocumentAndTheBinaryForm) {
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> parts{
        {"Group", "CProject_Group"},
        {"Content", "CProject_GameContent"},
        {"Entry", "CProject_Hierarchy"},
        {"Location", "CProject_Location"},
        {"HO", "CProject_HOGame"},
        {"Mini", "CProject_MiniGame"},
        {"Zoom", "CProject_Zoom"},
        {"Cut", "CProject_CutScene"},
        {"Working", "CProject_CutSceneWorkingThread"},
        {"Guide", "CProject_StrategyGuide"},
        {"Map", "CProject_CustomMap"},
        {"Achievements", "CProject_Achievements"},
        {"Items", "CProject_Items"},
        {"Diary", "CProject_Diary"},
        {"Menu", "CProject_InGameMenu"},
        {"HUD", "CProject_HUD"},
        {"Dialogs", "CProject_Dialogs"},
        {"Templates", "CProject_Templates"},
        {"Dashboard", "CProject_Dashboard"},
        {"Settings", "CProject_Settings"},
        {"Tap", "CProject_TapSettings"},
        {"Porting", "CProject_PortingSettings"},
        {"Binding", "CPlatformGroupBinding"},
    };
    // clang-format on
    std::shared_ptr<CHierarchy> h = Make();
    // Made with a null parent, this object becomes the root of the hierarchy, and its name "game"
    // starts the paths used below.
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "CProject", nullptr);
    ASSERT_NE(root, nullptr);
    for (const auto& [name, className] : parts)
        ASSERT_NE(h->CreateNamedObject(name, className, root), nullptr) << className;
    // Writes a property through its text form, as a loaded document would supply it. The path has
    // to name an existing object. A missing property fails with the path and name in the message,
    // but the assertion returns from the lambda alone, so the test goes on.
    auto set = [&](const std::string& path, const std::string& property, const std::string& value) {
        std::shared_ptr<IProperty> p = h->FindObject(path)->FindProperty(property, "");
        ASSERT_NE(p, nullptr) << path << " " << property;
        p->SetString(value);
    };
    // References are set as GUID text, so the target has to exist before it can be named. The loop
    // above has already made every part.
    const std::string locationId = GuidToString(h->FindObject("game.Location")->GetId());
    set("game", "StartUp Hierarchy", locationId);
    set("game", "Survey", "1");
    set("game", "Game name", "Tree");
    set("game.Location", "Filename", "loc.lorqmap");
    set("game.Location", "Disable InGameMenu", "1");
    set("game.Location", "Zoom Root", GuidToString(h->FindObject("game.Zoom")->GetId()));
    set("game.Location", "Cheat", "jump");
    set("game.Group", "CE_Only", "1");
    set("game.Entry", "CE_Only", "1");
    set("game.Zoom", "Use Own Res Group", "1");
    set("game.Dialogs", "Content Type", "2");
    set("game.Content", "Content Type", "1");
    set("game.Mini", "Is Main Menu", "1");
    set("game.HO", "No Res Group", "1");

    // Runs the same checks on the copy from the document and the copy from the binary form. The
    // trace adds the form's name to a failure, which would otherwise look alike for both.
    auto check = [&](CHierarchy& copy, const char* form) {
        SCOPED_TRACE(form);
        auto project = std::dynamic_pointer_cast<CProject>(copy.GetRoot());
        ASSERT_NE(project, nullptr);
        for (const auto& [name, className] : parts) {
            std::shared_ptr<IHierarchyObject> part = project->FindChild(name);
            ASSERT_NE(part, nullptr) << name;
            // Compares the exact class name, so a part that came back as its base class would fail
            // even though a cast to that base would succeed.
            EXPECT_EQ(part->GetTypeInfo()->GetName(), className);
        }
        EXPECT_TRUE(project->m_survey);
        EXPECT_EQ(project->m_gameName, "Tree");
        auto location = std::dynamic_pointer_cast<CProject_Location>(project->FindChild("Location"));
        // The project refers to one of its own children, so the reference has to resolve although
        // the target lies below the object that holds it.
        EXPECT_EQ(project->m_startupHierarchy.lock(), location);
        EXPECT_EQ(location->GetFilename(), "loc.lorqmap");
        EXPECT_FALSE(location->IsInGameMenuAllowed());
        // Zoom was created after Location, so this reference points to a later sibling and must
        // not depend on the target being there first.
        EXPECT_EQ(location->m_zoomRoot.lock(), project->FindChild("Zoom"));
        EXPECT_EQ(location->m_cheat, "jump");
        EXPECT_TRUE(CeOnly(project->FindChild("Group")));
        EXPECT_TRUE(CeOnly(project->FindChild("Entry")));
        // CE_Only was set on Group and Entry but not on Location, which shows that the mark
        // belongs to the single entry and does not spread to its siblings.
        EXPECT_FALSE(CeOnly(project->FindChild("Location")));
        EXPECT_TRUE(std::dynamic_pointer_cast<CProject_Zoom>(project->FindChild("Zoom"))->UsesOwnResourceGroup());
        EXPECT_EQ(std::dynamic_pointer_cast<CProject_Dialogs>(project->FindChild("Dialogs"))->GetContentType(), 2);
        EXPECT_EQ(std::dynamic_pointer_cast<CProject_GameContent>(project->FindChild("Content"))->GetContentType(), 1);
        EXPECT_TRUE(std::dynamic_pointer_cast<CProject_Hierarchy>(project->FindChild("Mini"))->IsMainMenu());
        EXPECT_TRUE(std::dynamic_pointer_cast<CProject_Hierarchy>(project->FindChild("HO"))->HasNoResourceGroup());
    };
    // Both forms are saved while the tree is alive. It is unloaded before the first copy is
    // loaded, so what the checks find comes from the stored data and not from the original
    // objects.
    const std::string document = DocumentOf(*h);
    const std::string binary = BinaryOf(*h);
    h->Unload();

    std::shared_ptr<CHierarchy> fromDocument = FromDocument(document);
    check(*fromDocument, "document");
    fromDocument->Unload();

    std::shared_ptr<CHierarchy> fromBinary = Make();
    // The binary form arrives in a std::string, while the reader takes a vector of uint8_t.
    // Copying by iterator range keeps zero bytes, which a C string would stop at.
    std::vector<uint8_t> bytes(binary.begin(), binary.end());
    fromBinary->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes, "tree.lorqbinproj"), true);
    check(*fromBinary, "binary");
}

TEST_F(ProjectTreeTest, TheEntryQueriesAsOneTable) {
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "CProject", nullptr);
    // One row per case. The member disableMenu is an input, inGameMenu and inGame are expected
    // answers, and ownGroup is both: it turns the property on and is the answer expected
    // afterwards.
    struct SCase {
        const char* className;
        bool disableMenu;
        bool inGameMenu;
        bool inGame;
        bool ownGroup;
    };
    // The rows differ from the common pattern in three places: the location with its menu disabled
    // refuses the in-game menu, the strategy guide counts as in game, and the zoom uses its own
    // resource group.
    const SCase cases[] = {
        {"CProject_Hierarchy", false, true, false, false},
        {"CProject_Location", false, true, false, false},
        {"CProject_Location", true, false, false, false},
        {"CProject_HOGame", false, true, false, false},
        {"CProject_MiniGame", false, true, false, false},
        {"CProject_Zoom", false, true, false, true},
        {"CProject_CutScene", false, true, false, false},
        {"CProject_CutSceneWorkingThread", false, true, false, false},
        {"CProject_StrategyGuide", false, true, true, false},
        {"CProject_CustomMap", false, true, false, false},
        {"CProject_Achievements", false, true, false, false},
        {"CProject_HUD", false, true, false, false},
        {"CProject_Dialogs", false, true, false, false},
        {"CProject_Templates", false, true, false, false},
        {"CProject_Dashboard", false, true, false, false},
    };
    // Numbers the entries e0, e1, e2 and so on, which keeps their names distinct and lets a row be
    // found again by its index.
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.className);
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(
            h->CreateNamedObject("e" + std::to_string(n++), c.className, root));
        ASSERT_NE(entry, nullptr);
        // Set only where the row asks for it, because the property is registered on the location
        // class and the lookup result is used without a check.
        if (c.disableMenu)
            entry->FindProperty("Disable InGameMenu", "")->SetString("1");
        if (c.ownGroup)
            entry->FindProperty("Use Own Res Group", "")->SetString("1");
        entry->m_fileName = "f.lorqmap";
        EXPECT_EQ(entry->IsInGameMenuAllowed(), c.inGameMenu);
        EXPECT_EQ(entry->CountsAsInGame(), c.inGame);
        EXPECT_EQ(entry->UsesOwnResourceGroup(), c.ownGroup);
        EXPECT_FALSE(entry->IsMainMenu());
        // The flag is raised after the false answer was checked, so each class is seen to follow
        // m_isMainMenu in both states. The entry is new in each row, so nothing carries over.
        entry->m_isMainMenu = true;
        EXPECT_TRUE(entry->IsMainMenu());
        EXPECT_EQ(entry->GetFilename(), "f.lorqmap");
        EXPECT_EQ(entry->GetOwningProject(), root);
    }
    // "Disable InGameMenu" lives in bit 16 of the flags word.
    auto location = std::dynamic_pointer_cast<CProject_Location>(h->FindObject("game.e2"));
    // Row index 2 is the location with its menu disabled, hence "e2". Bit 16 is 1 << 16 = 0x10000,
    // and the mask leaves the rest of the word out of the comparison.
    EXPECT_EQ(location->GetCustomWord() & 0x10000u, 0x10000u);
    // Other scene objects keep no CE mark.
    auto plain = std::dynamic_pointer_cast<CHierarchyObject>(h->CreateNamedObject("plain", "CHierarchyObject", root));
    plain->SetCEOnly(true);
    EXPECT_FALSE(plain->IsCEOnly());
}

// TOtherProject derives from CProject, so a plain dynamic cast of the root would accept it. The
// null result shows that ownership goes by the exact class.
TEST_F(ProjectTreeTest, OnlyARootOfExactlyTheProjectClassOwnsItsEntries) {
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("other", "TOtherProject", nullptr);
    auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(h->CreateNamedObject("e", "CProject_Location", root));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetOwningProject(), nullptr);
    // Made directly and never put into a hierarchy, so there is no root to ask. The query has to
    // answer null here and not fail.
    auto loose = std::make_shared<CProject_Hierarchy>();
    EXPECT_EQ(loose->GetOwningProject(), nullptr);
}

// --- dashboard ----------------------------------------------------------------------------

class RecordingDashboard final : public IDashboardService, public IDashboardProvider {
public:
    // Logs "set" for a callable callback and "clear" for an empty one, and keeps the latest so
    // that a test can call it. The OR of the four numbers is 0 only when each of them is 0.
    void SetReturnCallback(int32_t a, int32_t b, int32_t c, int32_t d, std::function<void()> callback) override {
        EXPECT_EQ(a | b | c | d, 0);
        calls.push_back(callback ? "set" : "clear");
        last = std::move(callback);
    }
    std::shared_ptr<IDashboardService> GetDashboardService() override { return service.lock(); }

    // Weak because the test points it at this same object. A shared pointer would make the object
    // own itself, and it would never be freed.
    std::weak_ptr<IDashboardService> service;
    std::vector<std::string> calls;
    std::function<void()> last;
};

TEST_F(ProjectTreeTest, TheDashboardHandsItsCallbackToTheServiceAndTakesItBackOnDetach) {
    auto dashboard = std::make_shared<RecordingDashboard>();
    dashboard->service = dashboard;
    // Has to be in place before the entry is created, since the entry hands over its callback at
    // that moment.
    m_root.Services().dashboardProvider = dashboard;

    // Made afresh: created hook with a false flag.
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "CProject", nullptr);
    std::shared_ptr<IHierarchyObject> entry = h->CreateNamedObject("dash", "CProject_Dashboard", root);
    EXPECT_EQ(dashboard->calls, (std::vector<std::string>{"set"}));
    auto project = std::dynamic_pointer_cast<CProject>(root);
    // Calling an empty std::function throws, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(dashboard->last);
    EXPECT_FALSE(project->IsReturnToMainMenuRequested());
    // Plays the part of the service calling back. The request flag on the project is false just
    // before and true just after, so the callback is what sets it.
    dashboard->last();
    EXPECT_TRUE(project->IsReturnToMainMenuRequested());

    // Loaded from a file: only the loaded hook registers.
    const std::string document = DocumentOf(*h);
    // Unloading detaches the entry, which hands over an empty callback and adds "clear" to the
    // log.
    h->Unload();
    EXPECT_EQ(dashboard->calls, (std::vector<std::string>{"set", "clear"}));
    dashboard->calls.clear();
    std::shared_ptr<CHierarchy> loaded = FromDocument(document);
    // A single "set" is expected. If both the created hook and the loaded hook registered, the log
    // would hold two.
    EXPECT_EQ(dashboard->calls, (std::vector<std::string>{"set"}));
    loaded->Unload();
    EXPECT_EQ(dashboard->calls, (std::vector<std::string>{"set", "clear"}));

    // Without a provider nothing is handed over and nothing breaks.
    m_root.Services().dashboardProvider.reset();
    std::shared_ptr<CHierarchy> quiet = FromDocument(document);
    // The two calls are the "set" and "clear" left from the previous step, so the quiet load added
    // none. The local pointer keeps the recorder alive after the root has dropped it.
    EXPECT_EQ(dashboard->calls.size(), 2u);
    quiet->Unload();
}

// --- texture resources -----------------------------------------------------------------------

TEST_F(ProjectTreeTest, TheDownscaleChoicesGiveTheirFactorsAndTheCategoryCountsFromOne) {
    // Choices 0 to 6 each have a factor. The values just outside, 7 and -1, check that an unknown
    // choice falls back to 1.0. The factors are powers of two, so they can be compared exactly as
    // floats.
    const std::map<int32_t, float> table{{0, 1.0f},  {1, 2.0f},   {2, 4.0f}, {3, 8.0f}, {4, 0.5f},
                                         {5, 0.25f}, {6, 0.125f}, {7, 1.0f}, {-1, 1.0f}};
    CProject_TextureResource entry;
    for (const auto& [choice, factor] : table) {
        entry.m_downscaleFactor = choice;
        EXPECT_EQ(entry.GetDownscaleFactor(), factor) << choice;
    }
    // The stored value counts from zero and the answer from one: an untouched entry gives 1, and a
    // stored 3 gives 4.
    EXPECT_EQ(entry.GetAtlasCategory(), 1);
    entry.m_atlasCategory = 3;
    EXPECT_EQ(entry.GetAtlasCategory(), 4);
}

// A texture state held in memory, which reports its descriptors as used textures. It lets the
// synchronisation run without gathering textures, and the progress and status calls do nothing.
class OneTextureState final : public ITextureResourceState {
public:
    std::map<std::string, std::shared_ptr<TextureDescriptor>> descriptors;
    // An unknown key gives null. The pointer is shared with the map, so changes made by the
    // synchronisation show up in the test's own records.
    std::shared_ptr<TextureDescriptor> FindTextureDescriptor(const std::string& key) const override {
        auto it = descriptors.find(key);
        return it == descriptors.end() ? nullptr : it->second;
    }
    int32_t GetTextureState(const std::string& key) const override { return TEXTURE_USED; }
    std::vector<std::string> GetKeys(int32_t state) const override {
        // Stays empty for any state other than TEXTURE_USED, so the description gets entries for
        // used textures alone. The map hands out its keys in sorted order.
        std::vector<std::string> keys;
        if (state == TEXTURE_USED)
            for (const auto& [key, descriptor] : descriptors)
                keys.push_back(key);
        return keys;
    }
    void Gather() override {}
    void BeginProgress() override {}
    void EndProgress() override {}
    void ReportSynchronisation(float) override {}
    void SetStatusText(const std::string&) override {}
};

TEST_F(ProjectTreeTest, TheDescriptionReachesTheTextureRecordsThroughTheEntries) {
    OneTextureState state;
    for (const char* key : {"plain.png", "set.png"}) {
        auto descriptor = std::make_shared<TextureDescriptor>(key);
        // These starting values differ from what an untouched entry describes (9 against 1, true
        // against false, 3.0 against 1.0). The later checks can therefore tell a record that was
        // written from one that was left alone.
        descriptor->atlasCategory = 9;
        descriptor->excludeFromAtlas = true;
        descriptor->forceCommonGroup = true;
        descriptor->atlasDownscaleFactor = 3.0f;
        state.descriptors[key] = descriptor;
    }
    std::shared_ptr<CHierarchy> h = Make(true);
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("resources", "CProject_ResourcesRoot", nullptr);
    // This first pass builds the entries from the state's keys. They have to exist before the test
    // can change one of them.
    SynchronizeResourceHierarchy(root, state);
    // The description's shape, made of the project's classes.
    std::shared_ptr<IHierarchyObject> used = h->FindObject("resources.textures.used");
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->GetTypeInfo()->GetName(), "CProject_TextureResources");
    // The texture name has a dot in it, and dots separate the names in a FindObject path, so the
    // last step goes through FindChild with the whole name.
    auto plain = std::dynamic_pointer_cast<CProject_TextureResource>(used->FindChild("plain.png"));
    auto set = std::dynamic_pointer_cast<CProject_TextureResource>(used->FindChild("set.png"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(set, nullptr);
    // Choice 5 stands for the factor 0.25 and stored category 2 reads as 3, which are the values
    // expected in the record after the next pass.
    set->m_downscaleFactor = 5;
    set->m_atlasCategory = 2;
    set->m_excludeFromAtlas = true;

    // The second pass finds the entries already there and carries their settings into the records.
    // "plain.png" was not edited, so its record gets the defaults.
    SynchronizeResourceHierarchy(root, state);
    const TextureDescriptor& a = *state.descriptors["plain.png"];
    EXPECT_EQ(a.atlasCategory, 1);
    EXPECT_FALSE(a.excludeFromAtlas);
    EXPECT_FALSE(a.forceCommonGroup);
    EXPECT_EQ(a.atlasDownscaleFactor, 1.0f);
    const TextureDescriptor& b = *state.descriptors["set.png"];
    EXPECT_EQ(b.atlasCategory, 3);
    EXPECT_TRUE(b.excludeFromAtlas);
    // The common group was not set on the entry, so the true that the record started with has to
    // be overwritten by false. An edited entry passes on its unedited settings too.
    EXPECT_FALSE(b.forceCommonGroup);
    EXPECT_EQ(b.atlasDownscaleFactor, 0.25f);

    // The description round-trips through both stored forms.
    const std::string document = DocumentOf(*h);
    const std::string binary = BinaryOf(*h);
    std::vector<uint8_t> bytes(binary.begin(), binary.end());
    std::shared_ptr<CHierarchy> fromBinary = Make();
    fromBinary->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes, "resources.bin"), true);
    // Both copies are loaded before the loop body first runs, and each then goes through the same
    // checks. The edited entry is read back through its getters, so the factor and category are
    // checked after conversion.
    for (const std::shared_ptr<CHierarchy>& copy : {FromDocument(document), fromBinary}) {
        EXPECT_EQ(copy->GetRoot()->GetTypeInfo()->GetName(), "CProject_ResourcesRoot");
        auto entry = std::dynamic_pointer_cast<CProject_TextureResource>(
            copy->FindObject("resources.textures.used")->FindChild("set.png"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetDownscaleFactor(), 0.25f);
        EXPECT_EQ(entry->GetAtlasCategory(), 3);
        EXPECT_TRUE(entry->IsExcludedFromAtlas());
        EXPECT_FALSE(entry->IsForcedCommonGroup());
        copy->Unload();
    }
}

// --- the project file -------------------------------------------------------------------------

TEST_F(ProjectTreeTest, TheEngineRootBuildsTheTreeFromTheDocumentOrItsBinaryTwin) {
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("game", "CProject", nullptr);
    std::shared_ptr<IHierarchyObject> menu = h->CreateNamedObject("MainMenu", "CProject_Hierarchy", root);
    // The start-up reference is stored as the GUID of the menu entry, so the entry has to be
    // created before it can be set.
    root->FindProperty("StartUp Hierarchy", "")->SetString(GuidToString(menu->GetId()));
    root->FindProperty("Game name", "")->SetString("From document");
    WriteFile("game.lorqproject", DocumentOf(*h));
    // The name is changed between the two saves, so the document and the binary form hold the same
    // tree but different names. The name then tells which of them was loaded.
    root->FindProperty("Game name", "")->SetString("From binary");
    const std::string binary = BinaryOf(*h);
    h->Unload();
    // Mounts the folder again now that the project file is in it, since the first mount in SetUp
    // saw it empty.
    Remount();

    auto project = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("game.lorqproject", 0, false));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->m_gameName, "From document");
    ASSERT_NE(project->m_startupHierarchy.lock(), nullptr);
    EXPECT_EQ(project->m_startupHierarchy.lock()->GetName(), "MainMenu");
    EXPECT_EQ(CProject::GetCurrent(), project);
    // The first project is shut down before the second is loaded, so the later checks cannot be
    // met by the one still running.
    project->Shutdown(true);

    WriteFile("game.lorqbinproj", binary);
    Remount();
    // Asks for the same document name as before, and the document is still in the folder. Getting
    // "From binary" shows that the binary twin is preferred when both are present.
    project = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("game.lorqproject", 0, false));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->m_gameName, "From binary");
    // The reference resolves from the binary form as well, so the GUIDs survive there just as in
    // the document.
    EXPECT_EQ(project->m_startupHierarchy.lock()->GetName(), "MainMenu");
    project->Shutdown(true);
}

} // namespace ProjectTreeTest_
} // namespace Orvex
