// The engine's and the game's classes as the live registry holds them,
// against the tables of what each must register: the classes made by name
// with their bases and class flags, the targets of reference fields, the
// list fields and who declares them, the type records of references, shared
// item pointers and texts, the script-callable methods with their signature
// texts, flags and result types, and the events with their signatures.
//
// Members are looked up through the class chain, as calls by name reach
// them; a member that a base declares is noted with the class that declares
// it. A missing class or member is reported by class and member name.
#include "game/objects/RegistrationAudit.h"

#include "core/engine/ObjectLibrary.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/FunctionType.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/HierarchyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// A class of this test: one method, one list field and one event, for the
// test that the audit names what a class lacks.
class TRegistrationAuditProbe : public CHierarchyObject {
    ORVEX_CLASS(TRegistrationAuditProbe, CHierarchyObject)
public:
    void Present() {}
    std::vector<std::string> m_names;
};
ORVEX_REGISTER_CLASS(TRegistrationAuditProbe, 0) {
    b.Field("Names", &TRegistrationAuditProbe::m_names);
    b.Method("Present", &TRegistrationAuditProbe::Present);
    b.Trigger<void()>("OnPresented");
}

namespace RegistrationTableTest_ {

// Classes these tables list that are still being built: their rows are
// skipped until they land. Empty this list as they do.
const std::set<std::string> kStillToCome = {};

// --- the tables --------------------------------------------------------------------------------

using RegistrationAudit::Join;
using RegistrationAudit::SClassRow;
using RegistrationAudit::Spell;

// Classes made by creator thunks: name, base class and class flags.
// clang-format off
const SClassRow kClasses[] = {
    {"CCurrentLocationNotifier", "CButton", 0},
    {"CFlickListener", "CWidget", 0},
    {"CImageButton", "CWidget", 0},
    {"CObjectFlightAction", "CHierarchyObject", 8},
    {"CObjectHighlightSettings", "CHierarchyObject", 2},
    {"CCheatProfileFilter", "CVisibleObject", 0},
    {"CLogicObject", "CPanel", 0},
    {"CGameObject", "CLogicObject", 0},
    {"CAmbientSound", "CHierarchyObject", 0},
    {"CLocation", "CLogicObject", 0},
    {"CMechanicsSound", "CHierarchyObject", 0},
    {"CProject_MechanicsSounds", "CHierarchyObject", 2},
    {"CKeyTrigger", "CWidget", 0},
    {"CAchievement", "CHierarchyObject", 4},
    {"CActiveElementState", "CHierarchyObject", 8},
    {"CCommentPreset", "CHierarchyObject", 8},
    {"CProject_CommentPresets", "CHierarchyObject", 2},
    {"CHUD", "CPanel", 0},
    {"CMovablePanel", "CPanel", 0},
    {"CInventorySlot", "CSlotBase", 0},
    {"CSlotBase", "CMovablePanel", 0},
    {"CWaverElement", "CHierarchyObject", 8},
    {"CClipWindow", "CPanel", 0},
    {"CHighLightSpot", "CHierarchyObject", 0},
    {"CHierarchyPointer", "CHierarchyObject", 0},
    {"CEyeObject", "CPanel", 0},
    {"CGrabbedItemIcon", "CWidget", 0},
    {"CSuddenZoom", "CHierarchyObject", 0},
    {"CGameMapConnector", "CPanel", 0},
    {"CRefreshMapAction", "CActionLogic", 0},
    {"CControlMapAction", "CActionLogic", 0},
    {"CProgressControler", "CHierarchyObject", 4},
    {"CScenarioProgressControler", "CProgressControler", 0},
    {"CColorProgressControler", "CProgressControler", 0},
    {"CHierarchySwitchController", "CProgressControler", 0},
    {"CGameMapPointer", "CHierarchyObject", 0},
    {"CItemLogicSettings", "CHierarchyObject", 2},
    {"CLevelActions", "CHierarchyObject", 0},
    {"CInventoryGrabWidget", "CWidget", 0},
    {"CInvOpenBehavior", "CHierarchyObject", 4},
    {"CInvOpenBehaviorScenario", "CInvOpenBehavior", 0},
    {"CInvOpenBehaviorColor", "CInvOpenBehavior", 0},
    {"CInvOpenBehaviorMove", "CInvOpenBehavior", 0},
    {"CInvOpenBehaviorItemsBlock", "CInvOpenBehavior", 0},
    {"CInventorySlideArea", "CNoInputButton", 0},
    {"CNoInputButton", "CWidget", 0},
    // The game's classes, all with flags 0.
    {"CPassiveElement", "CGameObject", 0},
    {"CComment", "CGameObject", 0},
    {"CItem", "CGameObject", 0},
    {"CItemObject", "CGameObject", 0},
    {"CHighLight", "CLogicObject", 0},
    {"CActiveElement", "CGameObject", 0},
    {"CWaver2", "CHierarchyObject", 0},
    {"CTutorialObject", "CWidget", 0},
    {"CGestureTutorialObject", "CTutorialObject", 0},
    {"CLocationSwitcherTutorialObject", "CTutorialObject", 0},
    {"CLockMapElementsAction", "CActionLogic", 0},
    {"CMarkAsVisitedAction", "CActionLogic", 0},
};
// clang-format on

// Target classes of single reference fields. A field on a reference to
// any scene object through its interface ("IHierarchyObject") is described
// by the scene object's class, "CHierarchyObject".
// clang-format off
const char* const kReferenceTargets[] = {
    "CAchievement", "CActiveElement", "CBaseMinigame", "CBaseProgressBar", "CBaseScene2D", "CChat", "CChatState",
    "CCheckbox", "CCloth2D", "CCustomAction", "CCutsceneInvoker", "CDialog", "CDiaryButton", "CDiaryObjective",
    "CDiaryObjectiveStyle", "CDiaryPage", "CDiaryTab", "CDragWidget", "CEditBox", "CFader", "CGameMap",
    "CGameMapLocation", "CGameObject", "CGraph", "CGraphCharacter", "CGraphConnection", "CGraphNode", "CHOInstance",
    "CHOItemBase", "CHierarchyObject", "CHierarchyObject2D", "CHierarchyRoot", "CHierarchySwitcher", "CHintCompass",
    "CHoMinigameBackground", "CHoMinigameBase", "CHoMinigameConfig", "CInventoryBase", "CItem", "CItemBox",
    "CItemObject", "CKeyFloat", "CKeyVec2", "CLabel", "CLipsync", "CLocation", "CLocationSwitcher", "CPageContainer",
    "CPanel", "CParticleEffect2D", "CPhysicsObject2D", "CPopUpContent", "CPopupSwitcher", "CProgressBar",
    "CProgressControler", "CProject_CustomMap", "CProject_GameContent", "CProject_Hierarchy", "CProject_Location",
    "CProject_MusicPlaylist", "CProject_Song", "CRadioGroup", "CScenario", "CScrollBar", "CSequenceList2", "CSlider",
    "CSliderElement", "CSlotBase", "CStageMinigame", "CSuddenZoom", "CTimer", "CToggleButton", "CToolBox",
    "CTutorialObject", "CWaver", "CWideScene2D", "CWidget", "CZP3SwapObjectSlot", "CZoomContent", "CZoomScene",
    "CZoomingRectangle", "IHierarchyObject",
};
// clang-format on

// Targets whose reference fields name a base class instead: each field is
// declared by a class of a lower layer, which cannot name the target's own
// class (an action of the logic layer referring to an active element, a map
// location to a location switcher); its type record names the nearest class
// that layer knows, and the code that follows the reference tests the class
// of what it finds.
const std::set<std::string> kTargetsNamedThroughABase = {
    "CCloth2D",  "CCutsceneInvoker",  "CDiaryObjective",  "CDiaryTab",      "CGameObject", "CItemObject",
    "CLocation", "CLocationSwitcher", "CPhysicsObject2D", "CStageMinigame", "CSuddenZoom", "CTutorialObject",
    "CWaver",    "CZoomScene",
};

struct SListRow {
    const char* cls;
    const char* property;
    const char* target;
};

// Lists of references: the declaring class, the property and the target of
// its elements.
// clang-format off
const SListRow kLists[] = {
    {"CStageMinigame", "Minigames", "CBaseMinigame"},
    {"CChatState", "Options", "CChatOption"},
    {"CLockMapElementsAction", "Targets", "CHierarchyObject"},
    {"CMarkAsVisitedAction", "Targets", "CHierarchyObject"},
    {"CWaver2", "Objects List", "CHierarchyObject2D"},
    {"CPlayCursorAnimationAction", "Affected Objects", "CHierarchyObject2D"},
    {"CLampsMinigame", "temp1", "CHierarchyObject2D"},
    {"CLampsMinigame", "temp2", "CHierarchyObject2D"},
    {"CNewObjectPanel", "Uncollected", "CItem"},
    {"CItemBox", "Insertable Items", "CItem"},
    {"CInfoCorruptedProfilesDialog", "Profile Labels", "CLabel"},
    {"CProfileDialog", "Profile Labels", "CLabel"},
    {"CChatPanel", "Option Labels", "CLabel"},
    {"CMagicRitualMinigame", "Start Sequence ", "CMagicRitualMGElement"},
    {"CMagicRitualMinigame", "Current sequence", "CMagicRitualMGElement"},
    {"CMagicSquareMinigame", "Correct Line Created", "CMagicSquareCustomAction"},
    {"CMagicSquareMinigame", "Correct Line Broken", "CMagicSquareCustomAction"},
    {"CMagicSquareMinigame", "Solution Vector", "CMagicSquareMGElement"},
    {"CMagicSquareMinigame", "Elements positions", "CMagicSquareMGElement"},
    {"CDiaryMapObjective", "Hierarchies", "CProject_Hierarchy"},
    {"CZP3SwapObjectSlot", "Valid objects", "CZP3SwapObject"},
    {"CGestureTutorialObject", "Excluded Objects", "CWidget"},
    {"CTutorialObject", "Targets", "CWidget"},
    {"CGameMapLocation", "Linked Widgets", "CWidget"},
    {"CActivateAction", "Target", "CWidget"},
    {"CDeactivateAction", "Target", "CWidget"},
    {"CHideAction", "Target", "CWidget"},
    {"CShowAction", "Target", "CWidget"},
    {"CSequenceObject2", "symbols", "CWidget"},
    {"CSequenceList", "Sequence", "CWidget"},
    {"CSequenceList2", "Sequence", "CWidget"},
    {"CCollectMoneyMinigame", "Grab Closed Area", "CWidget"},
    {"CGears2Minigame", "Finish Gears", "CGear2Object"},
    {"CIntersectingCirclesMinigame", "Connected Elements", "CCirclesMinigameElement"},
    // A list of references to any scene object, described by its class.
    {"CBasicAchievement", "Objects", "CHierarchyObject"},
};
// clang-format on

// The shapes of script-callable methods: the signature text of a method M
// as written ("%s" stands for the name) and as the other spelling has it.
struct SShape {
    const char* written;
    const char* other;
    const char* result;
};
const SShape kVoid{"0.void %s()", "0.void %s()", "void"};
const SShape kBool{"0.void %s(0.bool)", "0.void %s(0.bool)", "void"};
const SShape kVec2{"0.void %s(0.vec2)", "0.void %s(0.vec2)", "void"};
const SShape kText{"0.void %s(0.string)", "0.void %s(6.string)", "void"};
const SShape kDrag{"0.void %s(16.SDragGestureEventInfo)", "0.void %s(16.SDragGestureEventInfo)", "void"};
const SShape kUseItem{"0.void %s(160.CItem)", "0.void %s(32.CItem)", "void"};
const SShape kOfferItem{"0.bool %s(160.CItem)", "0.bool %s(32.CItem)", "bool"};
// An item offered as the scene object it is: the location elements sit
// below the item's layer and take it as a scene object; the inventory binds
// "UseOnObject" of either shape.
const SShape kUseObjectItem{"0.void %s(160.CHierarchyObject)", "0.void %s(32.CHierarchyObject)", "void"};

struct SMethodRow {
    const char* cls;
    const SShape* shape;
    std::vector<const char*> names;
    uint32_t flags;
    // The class that declares the methods when it is another than cls (a
    // base, reached through the class chain).
    const char* declaredBy;
};

const std::vector<SMethodRow> kMethods = {
    {"CPanel", &kVoid, {"Play", "Stop"}, 0, nullptr},
    // A widget's "Show" and "Hide" are its visible object's.
    {"CWidget", &kVoid, {"Show", "Hide"}, 0, "CVisibleObject"},
    {"CVisibleObject", &kVoid, {"Show", "Hide"}, 0, nullptr},
    {"CEditBox", &kVoid, {"Clear"}, 0, nullptr},
    {"CBaseLabel", &kVoid, {"Clear"}, 0, nullptr},
    {"CSlider", &kDrag, {"DoDragStart", "DoDragUpdate", "DoDragEnd", "DoDragCancel"}, 0, nullptr},
    {"CToolBox",
     &kDrag,
     {"OnWidgetDragStart", "OnWidgetDragUpdate", "OnWidgetDragEnd", "OnWidgetDragCancel"},
     0,
     nullptr},
    {"CToolBox", &kVec2, {"OnWidgetClick"}, 0, nullptr},
    {"CItemBox", &kOfferItem, {"InsertItem"}, 0, nullptr},
    {"CItemBox", &kUseItem, {"UseOnObject"}, 0, nullptr},
    // The box's own description holds: "UseObject" takes no argument, and
    // "ItemFlightEnd" and "ItemReturnedToMap" are called with the item.
    {"CItemBox", &kVoid, {"UseObject"}, 0, nullptr},
    {"CItemBox", &kUseItem, {"ItemFlightEnd", "ItemReturnedToMap"}, 0, nullptr},
    {"CItemObject", &kOfferItem, {"InsertItem"}, 0, nullptr},
    {"CItemObject", &kUseItem, {"UseOnObject"}, 0, nullptr},
    // The item object's own description holds: "UseObject" takes no
    // argument, "ItemFlightEnd" takes the item.
    {"CItemObject", &kVoid, {"UseObject"}, 0, nullptr},
    {"CItemObject", &kUseItem, {"ItemFlightEnd"}, 0, nullptr},
    {"CItemObject", &kVoid, {"HideDraggedItem", "ShowDraggedItem"}, 0, nullptr},
    {"CInventorySlot", &kUseItem, {"UseOnObject"}, 0, nullptr},
    {"CInventorySlot", &kBool, {"UseObject"}, 0, nullptr},
    {"CActiveElement", &kUseObjectItem, {"UseOnObject"}, 0, nullptr},
    {"CPassiveElement", &kUseObjectItem, {"UseOnObject"}, 0, nullptr},
    {"CObjectFlightAction", &kVoid, {"Finish", "KillSelf", "Stop"}, 0, nullptr},
    {"CAchievementContainer",
     &kVoid,
     {"DebugPresentFirstAchievement", "PresentNextAchievement", "PresentNextAchievementEnd"},
     0,
     nullptr},
    {"CComment", &kText, {"SetText"}, 0, nullptr},
    {"CComment", &kVoid, {"HideComment"}, 0, nullptr},
    {"CNewObjectPanel", &kVoid, {"DropToInventory", "OnEnterItemArea", "OnLeaveItemArea"}, 0, nullptr},
    {"CHUD",
     &kVoid,
     {"Activate", "Deactivate", "EnableSkipMinigameButton", "HideBlackbars", "HideMgButtons", "OnBlackbarsHidden",
      "PlayerPushedMgGuidelines", "PlayerPushedSkipButton", "RememberSkipMinigameTime", "ShowBlackbars"},
     0,
     nullptr},
    {"CHUD", &kBool, {"SetActive"}, 0, nullptr},
    {"CItem", &kVoid, {"OnFlightEnd", "OnFlightStart", "OnReturnedToMap"}, 0, nullptr},
    {"CItemFlight", &kVoid, {"OnZoomClosed"}, 0, nullptr},
    {"CInventory", &kVoid, {"DropSelected", "OnDropAnimEnded"}, 0, nullptr},
    {"CInventoryBase",
     &kVoid,
     {"Close", "NotifyOnMouseEnter", "NotifyOnMouseLeave", "Open", "SlideBackward", "SlideForward"},
     0,
     nullptr},
    {"CInventoryBase", &kVoid, {"TimedOpen"}, 1, nullptr},
    {"CHighLight", &kVoid, {"OnAnyItemSelected"}, 0, nullptr},
    {"CTutorialObject", &kVoid, {"SkipTutorial", "TargetClicked", "SetTutorialAsNotCompulsory"}, 0, nullptr},
    {"CSuddenZoom", &kVoid, {"OnScenarioEnd"}, 0, nullptr},
    {"CGameMapLocation", &kVoid, {"OnEnterLocation", "OnLeaveLocation"}, 1, nullptr},
    {"CGameMap", &kVoid, {"RefreshMap"}, 0, nullptr},
    {"CMatchManyMinigame", &kVoid, {"PerformTransformation"}, 0, nullptr},
    {"CMMPowerExplosion", &kVoid, {"OnOpenDialog"}, 0, nullptr},
};

// The classes whose callers call methods with a bool result; every other
// class of the method table is called with no result.
const std::set<std::string> kBoolCallers = {"CItemBox", "CItemObject"};

// Events and their signatures.
enum class ESignature { Vec2, Drag, Grab, Bool };

struct SEventRow {
    const char* cls;
    ESignature signature;
    std::vector<const char*> names;
};

const std::vector<SEventRow> kEvents = {
    {"CWidget", ESignature::Vec2, {"OnClick"}},
    {"CWidget", ESignature::Drag, {"OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel"}},
    {"CWidget", ESignature::Grab, {"OnGrabStart", "OnGrabUpdate", "OnGrabEnd", "OnGrabCancel"}},
    {"CSliderElement",
     ESignature::Drag,
     {"OnSliderDragStart", "OnSliderDragUpdate", "OnSliderDragEnd", "OnSliderDragCancel"}},
    {"CToggleButton", ESignature::Bool, {"OnCheckboxToggled"}},
    {"CCheckbox", ESignature::Bool, {"OnCheckboxToggled"}},
    {"CGraphCharacter", ESignature::Bool, {"OnMoveEnded"}},
};

std::shared_ptr<CFunctionType> TypeOf(ESignature signature) {
    switch (signature) {
    case ESignature::Vec2:
        return Function<void(vec2)>::StaticFunctionType();
    case ESignature::Drag:
        return Function<void(SDragGestureEventInfo*)>::StaticFunctionType();
    case ESignature::Grab:
        return Function<void(SGrabGestureEventInfo*)>::StaticFunctionType();
    case ESignature::Bool:
        return Function<void(bool)>::StaticFunctionType();
    }
    return nullptr;
}

// --- the audit ---------------------------------------------------------------------------------

constexpr uint32_t kReferenceMode = 0x80;
constexpr uint32_t kListMode = 0x100;

class CRegistrationAudit : public RegistrationAudit::CAudit {
public:
    explicit CRegistrationAudit(std::set<std::string> toCome) : CAudit(std::move(toCome)) {}

    // Members found on a base of the class the table names them for:
    // "class.member: declaring class".
    const std::map<std::string, std::string>& Inherited() const { return m_inherited; }

    // Every target is a registered class that some reference field names.
    void CheckReferenceTargets(const char* const* targets, size_t count) {
        std::set<std::string> named;
        ForEachField([&](const CClassTypeInfo&, const CClassField& field) {
            const STypeRef& type = field.GetValueTypeRef();
            if ((type.mode & (kReferenceMode | kListMode)) == kReferenceMode)
                if (std::shared_ptr<CTypeInfo> target = type.GetType())
                    named.insert(target->GetName());
        });
        for (size_t i = 0; i < count; ++i) {
            const std::string target = targets[i] == std::string("IHierarchyObject") ? "CHierarchyObject" : targets[i];
            if (!Class(target))
                continue;
            ++m_checked;
            const bool throughBase = kTargetsNamedThroughABase.count(target) != 0;
            if (!named.count(target) && !throughBase)
                Fail(target, "(reference field)", "no reference field of any class names it");
            if (named.count(target) && throughBase)
                Fail(target, "(reference field)",
                     "now named by a field: take it off the list of targets named "
                     "through a base");
        }
    }

    void CheckLists(const SListRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const SListRow& row = rows[i];
            std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
            if (!cls)
                continue;
            ++m_checked;
            std::shared_ptr<CClassField> field = FieldNamed(*cls, row.property);
            if (!field) {
                Fail(row.cls, row.property, "no such list field");
                continue;
            }
            NoteDeclaring(*cls, row.property, field->GetOwnerClass());
            const STypeRef& type = field->GetValueTypeRef();
            std::shared_ptr<CTypeInfo> target = type.GetType();
            if (type.mode != (kListMode | kReferenceMode) || !field->IsVector())
                Fail(row.cls, row.property, "not a list of references (mode " + std::to_string(type.mode) + ")");
            if (!target || target->GetName() != row.target)
                Fail(row.cls, row.property,
                     "elements refer to " + (target ? target->GetName() : std::string("nothing")) + ", not " +
                         row.target);
        }
    }

    void CheckMethods(const std::vector<SMethodRow>& rows, const std::set<std::string>& boolCallers) {
        for (const SMethodRow& row : rows) {
            std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
            if (!cls)
                continue;
            for (const char* name : row.names) {
                ++m_checked;
                std::shared_ptr<CFunctionDef> method = cls->FindFunction(name);
                if (!method) {
                    Fail(row.cls, name, "no such method");
                    continue;
                }
                const std::shared_ptr<CClassTypeInfo> owner = method->GetOwnerClass();
                const std::string declaring = owner ? owner->GetName() : std::string("(none)");
                NoteDeclaring(*cls, name, owner);
                const std::string expectedOwner = row.declaredBy ? row.declaredBy : row.cls;
                if (declaring != expectedOwner)
                    Fail(row.cls, name, "declared by " + declaring + ", not " + expectedOwner);
                const std::string written = Spell(row.shape->written, name);
                if (method->GetSignatureText() != written)
                    Fail(row.cls, name, "signature \"" + method->GetSignatureText() + "\", not \"" + written + "\"");
                for (const char* spelling : {row.shape->written, row.shape->other}) {
                    if (FindFunctionBySignatureText(*cls, Spell(spelling, name)) != method)
                        Fail(row.cls, name, "not found by the signature \"" + Spell(spelling, name) + "\"");
                }
                if (method->GetFlags() != row.flags)
                    Fail(row.cls, name,
                         "flags " + std::to_string(method->GetFlags()) + ", not " + std::to_string(row.flags));
                std::shared_ptr<CTypeInfo> result = method->GetReturnType().GetType();
                const std::string resultName = result ? result->GetName() : std::string("(none)");
                if (resultName != row.shape->result)
                    Fail(row.cls, name, "result " + resultName + ", not " + row.shape->result);
                if (resultName == "bool" && !boolCallers.count(row.cls))
                    Fail(row.cls, name, "called with a bool result the class's callers do not have");
            }
        }
    }

    void CheckEvents(const std::vector<SEventRow>& rows) {
        for (const SEventRow& row : rows) {
            std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
            if (!cls)
                continue;
            std::shared_ptr<CFunctionType> signature = TypeOf(row.signature);
            for (const char* name : row.names) {
                ++m_checked;
                std::shared_ptr<CTriggerDef> event = cls->FindTriggerDef(name);
                if (!event) {
                    Fail(row.cls, name, "no such event");
                    continue;
                }
                NoteDeclaring(*cls, name, event->GetOwnerClass());
                if (!signature || event->GetFunctionType() != signature)
                    Fail(row.cls, name, "an event of another signature");
            }
        }
    }

    // The type record of a reference to target: mode 0x80 (0x180 for a
    // list) and the target's class.
    void CheckReferenceRecords(const char* const* targets, size_t count, bool lists) {
        std::set<std::string> named;
        const uint32_t mode = lists ? (kListMode | kReferenceMode) : kReferenceMode;
        ForEachField([&](const CClassTypeInfo&, const CClassField& field) {
            const STypeRef& type = field.GetValueTypeRef();
            if (type.mode == mode)
                if (std::shared_ptr<CTypeInfo> target = type.GetType())
                    named.insert(target->GetName());
        });
        for (size_t i = 0; i < count; ++i) {
            const std::string target = targets[i] == std::string("IHierarchyObject") ? "CHierarchyObject" : targets[i];
            ++m_checked;
            if (!named.count(target) && !kTargetsNamedThroughABase.count(target))
                Fail(target, lists ? "(list record)" : "(reference record)",
                     "no field records mode " + std::to_string(mode) + " with it");
        }
    }

    // An argument's type record: mode and type.
    void CheckArgumentRecord(const char* className, const char* method, uint32_t mode, const char* type) {
        std::shared_ptr<CClassTypeInfo> cls = Class(className);
        if (!cls)
            return;
        ++m_checked;
        std::shared_ptr<CFunctionDef> definition = cls->FindFunction(method);
        const STypeRef* argument = definition ? definition->GetArgument(0) : nullptr;
        std::shared_ptr<CTypeInfo> described = argument ? argument->GetType() : nullptr;
        if (!argument || argument->mode != mode || !described || described->GetName() != type)
            Fail(className, method, "argument record is not " + std::to_string(mode) + "." + type);
    }

    // A list of texts: mode 0x100 over the basic type "string".
    void CheckTextLists() {
        ++m_checked;
        bool found = false;
        ForEachField([&](const CClassTypeInfo& cls, const CClassField& field) {
            const STypeRef& type = field.GetValueTypeRef();
            std::shared_ptr<CTypeInfo> element = type.GetType();
            // An engine or game class (this test's own classes begin with T).
            if (cls.GetName().rfind('C', 0) == 0 && type.mode == kListMode && element && element->GetName() == "string")
                found = true;
        });
        if (!found)
            Fail("(any class)", "(list of texts)", "no list of texts is registered");
    }

private:
    static std::shared_ptr<CClassField> FieldNamed(const CClassTypeInfo& cls, const std::string& name) {
        if (std::shared_ptr<CClassField> field = cls.FindFieldByFullName(name))
            return field;
        for (const std::shared_ptr<CClassField>& field : cls.GetFields()) {
            if (field->GetName() == name)
                return field;
        }
        return nullptr;
    }

    static void ForEachField(const std::function<void(const CClassTypeInfo&, const CClassField&)>& visit) {
        for (const std::shared_ptr<CTypeInfo>& type : CRTTISystem::Get()->GetRegisteredTypes()) {
            auto cls = std::dynamic_pointer_cast<CClassTypeInfo>(type);
            if (!cls)
                continue;
            for (const std::shared_ptr<CClassField>& field : cls->GetOwnFields())
                visit(*cls, *field);
        }
    }

    void NoteDeclaring(const CClassTypeInfo& cls, const std::string& member,
                       const std::shared_ptr<CClassTypeInfo>& owner) {
        if (owner && owner.get() != &cls)
            m_inherited[cls.GetName() + "." + member] = owner->GetName();
    }

    std::map<std::string, std::string> m_inherited;
};

class RegistrationTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExternalObjectsLibrary::Initialize();
        ASSERT_TRUE(CompleteTypeRegistration());
        ASSERT_NE(CRTTISystem::Get(), nullptr);
    }
};

TEST_F(RegistrationTableTest, TheClassesAreRegisteredWithTheirBasesAndClassFlags) {
    CRegistrationAudit audit(kStillToCome);
    audit.CheckClasses(kClasses, std::size(kClasses));
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    EXPECT_EQ(audit.Checked(), static_cast<int>(std::size(kClasses)));
}

TEST_F(RegistrationTableTest, ReferenceAndListFieldsNameTheirTargets) {
    CRegistrationAudit audit(kStillToCome);
    audit.CheckReferenceTargets(kReferenceTargets, std::size(kReferenceTargets));
    audit.CheckLists(kLists, std::size(kLists));
    audit.CheckTextLists();
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    // Every list is declared by the class the table names.
    EXPECT_TRUE(audit.Inherited().empty()) << ::testing::PrintToString(audit.Inherited());
}

TEST_F(RegistrationTableTest, TypeRecordsOfReferencesItemPointersAndTexts) {
    CRegistrationAudit audit(kStillToCome);
    // clang-format off
    const char* const references[] = {"CItem", "CPanel", "CProject_Hierarchy", "CProject_MusicPlaylist", "CLabel",
                                      "CHierarchyObject", "IHierarchyObject", "CCustomAction", "CPopupSwitcher",
                                      "CItemObject", "CSlotBase", "CProject_Location", "CHierarchyRoot",
                                      "CGameMapLocation", "CLocationSwitcher", "CProgressControler", "CGameMap",
                                      "CHierarchySwitcher", "CInventoryBase"};
    // clang-format on
    audit.CheckReferenceRecords(references, std::size(references), false);
    const char* const lists[] = {"CItem", "CHierarchyObject", "CHierarchyObject2D"};
    audit.CheckReferenceRecords(lists, std::size(lists), true);
    // A shared item pointer and a text as arguments, in the spelling that
    // is written (the other spelling, 32.CItem and 6.string, is accepted
    // when signature texts are looked up: see the method table).
    audit.CheckArgumentRecord("CItemBox", "InsertItem", 0xA0, "CItem");
    audit.CheckArgumentRecord("CItemObject", "UseOnObject", 0xA0, "CItem");
    audit.CheckArgumentRecord("CActiveElement", "UseOnObject", 0xA0, "CHierarchyObject");
    audit.CheckArgumentRecord("CComment", "SetText", 0, "string");
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
}

TEST_F(RegistrationTableTest, MethodsAreFoundThroughTheClassChainWithTheirSignaturesAndFlags) {
    CRegistrationAudit audit(kStillToCome);
    audit.CheckMethods(kMethods, kBoolCallers);
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    int names = 0;
    for (const SMethodRow& row : kMethods)
        names += static_cast<int>(row.names.size());
    EXPECT_EQ(audit.Checked(), names);
    // Calls by name on a widget reach the visible object's "Show" and "Hide".
    EXPECT_EQ(audit.Inherited().at("CWidget.Show"), "CVisibleObject");
    EXPECT_EQ(audit.Inherited().at("CWidget.Hide"), "CVisibleObject");
}

TEST_F(RegistrationTableTest, EventsHaveTheirSignatures) {
    CRegistrationAudit audit(kStillToCome);
    audit.CheckEvents(kEvents);
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
}

// The audit itself: a class that lacks one listed member is named with it.
TEST_F(RegistrationTableTest, AClassMissingAListedMemberIsNamedWithTheMember) {
    CRegistrationAudit audit({});
    const std::vector<SMethodRow> methods = {{"TRegistrationAuditProbe", &kVoid, {"Present", "Vanish"}, 0, nullptr}};
    audit.CheckMethods(methods, {});
    const SListRow lists[] = {{"TRegistrationAuditProbe", "Gone Targets", "CWidget"}};
    audit.CheckLists(lists, 1);
    const std::vector<SEventRow> events = {{"TRegistrationAuditProbe", ESignature::Bool, {"OnPresented"}}};
    audit.CheckEvents(events);
    const SClassRow classes[] = {{"TRegistrationAuditProbe", "CHierarchyObject", 2}, {"TNeverRegistered", "", 0}};
    audit.CheckClasses(classes, 2);
    EXPECT_EQ(audit.Problems(),
              (std::vector<std::string>{"TRegistrationAuditProbe Vanish: no such method",
                                        "TRegistrationAuditProbe Gone Targets: no such list field",
                                        "TRegistrationAuditProbe OnPresented: an event of another signature",
                                        "TRegistrationAuditProbe (class flags): registered with 0, not 2",
                                        "TNeverRegistered (class): not registered"}));

    // A class still to come is passed over, not reported.
    CRegistrationAudit waiting({"TNeverRegistered"});
    const SClassRow waited[] = {{"TNeverRegistered", "", 0}};
    waiting.CheckClasses(waited, 1);
    EXPECT_TRUE(waiting.Problems().empty());
}

// A callable whose target was deleted runs nothing: the item box's offer
// answers false once the box is gone, and the binding stays.
class DeletedTargetTest : public OrvexTest::HierarchyFixture {
protected:
    void SetUp() override {
        ExternalObjectsLibrary::Initialize();
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        m_hierarchy = NewHierarchy();
    }
};

TEST_F(DeletedTargetTest, AnOfferToADeletedBoxAnswersFalse) {
    // The box hands what it takes to the current inventory.
    ASSERT_TRUE(Make("CInventory", "Inventory"));
    auto box = Make<CItemBox>("CItemBox", "Box");
    auto key = Make<CItem>("CItem", "Key");
    ASSERT_TRUE(box && key);
    Set(box, "Insertable Items", GuidToString(key->GetId()));
    Function<bool(std::shared_ptr<CItem>)> offer = GetBoundFunction<bool(std::shared_ptr<CItem>)>(*box, "InsertItem");
    ASSERT_TRUE(offer.IsValid());
    EXPECT_TRUE(offer(SEventCallInfo{}, key)) << "the live box takes its item";

    const LORQ_GUID id = box->GetId();
    m_hierarchy->DeleteObject(box);
    box.reset();
    EXPECT_FALSE(offer.IsValid());
    EXPECT_EQ(offer.GetTargetId(), id) << "the binding stays";
    EXPECT_FALSE(offer(SEventCallInfo{}, key)) << "a deleted box takes nothing";
}

} // namespace RegistrationTableTest_
} // namespace Orvex
