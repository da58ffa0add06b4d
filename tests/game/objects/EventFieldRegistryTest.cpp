// Every event field of every class the engine registers (the engine's own
// classes and the game library's) carries what its declaration implies: an
// action-list event its editor flag, kind and action hook, a condition list
// the condition hook. A class that declares an event some other way shows
// up here by class and field name.
#include "core/engine/ObjectLibrary.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "game/inventory/InventoryBase.h"
#include "game/objects/Waver.h"
#include "scene/hierarchy/DropDownList.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Orvex {
namespace {

constexpr uint32_t kEventFlags = FIELDFLAG_NO_READ | FIELDFLAG_NO_WRITE;
constexpr uint32_t kListEventFlags = kEventFlags | FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20; // 0x3A0

// The member-less entries that are no action list: the editor's own lists
// of a widget's components, a frame's decorators, a location's ambient
// sounds, the project's mechanics sounds and its comment presets, and an
// active element's states.
const std::set<std::pair<std::string, std::string>> kOtherEditorEntries = {
    {"CWidget", "WidgetComponents"},
    {"CFrame", "Graphics.Frame Decorators"},
    {"CLocation", "Ambient Sounds"},
    {"CProject_MusicPlaylist", "Songs"},
    {"CProject_MechanicsSounds", "Mechanics Sounds"},
    {"CProject_CommentPresets", "Presets"},
    {"CActiveElement", "States"},
    {"CMapMinigame", "Destinations"},
    {"CRiddleMinigame", "Riddles.Riddles"},
};

// The lists of child objects whose editor choice is a class family: the
// class whose family each offers.
const std::map<std::pair<std::string, std::string>, std::string> kClassChoiceLists = {
    {{"CWaver", "Objects"}, "CWaverElement"},
    {{"CInventoryBase", "Open Behavior"}, "CInvOpenBehavior"},
    {{"CHOInventory", "Open Behavior"}, "CInvOpenBehavior"},
    {{"CPhysicsObject2D", "PhysicsBody"}, "CPhysicsBody2D"},
    {{"CMMObject", "Texture Stages"}, "CPhysicsBody2D"},
    {{"CSequenceMinigame2", "Sequences"}, "CSequenceList2"},
    {{"CSequenceMinigame", "Sequences"}, "CSequenceList"},
    {{"CCutsceneInvoker", "Scenarios"}, "CInvokeCutsceneAction"},
};

bool IsConditionList(const CClassField& field) {
    return field.GetFullName() == "Conditions" || field.GetFullName() == "Stop Conditions" ||
           field.GetFullName() == "Playlist Condition" || field.GetFullName() == "Activate Conditions";
}

TEST(EventFieldRegistryTest, EveryEventFieldOfEveryRegisteredClassIsDeclaredSafely) {
    ExternalObjectsLibrary::Initialize();
    ASSERT_TRUE(CompleteTypeRegistration());
    CRTTISystem* registry = CRTTISystem::Get();
    ASSERT_NE(registry, nullptr);

    int classes = 0;
    int actionLists = 0;
    int conditionLists = 0;
    std::set<std::pair<std::string, std::string>> otherEntries;
    std::set<std::pair<std::string, std::string>> classChoices;
    for (const std::shared_ptr<CTypeInfo>& type : registry->GetRegisteredTypes()) {
        auto cls = std::dynamic_pointer_cast<CClassTypeInfo>(type);
        if (!cls)
            continue;
        ++classes;
        for (const std::shared_ptr<CClassField>& field : cls->GetOwnFields()) {
            if (field->GetValueTypeInfo())
                continue; // a member, not an event
            const std::string where = cls->GetName() + " \"" + field->GetFullName() + "\"";
            const uint32_t flags = field->GetFlags();
            EXPECT_EQ(flags & kEventFlags, kEventFlags) << where << ": never read nor written";
            EXPECT_EQ(field->GetKind(), (flags & FIELDFLAG_READ_ONLY) ? 1 : 0) << where;
            EXPECT_EQ(field->GetValueType(), 0) << where;
            if (auto choice = kClassChoiceLists.find({cls->GetName(), field->GetFullName()});
                choice != kClassChoiceLists.end()) {
                classChoices.insert(choice->first);
                EXPECT_EQ(flags, kListEventFlags) << where;
                const auto* hook = reinterpret_cast<const SObjectListHook*>(field->GetExtraInt());
                ASSERT_NE(hook, nullptr) << where;
                EXPECT_STREQ(hook->className, choice->second.c_str()) << where;
                continue;
            }
            if (kOtherEditorEntries.count({cls->GetName(), field->GetFullName()})) {
                otherEntries.insert({cls->GetName(), field->GetFullName()});
                EXPECT_EQ(flags, kListEventFlags) << where;
                EXPECT_EQ(field->GetExtraInt(), 0u) << where << ": offers no objects";
                continue;
            }
            EXPECT_EQ(flags, kListEventFlags) << where << ": an event list without its editor flag";
            EXPECT_EQ(field->GetKind(), 1) << where;
            if (IsConditionList(*field)) {
                ++conditionLists;
                EXPECT_TRUE(HasObjectListHook(*field, kConditionListHook)) << where << ": offers conditions";
            } else {
                ++actionLists;
                EXPECT_TRUE(HasObjectListHook(*field, kActionListHook)) << where << ": offers actions";
            }
        }
    }
    // The walk saw the engine and the game library, not an empty registry.
    for (const char* name : {"CWidget", "CTimer", "CScenario", "CActionLogic", "CGameContentFilter", "CExtrasWidget"})
        EXPECT_TRUE(registry->FindClass(name)) << name;
    // The feature pack's scene objects, whose events live in the group
    // "Logic" and in the default group, and its login action's two lists.
    for (const char* name : {"CFPAdWidget", "CFPNewsletter", "CFPServiceLoginAction"})
        EXPECT_TRUE(registry->FindClass(name)) << name;
    EXPECT_GT(classes, 100);
    EXPECT_GT(actionLists, 20);
    EXPECT_GE(conditionLists, 2);
    EXPECT_EQ(otherEntries, kOtherEditorEntries);
    EXPECT_EQ(classChoices.size(), kClassChoiceLists.size());
}

std::vector<std::string> Entries(const std::shared_ptr<CDropDownList>& list) {
    std::vector<std::string> names;
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        EXPECT_EQ(list->GetItemName(i), list->GetValueText(i));
        names.push_back(list->GetItemName(i));
    }
    return names;
}

TEST(EventFieldRegistryTest, ClassChoicesOfferTheFamilyWithoutItsUnlistedBase) {
    ExternalObjectsLibrary::Initialize();
    ASSERT_TRUE(CompleteTypeRegistration());
    std::shared_ptr<CDropDownList> behaviours = CInventoryBase::ChooseOpenBehaviorClass();
    ASSERT_TRUE(behaviours);
    EXPECT_EQ(behaviours->GetKind(), 11);
    const std::vector<std::string> offered = Entries(behaviours);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), "...");
    EXPECT_EQ(std::set<std::string>(offered.begin() + 1, offered.end()),
              (std::set<std::string>{"CInvOpenBehaviorScenario", "CInvOpenBehaviorColor", "CInvOpenBehaviorMove",
                                     "CInvOpenBehaviorItemsBlock"}));

    const std::vector<std::string> elements = Entries(CWaver::ChooseWaverElementClass());
    ASSERT_GE(elements.size(), 2u);
    EXPECT_EQ(elements[0], "...");
    EXPECT_EQ(elements[1], "CWaverElement");
    EXPECT_EQ(Entries(ChooseClassFamily("NoSuchClassAnywhere")), (std::vector<std::string>{"..."}));
}

TEST(EventFieldRegistryTest, TheHooksNameTheClassesTheyOffer) {
    EXPECT_STREQ(kActionListHook.className, "CActionLogic");
    EXPECT_STREQ(kConditionListHook.className, "CCondition");
    std::shared_ptr<CClassField> bare = MakeEventField("Events", "OnOpen");
    EXPECT_EQ(bare->GetFlags(), kEventFlags);
    EXPECT_EQ(bare->GetExtraInt(), 0u);
    EXPECT_FALSE(HasObjectListHook(*bare, kActionListHook));
}

} // namespace
} // namespace Orvex
