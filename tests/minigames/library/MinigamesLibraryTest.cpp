// The "Minigames" object library and the registrations of the mini-game
// classes, against the tables of what each must register: every class of the
// library's set (and the mini-game classes the set does not name, the game's
// own and the feature pack's) made by name once the host has made the
// libraries; each class's base and class flags; the classes that declare no
// member of their own and the two pieces that share one registration; the
// script-callable methods of each class by name and signature kind, and the
// one method called with a bool result; a method bound through its caller to
// a telescope that is unloaded and loaded again; the one engine root behind
// the libraries' ways to it.
//
// Members are looked up through the class chain, as calls by name reach
// them; a missing class or member is reported by class and member name.
#include "game/objects/RegistrationAudit.h"

#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/FunctionDef.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TriggerDef.h"
#include "core/rtti/TypeInfo.h"
#include "game/inventory/Item.h"
#include "gui/widgets/Widget.h"
#include "minigames/locks/CipherSlideRoot.h"
#include "minigames/match/TelescopeMinigame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyFixture.h"
#include "sweep/MinigameClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

// A class of this test: one method, for the test that the audit names what
// a class lacks.
class TLibraryAuditProbe : public CHierarchyObject {
    ORVEX_CLASS(TLibraryAuditProbe, CHierarchyObject)
public:
    void Present() {}
};
ORVEX_REGISTER_CLASS(TLibraryAuditProbe, 0) { b.Method("Present", &TLibraryAuditProbe::Present); }

namespace MinigamesLibraryTest_ {

// --- the tables --------------------------------------------------------------------------------

// The library's set, in its order, and the mini-game classes it does not
// name, which register all the same.
using OrvexSweep::kFurtherClasses;
using OrvexSweep::kLibraryClasses;

// The game library's set and the feature pack's classes, which must still
// be made by name beside the mini-games.
const char* const kGameSet[] = {
    "CMyHierarchyObject",       "CMyPanel",
    "CMagicRitualMinigame",     "CMagicRitualMGElement",
    "CSwapNeighboursMinigame2", "CSwapNeighboursMGElement2",
    "CMagicSquareMGElement",    "CMagicSquareMinigame",
    "CMagicSquareCustomAction", "CZPSwapSimilarMinigame",
    "CZPSwapSimilarMGElement",  "CExtrasWidget",
    "CIsExtrasCondition",       "CZP3SwapObjectsMinigame",
    "CZP3SwapObject",           "CZP3SwapObjectSlot",
    "CSetButtonStateAction",    "CGameContentFilter",
    "CSequenceMinigame2",       "CSequenceList2",
};
// clang-format off
const char* const kFeaturePackClasses[] = {
    "CFPAdWidget", "CFPIsNewsletterSentCondition", "CFPIsRatedCondition", "CFPIsServiceLoggedInCondition",
    "CFPServiceLoginAction", "CFPServiceLogoutAction", "CFPShowMoreGamesAction",
    "CFPNotifyAboutSignificantEventAction", "CFPPostToFacebookAction", "CFPPostOnceToFacebookAction",
    "CFPShowRatePromptAction", "CFPSupportAction", "CFPDisplayNewsletterAction", "CFPRateAction",
    "CFPResetNewsletterAction", "CFPResetRateMyAppAction", "CFPTellAFriendAction", "CExampleObject", "CFPNewsletter",
    "CFPQ8UI", "CFPQ8MoreGames",
};
// clang-format on

using RegistrationAudit::Join;
using RegistrationAudit::SClassRow;
using RegistrationAudit::Spell;

// The mini-game classes with their bases and class flags (8: kept in the
// word, read by nothing; 4: left out of the property selection's class
// lists).
// clang-format off
const SClassRow kClasses[] = {
    {"CAutomatMinigame", "CBaseMinigame", 0},
    {"CBallDropMinigame", "CBaseMinigame", 0},
    {"CBasementSafeMinigame", "CBaseMinigame", 0},
    {"CBatteryMinigame", "CBaseMinigame", 0},
    {"CBlocksMinigame", "CBaseMinigame", 0},
    {"CBookCaseMinigame", "CBaseMinigame", 0},
    {"CButtonsMinigame", "CBaseMinigame", 0},
    {"CCatchPreyMinigame", "CBaseMinigame", 0},
    {"CChapelMinigame", "CBaseMinigame", 0},
    {"CCheckSolutionMinigame", "CBaseMinigame", 0},
    {"CCollectMoneyMinigame", "CBaseMinigame", 0},
    {"CCrossedWiresMinigame", "CBaseMinigame", 0},
    {"CDiceMinigame", "CBaseMinigame", 0},
    {"CDoorLockMinigame", "CBaseMinigame", 0},
    {"CDoorPuzzleMinigame", "CBaseMinigame", 0},
    {"CFindPathMinigame", "CBaseMinigame", 0},
    {"CGears2Minigame", "CBaseMinigame", 0},
    {"CGearsAndStoryMinigame", "CBaseMinigame", 0},
    {"CGearsMinigame", "CBaseMinigame", 0},
    {"CHOMinigame", "CBaseMinigame", 4},
    {"CHarborMinigame", "CBaseMinigame", 0},
    {"CIntersectingCirclesMinigame", "CBaseMinigame", 0},
    {"CJigsawMinigame", "CBaseMinigame", 0},
    {"CJumpingBlocksMinigame", "CBaseMinigame", 0},
    {"CLadderMinigame", "CBaseMinigame", 0},
    {"CMapMinigame", "CBaseMinigame", 0},
    {"CMatchMinigame", "CBaseMinigame", 0},
    {"CMemoGateMinigame", "CBaseMinigame", 0},
    {"CMemoMinigame", "CBaseMinigame", 0},
    {"CMeterMinigame", "CBaseMinigame", 0},
    {"CPadlockMinigame", "CBaseMinigame", 0},
    {"CPicklockMinigame", "CBaseMinigame", 0},
    {"CPicrossMinigame", "CBaseMinigame", 0},
    {"CPlaceAndToggleMinigame", "CBaseMinigame", 0},
    {"CPortalMinigame", "CBaseMinigame", 0},
    {"CPositionsMinigame", "CBaseMinigame", 0},
    {"CReliefMinigame", "CBaseMinigame", 0},
    {"CRiddleMinigame", "CBaseMinigame", 0},
    {"CRingsMinigame", "CBaseMinigame", 0},
    {"CRollingBallsMinigame", "CBaseMinigame", 0},
    {"CRotatingIconsMinigame", "CBaseMinigame", 0},
    {"CSeparateMinigame", "CBaseMinigame", 0},
    {"CSequenceMinigame", "CBaseMinigame", 0},
    {"CStatueMinigame", "CBaseMinigame", 0},
    {"CSwapNeighboursMinigame", "CBaseMinigame", 0},
    {"CSwapSimilarMinigame", "CBaseMinigame", 0},
    {"CSwitchableMosaicMinigame", "CBaseMinigame", 0},
    {"CSymbolsMinigame", "CBaseMinigame", 0},
    {"CTableWareMinigame", "CBaseMinigame", 0},
    {"CTelescopeMinigame", "CBaseMinigame", 0},
    {"CTrapDoorMinigame", "CBaseMinigame", 0},
    {"CUntangleMinigame", "CBaseMinigame", 0},
    {"CVendingMachineMinigame", "CBaseMinigame", 0},
    {"CBDBall", "CPanel", 0},
    {"CBDBlocksRow", "CPanel", 0},
    {"CBatteryLink", "CPanel", 0},
    {"CBlock", "CPanel", 0},
    {"CBlocksRotator", "CPanel", 0},
    {"CCatchPreyBlock", "CPanel", 0},
    {"CCirclesMinigameElement", "CPanel", 0},
    {"CCrossedWiresMGElement", "CPanel", 0},
    {"CDiceLink", "CPanel", 0},
    {"CDiceObject", "CPanel", 0},
    {"CGear", "CPanel", 0},
    {"CGear2Object", "CPanel", 0},
    {"CGear2Pin", "CPanel", 0},
    {"CGearGAS", "CPanel", 0},
    {"CHarbor", "CPanel", 0},
    {"CHarborMGShip", "CPanel", 0},
    {"CJumpingBlock", "CPanel", 0},
    {"CMemoGem", "CPanel", 0},
    {"CMeterSlider", "CPanel", 0},
    {"CMosaicMGPiece", "CPanel", 8},
    {"CPadlockObject", "CPanel", 0},
    {"CPadlockPiece", "CPanel", 0},
    {"CPathpoint", "CPanel", 0},
    {"CPlaceAndToggleMinigameElContainer", "CPanel", 0},
    {"CPlaceAndToggleMinigameElement", "CPanel", 0},
    {"CPortalPiece", "CPanel", 8},
    {"CPositionsMinigameElement", "CPanel", 0},
    {"CRBObject", "CPanel", 0},
    {"CRotatingIcon", "CPanel", 0},
    {"CSeparateMGFloatingObject", "CPanel", 0},
    {"CSeparateMGGameArea", "CPanel", 0},
    {"CSeparateMGGroupingObject", "CPanel", 0},
    {"CStatueObject", "CPanel", 0},
    {"CSwapNeighboursMGElement", "CPanel", 0},
    {"CSwapSimilarMGElement", "CPanel", 0},
    {"CUntangledThread", "CPanel", 0},
    {"CAutomatJoystick", "CWidget", 0},
    {"CDigitMask", "CWidget", 0},
    {"CJumpingBlocksBoard", "CWidget", 0},
    {"CStatueObjectSlot", "CWidget", 0},
    {"CStoryPartGAS", "CWidget", 0},
    {"CBDControllButton", "CButton", 0},
    {"CGearButtonGAS", "CButton", 0},
    {"CPadlockButton", "CButton", 0},
    {"CRotateButton", "CButton", 0},
    {"CRBBall", "CRBObject", 0},
    {"CRBFinishPoint", "CRBObject", 0},
    {"CRBMoveButton", "CRBObject", 0},
    {"CRBObstacle", "CRBObject", 0},
    {"CSequenceObject", "CGameObject", 0},
    {"CSequenceObject2", "CGameObject", 0},
    {"CVendingMachineShelf", "CGameObject", 0},
    {"CMapMGDestination", "CHierarchyObject", 0},
    {"CSequenceList", "CHierarchyObject", 8},
    {"CWordRiddle", "CHierarchyObject", 8},
    {"CPositionMGCheckStateAction", "CActionLogic", 0},
    {"CUntangledKnot", "CMinigameObject", 0},
    {"CRotationStopPoint", "CPathpoint", 0},
    {"CMeter", "CUVPanel", 0},
    {"CRiddleLetter", "CLabel", 0},
    {"CCrossedWiresMGButton", "CCheckbox", 0},
};
// clang-format on

// Classes that declare no member of their own.
const char* const kMemberless[] = {
    "CRBObstacle",     "CRotatingIconsMinigame", "CMeterMinigame",
    "CStatueMinigame", "CBlocksMinigame",        "CJumpingBlocksMinigame",
    "CDiceMinigame",   "CBatteryMinigame",       "CGearsAndStoryMinigame",
    "CLadderMinigame",
};

// Signature kinds of script-callable methods, by letter: "A" (no argument,
// the call information taken or not: both read "0.void M()"), "C" (a
// text), "D" (a vec2), "E" (a drag gesture record), "F" (a grab gesture
// record), "G" (no argument, a bool result).
struct SKind {
    char letter;
    const char* written;
    const char* other;
    const char* result;
};
const SKind kKinds[] = {
    {'A', "0.void %s()", "0.void %s()", "void"},
    // A text argument is written as a plain value, as the engine's methods
    // write it; the constant-reference spelling finds the method too.
    {'C', "0.void %s(0.string)", "0.void %s(6.string)", "void"},
    {'D', "0.void %s(0.vec2)", "0.void %s(0.vec2)", "void"},
    {'E', "0.void %s(16.SDragGestureEventInfo)", "0.void %s(16.SDragGestureEventInfo)", "void"},
    {'F', "0.void %s(16.SGrabGestureEventInfo)", "0.void %s(16.SGrabGestureEventInfo)", "void"},
    {'G', "0.bool %s()", "0.bool %s()", "bool"},
};

struct SMethodRow {
    const char* cls;
    // The kinds of the class's methods: letters of kKinds ("B", the call
    // information with no argument, reads as "A").
    const char* kinds;
    // Every method the class registers for calls by name, in order.
    std::vector<const char*> names;
};

const std::vector<SMethodRow> kMethods = {
    {"CAutomatMinigame", "AC", {"ReceiveCustomValue", "OnClawDown", "OnClawAnimEnd"}},
    {"CBallDropMinigame", "A", {"Reset"}},
    // Beside "OnOpenDialog", the life cycle that levels reach by name (a
    // board's "OnSolved" connected to its game's "Finish").
    {"CBaseMinigame", "A", {"OnOpenDialog", "Start", "Finish", "Stop", "TrySkip", "Reset", "DropHoldObject"}},
    {"CBasementSafeMinigame",
     "A",
     {"Rotate3Right", "Rotate3Left", "Rotate2Right", "Rotate2Left", "Rotate4Right", "Rotate4Left", "Rotate7Right",
      "Rotate7Left"}},
    {"CBookCaseMinigame",
     "ABE",
     {"CursorOverBlock", "CursorLeaveBlock", "BlockPressed", "BlockDragStart", "BlockDragged"}},
    {"CButtonsMinigame", "B", {"ButtonToggled"}},
    {"CCatchPreyMinigame", "A", {"OnSelectObjectScenarioEnd", "OnGameOverScenarioEnd"}},
    {"CChapelMinigame",
     "ABE",
     {"HeadInserted", "HeadPressed", "HeadGameObjectPressed", "OnMGGetExpectedGestures", "HeadDragStart",
      "HeadDragUpdate", "HeadDragEnd", "HeadDragCancel"}},
    {"CCipherRotateField", "A", {"Solve"}},
    {"CCipherSlideField", "A", {"SlideUp", "SlideDown", "Solve"}},
    {"CCipherSlideField2", "A", {"SlideOneUp", "SlideOneDown", "Solve"}},
    {"CCipherSlideRoot", "AG", {"SetCanShowHint", "CiphersHasBeenSolved", "Solve", "IsSolved"}},
    {"CCircuitMinigame", "A", {"CheckIfFinished"}},
    {"CCollectMoneyMinigame", "BF", {"JunkClicked", "JunkDragStart", "JunkDragEnd", "JunkGrabStart", "JunkGrabEnd"}},
    {"CCrossedWiresMGElement", "A", {"FadeEnd"}},
    {"CCrossedWiresMinigame", "A", {"ScenarioFinished"}},
    {"CDigitMask", "A", {"StartAnimation"}},
    {"CDoorLockMinigame", "B", {"SicklePressed", "SickleLostFocus"}},
    {"CDoorPuzzleMinigame", "A", {"HandleClicked"}},
    {"CFindPathMinigame", "BE", {"OnMapDragStart", "OnMapDragEnd", "OnMapDragUpdate", "OnMapGetExpectedGestures"}},
    {"CFishMinigame", "A", {"RotateOutmost", "RotateOuter", "RotateInner", "RotateInmost"}},
    {"CGear", "A", {"RotateLeft45", "RotateLeft90", "RotateRight90", "RotateRight45"}},
    {"CGrogLadleObject", "A", {"PutDown", "TakeUp"}},
    {"CGrogMinigame", "AB", {"OnPieceEnter", "OnMaskLeave"}},
    {"CJigsawMinigame",
     "AB",
     {"BlockPressed", "BlockClicked", "OnBlockDragEnd", "RotateBlockRight", "RotateBlockLeft", "OnMGRotationEnded"}},
    {"CMMPowerExplosion", "A", {"OnOpenDialog"}},
    {"CMagicRitualMGElement", "A", {"PlayAnimEnd"}},
    {"CMagicRitualMinigame", "A", {"OnSwapEnd"}},
    {"CMagicSquareMinigame", "A", {"PlayInsertSound"}},
    {"CMahjongMinigame", "A", {"PerformShuffle", "Squeeze"}},
    {"CMatchManyMinigame", "A", {"PerformTransformation"}},
    {"CMatchMinigame", "AB", {"ObjectSelected", "DelayedFinish"}},
    {"CMazeMinigame", "AD", {"GoButtonPressed", "BoardPressed"}},
    {"CMemoGateMinigame", "C", {"ReceiveCustomValue"}},
    {"CMemoMinigame", "AB", {"ObjectSelected", "CheckSelected", "DoCollectEffect"}},
    {"CMeterSlider", "A", {"SlideLeft", "SlideRight"}},
    {"CMultiMinigame", "B", {"MinigameFinished"}},
    {"CNewSafeLockMinigame", "A", {"Reset", "ForceSolve"}},
    {"CPadlockMinigame", "B", {"PadlockButtonPressed"}},
    {"CPathpoint", "A", {"Block", "Unblock"}},
    {"CPicklockMinigame",
     "AB",
     {"LockOrPicklockClicked", "LockWasOpened", "TakePicklockInHand", "PL1Inserted", "PL2Inserted", "PL3Inserted"}},
    {"CPicrossMinigame", "D", {"TilePressed"}},
    {"CPortalMinigame", "C", {"ReceiveCustomValue"}},
    {"CPositionsMinigame", "A", {"PerformCheck"}},
    {"CRiddleMinigame", "B", {"OnLabelClicked"}},
    {"CRingsMinigame", "AB", {"OnRingClick", "DropHoldObject"}},
    {"CRollingBallsMinigame", "A", {"ResetBoard"}},
    {"CSafeLock", "A", {"Reset"}},
    {"CSeparateMGFloatingObject", "A", {"Separated"}},
    {"CSeparateMinigame", "B", {"ScenarioFinished"}},
    {"CSequenceMinigame", "AB", {"OnClickObject", "PlayNext", "PlayReversed", "ShowSequence"}},
    {"CSequenceMinigame2", "AB", {"OnClickObject", "PlayNext", "PlayReversed", "ShowSequence"}},
    {"CSequenceObject", "AB", {"OnSymbolPressed", "SetCanShowHint", "ResetSequence"}},
    {"CSequenceObject2", "AB", {"OnSymbolPressed", "SetCanShowHint"}},
    {"CSliderBoard", "A", {"Skip", "Reset"}},
    {"CSokobanBoard", "A", {"Skip", "Reset"}},
    {"CSokobanObject", "A", {"Activate", "Deactivate"}},
    {"CSokobanTrap", "B", {"OnAttactEffectFlightEnd"}},
    {"CStageMinigame", "B", {"MinigameHasFinished"}},
    {"CStarfishNotifier", "A", {"FadeStart"}},
    {"CSwitchableMosaicMinigame", "C", {"ReceiveCustomValue"}},
    {"CSymbolsMinigame",
     "ABEF",
     {"ButtonLetterPressed", "ButtonNumberPressed", "LooseKeyPressed", "Letter3Inserted", "Letter7Inserted",
      "LeverPushed", "OnMGOGrabStart", "OnMGOGrabEnd", "OnMGOGrabCancel", "OnMGOGrabUpdate", "OnMGODragStart",
      "OnMGODragEnd", "OnMGODragUpdate", "OnMGGetExpectedGestures"}},
    {"CTableWareMinigame",
     "AB",
     {"CutleryPressed", "PlatePressed", "PlatePilePressed", "BowlPilePressed", "BowlPressed"}},
    {"CTelescopeMinigame",
     "AD",
     {"OnMovePanelTap", "SwitchToCloseView", "SwitchToMiddleView", "SwitchToFarView", "StartStopMove", "StartMove",
      "StopMove", "RemoveTelescopeBorder", "SkipToCtrlPoint1", "SkipToCtrlPoint2", "SkipToCtrlPoint3",
      "SkipToCtrlPoint4", "SkipToCtrlPoint5", "SkipToCtrlPoint6", "PauseGame", "ResumeGame", "ViewDragStart",
      "ViewDragEnd"}},
    {"CTrapDoorMinigame", "BE", {"SicklePressed", "SickleCheckFocus", "SickleLostFocus"}},
    {"CUntangleMinigame", "E", {"KnotDragStart", "KnotDragUpdate", "KnotDragEnd"}},
    {"CVendingMachineMinigame", "C", {"ReceiveCustomValue"}},
    {"CVendingMachineShelf", "C", {"ReceiveCustomValue"}},
};

// The one method whose callers give back a bool.
const char* const kBoolMethod = "CCipherSlideRoot.IsSolved";

// --- the audit ---------------------------------------------------------------------------------

// The letters of a kinds text with "B" read as "A", each once, in order.
std::string KindSet(const std::string& kinds) {
    std::set<char> letters;
    for (char letter : kinds)
        letters.insert(letter == 'B' ? 'A' : letter);
    return std::string(letters.begin(), letters.end());
}

class CLibraryAudit : public RegistrationAudit::CAudit {
public:
    // Each listed method exists, is the class's own, and has a signature of
    // one of the class's kinds; together they show every kind listed, and
    // the class registers no method beyond them.
    void CheckMethods(const std::vector<SMethodRow>& rows, const std::string& boolMethod) {
        for (const SMethodRow& row : rows) {
            std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
            if (!cls)
                continue;
            std::set<char> seen;
            for (const char* name : row.names) {
                ++m_checked;
                std::shared_ptr<CFunctionDef> method = cls->FindFunction(name);
                if (!method) {
                    Fail(row.cls, name, "no such method");
                    continue;
                }
                const std::shared_ptr<CClassTypeInfo> owner = method->GetOwnerClass();
                if (owner != cls)
                    Fail(row.cls, name, "declared by " + (owner ? owner->GetName() : std::string("(none)")));
                const SKind* kind = KindOf(*cls, *method);
                if (!kind) {
                    Fail(row.cls, name, "signature \"" + method->GetSignatureText() + "\" of no listed kind");
                    continue;
                }
                seen.insert(kind->letter);
                if (row.kinds && KindSet(row.kinds).find(kind->letter) == std::string::npos)
                    Fail(row.cls, name, std::string("of kind ") + kind->letter + ", not of " + row.kinds);
                const bool boolResult = std::string(kind->result) == "bool";
                if (boolResult != (std::string(row.cls) + "." + name == boolMethod))
                    Fail(row.cls, name, std::string("called with ") + (boolResult ? "a bool" : "no") + " result");
            }
            const std::string found(seen.begin(), seen.end());
            if (found != KindSet(row.kinds))
                Fail(row.cls, "(kinds)", "its methods are of the kinds " + found + ", not " + KindSet(row.kinds));
            for (const std::shared_ptr<CFunctionDef>& method : cls->GetFunctions()) {
                const std::string& name = method->GetName();
                if (method->GetOwnerClass() == cls &&
                    std::none_of(row.names.begin(), row.names.end(), [&](const char* n) { return name == n; }))
                    Fail(row.cls, name, "registered but not listed");
            }
        }
    }

    // The class declares no field, method or event of its own.
    void CheckMemberless(const char* const* names, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<CClassTypeInfo> cls = Class(names[i]);
            if (!cls)
                continue;
            ++m_checked;
            for (const std::shared_ptr<CClassField>& field : cls->GetOwnFields())
                Fail(names[i], field->GetName(), "a field of its own");
            for (const std::shared_ptr<CFunctionDef>& method : cls->GetFunctions())
                if (method->GetOwnerClass() == cls)
                    Fail(names[i], method->GetName(), "a method of its own");
            for (const std::shared_ptr<CTriggerDef>& trigger : cls->GetTriggers())
                if (trigger->GetOwnerClass() == cls)
                    Fail(names[i], trigger->GetName(), "an event of its own");
        }
    }

    // Two classes declare the same fields (name, group and type), methods
    // and events, in the same order.
    void CheckSameMembers(const char* first, const char* second) {
        std::shared_ptr<CClassTypeInfo> a = Class(first);
        std::shared_ptr<CClassTypeInfo> b = Class(second);
        if (!a || !b)
            return;
        ++m_checked;
        if (OwnMembers(*a) != OwnMembers(*b))
            Fail(second, "(members)", std::string("not those of ") + first);
    }

private:
    static const SKind* KindOf(const CClassTypeInfo& cls, const CFunctionDef& method) {
        for (const SKind& kind : kKinds) {
            if (method.GetSignatureText() != Spell(kind.written, method.GetName()))
                continue;
            // Found by its signature text in either spelling.
            if (FindFunctionBySignatureText(cls, Spell(kind.other, method.GetName())).get() != &method)
                return nullptr;
            std::shared_ptr<CTypeInfo> result = method.GetReturnType().GetType();
            return result && result->GetName() == kind.result ? &kind : nullptr;
        }
        return nullptr;
    }

    static std::vector<std::string> OwnMembers(const CClassTypeInfo& cls) {
        std::vector<std::string> members;
        for (const std::shared_ptr<CClassField>& field : cls.GetOwnFields()) {
            std::shared_ptr<CTypeInfo> type = field->GetValueTypeRef().GetType();
            members.push_back("field " + field->GetFullName() + " " + std::to_string(field->GetValueTypeRef().mode) +
                              "." + (type ? type->GetName() : std::string()));
        }
        for (const std::shared_ptr<CFunctionDef>& method : cls.GetFunctions())
            if (method->GetOwnerClass().get() == &cls)
                members.push_back("method " + method->GetSignatureText());
        for (const std::shared_ptr<CTriggerDef>& trigger : cls.GetTriggers())
            if (trigger->GetOwnerClass().get() == &cls)
                members.push_back("event " + trigger->GetName());
        return members;
    }
};

// The engine root of the hierarchy fixture with the three libraries the host
// makes for it.
class MinigamesLibraryTest : public OrvexTest::HierarchyFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        CreateAndRegisterObjectLibraries(&m_root);
        m_hierarchy = NewHierarchy();
        m_hierarchy->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    }
    void TearDown() override {
        UnloadHierarchies();
        m_root.ReleaseObjectLibraries();
        HierarchyFixture::TearDown();
    }
};

TEST_F(MinigamesLibraryTest, EveryClassIsMadeByNameOnceTheLibrariesAreMade) {
    ASSERT_EQ(std::size(kLibraryClasses), 158u);
    std::vector<std::string> problems;
    const auto made = [&](const char* const* names, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<IHierarchyObject> object =
                m_hierarchy->CreateNamedObject(std::string("Made") + names[i], names[i], m_hierarchy->GetRoot());
            auto reflected = std::dynamic_pointer_cast<CRttiClass>(object);
            if (!reflected || reflected->GetTypeInfo()->GetName() != names[i])
                problems.push_back(names[i]);
        }
    };
    made(kLibraryClasses, std::size(kLibraryClasses));
    made(kFurtherClasses, std::size(kFurtherClasses));
    made(kGameSet, std::size(kGameSet));
    made(kFeaturePackClasses, std::size(kFeaturePackClasses));
    EXPECT_TRUE(problems.empty()) << "not made by name:" << Join(problems);
}

// The library's initialisation only touches the descriptors: each is held
// as often afterwards as before, and the registry is the same.
TEST_F(MinigamesLibraryTest, InitialisingTheLibraryLeavesEveryDescriptorAsItWas) {
    std::vector<long> before;
    for (const char* name : kLibraryClasses)
        before.push_back(CRTTISystem::Get()->FindClass(name).use_count());
    const size_t types = CRTTISystem::Get()->GetRegisteredTypes().size();
    OrvexMinigamesObjectsLibrary::Initialize();
    for (size_t i = 0; i < std::size(kLibraryClasses); ++i)
        EXPECT_EQ(CRTTISystem::Get()->FindClass(kLibraryClasses[i]).use_count(), before[i]) << kLibraryClasses[i];
    EXPECT_EQ(CRTTISystem::Get()->GetRegisteredTypes().size(), types);
}

// The libraries' ways to the engine root and the engine's own lead to one
// root while the engine runs; once the libraries are gone theirs answer
// nothing.
TEST_F(MinigamesLibraryTest, TheWaysToTheEngineRootAreOneRoot) {
    EXPECT_EQ(GetEngineInterface(), static_cast<ILorq*>(&m_root));
    EXPECT_EQ(OrvexMinigamesObjectsLibrary::GetRoot(), GetEngineInterface());
    EXPECT_EQ(ExternalObjectsLibrary::GetRoot(), GetEngineInterface());
    m_root.ReleaseObjectLibraries();
    EXPECT_EQ(OrvexMinigamesObjectsLibrary::GetRoot(), nullptr);
    EXPECT_EQ(ExternalObjectsLibrary::GetRoot(), nullptr);
    EXPECT_EQ(GetEngineInterface(), static_cast<ILorq*>(&m_root));
}

TEST_F(MinigamesLibraryTest, TheClassesHaveTheirBasesAndClassFlags) {
    CLibraryAudit audit;
    audit.CheckClasses(kClasses, std::size(kClasses));
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    EXPECT_EQ(audit.Checked(), 114);
    // Every other class of the mini-game areas registers with 0, but the
    // Sokoban piece base, which the editor's class lists leave out as they
    // do the hidden-object mini-game base.
    const std::map<std::string, uint32_t> flagged = {{"CPortalPiece", 8}, {"CMosaicMGPiece", 8},
                                                     {"CWordRiddle", 8},  {"CSequenceList", 8},
                                                     {"CHOMinigame", 4},  {"CSokobanObject", 4}};
    const auto check = [&flagged](const char* const* names, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(names[i]);
            ASSERT_TRUE(cls) << names[i];
            const auto it = flagged.find(names[i]);
            EXPECT_EQ(cls->GetClassFlags(), it == flagged.end() ? 0u : it->second) << names[i];
        }
    };
    check(kLibraryClasses, std::size(kLibraryClasses));
    check(kFurtherClasses, std::size(kFurtherClasses));
    // The hidden-object mini-game base is made by name but left out of the
    // property selection's class lists; its two games are offered.
    EXPECT_TRUE(CRTTISystem::Get()->FindClass("CHOMinigame")->TestFlag4());
    for (const char* game : {"CMahjongMinigame", "CMatchManyMinigame"}) {
        std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(game);
        ASSERT_TRUE(cls) << game;
        EXPECT_EQ(cls->GetClassFlags(), 0u) << game;
        EXPECT_EQ(cls->GetBaseClass(), CRTTISystem::Get()->FindClass("CHOMinigame")) << game;
    }
}

TEST_F(MinigamesLibraryTest, MemberlessClassesAndTheTwoPiecesOfOneRegistration) {
    CLibraryAudit audit;
    audit.CheckMemberless(kMemberless, std::size(kMemberless));
    audit.CheckSameMembers("CPortalPiece", "CMosaicMGPiece");
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    EXPECT_EQ(audit.Checked(), 11);
    EXPECT_FALSE(CRTTISystem::Get()->FindClass("CPortalPiece")->GetOwnFields().empty());
}

TEST_F(MinigamesLibraryTest, MethodsAreTheClassesOwnWithTheirSignatureKinds) {
    CLibraryAudit audit;
    audit.CheckMethods(kMethods, kBoolMethod);
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    size_t names = 0;
    for (const SMethodRow& row : kMethods)
        names += row.names.size();
    EXPECT_EQ(audit.Checked(), static_cast<int>(names));
    EXPECT_EQ(kMethods.size(), 68u);
}

// The audit itself names the class and the member it misses.
TEST_F(MinigamesLibraryTest, AMissingMemberIsNamedWithItsClass) {
    CLibraryAudit audit;
    const std::vector<SMethodRow> methods = {{"TLibraryAuditProbe", "AD", {"Present", "Vanish"}}};
    audit.CheckMethods(methods, "");
    const SClassRow classes[] = {{"TLibraryAuditProbe", "CHierarchyObject", 8}, {"TNeverRegistered", "", 0}};
    audit.CheckClasses(classes, 2);
    const char* const memberless[] = {"TLibraryAuditProbe"};
    audit.CheckMemberless(memberless, 1);
    EXPECT_EQ(audit.Problems(), (std::vector<std::string>{
                                    "TLibraryAuditProbe Vanish: no such method",
                                    "TLibraryAuditProbe (kinds): its methods are of the kinds A, not AD",
                                    "TLibraryAuditProbe (class flags): registered with 0, not 8",
                                    "TNeverRegistered (class): not registered",
                                    "TLibraryAuditProbe Present: a method of its own",
                                }));
}

// "IsSolved" is bound to a callable with a bool result, and its answer comes
// back through the caller; a callable with no result is refused. The cipher
// root's other methods are reached through callers with no result.
TEST_F(MinigamesLibraryTest, TheCipherRootsSolvedQuestionIsCalledWithABoolResult) {
    auto cipher = std::dynamic_pointer_cast<CCipherSlideRoot>(
        m_hierarchy->CreateNamedObject("Cipher", "CCipherSlideRoot", m_hierarchy->GetRoot()));
    ASSERT_TRUE(cipher);
    Function<bool(std::shared_ptr<CItem>)> solved;
    ASSERT_TRUE(cipher->BindFunction("IsSolved", solved));
    EXPECT_TRUE(solved.IsValid());
    EXPECT_EQ(solved(SEventCallInfo{}, nullptr), cipher->IsSolved());
    Function<void()> asVoid;
    EXPECT_FALSE(cipher->BindFunction("IsSolved", asVoid));
    EXPECT_FALSE(asVoid.IsValid());
    for (const char* name : {"SetCanShowHint", "CiphersHasBeenSolved", "Solve"}) {
        Function<void()> call;
        EXPECT_TRUE(cipher->BindFunction(name, call)) << name;
    }
}

// A caller finds its target by identifier and tests its class at each use: a
// gear's turn pointed at a path point is not valid, and valid again at the
// gear.
TEST_F(MinigamesLibraryTest, ACallerPointedAtAnObjectOfAnotherClassIsNotValid) {
    std::shared_ptr<IHierarchyObject> gear = m_hierarchy->CreateNamedObject("Gear", "CGear", m_hierarchy->GetRoot());
    std::shared_ptr<IHierarchyObject> point =
        m_hierarchy->CreateNamedObject("Point", "CPathpoint", m_hierarchy->GetRoot());
    ASSERT_TRUE(gear && point);
    Function<void()> turn;
    ASSERT_TRUE(std::dynamic_pointer_cast<CRttiClass>(gear)->BindFunction("RotateLeft45", turn));
    ASSERT_TRUE(turn.IsValid());
    CallerBase* caller = turn.GetCaller(false);
    ASSERT_NE(caller, nullptr);
    caller->SetTargetId(point->GetId());
    EXPECT_FALSE(turn.IsValid());
    caller->SetTargetId(gear->GetId());
    EXPECT_TRUE(turn.IsValid());
}

// A callable bound to a telescope's skip reaches the telescope by its
// identifier: not while its hierarchy is unloaded, and again, the new
// object, once the hierarchy is loaded from its saved document.
TEST_F(MinigamesLibraryTest, ASkipBoundToAnUnloadedTelescopeReachesItAgainWhenItIsLoaded) {
    auto telescope = std::dynamic_pointer_cast<CTelescopeMinigame>(
        m_hierarchy->CreateNamedObject("Telescope", "CTelescopeMinigame", m_hierarchy->GetRoot()));
    ASSERT_TRUE(telescope);
    const auto widget = [&](const char* name, const std::shared_ptr<IHierarchyObject>& parent, vec2 at, vec2 size) {
        auto made = std::dynamic_pointer_cast<CWidget>(m_hierarchy->CreateNamedObject(name, "CWidget", parent));
        EXPECT_TRUE(made) << name;
        made->SetPosition(at);
        made->SetWidth(size.x);
        made->SetHeight(size.y);
        return made;
    };
    // The panorama's control point 3 at (200, 300) of it; the control area
    // centred on (512, 384); the close clip window covered by the panorama
    // before and after the skip.
    auto panorama = widget("Panorama", telescope, vec2{-488.0f, -216.0f}, vec2{2000.0f, 1200.0f});
    auto point = widget("Point3", panorama, vec2{200.0f, 300.0f}, vec2{40.0f, 40.0f});
    telescope->m_panoramaGroup = panorama;
    telescope->m_panoramaSize = vec2{2000.0f, 1200.0f};
    telescope->m_clipWindows[0] = widget("Clip", telescope, vec2{312.0f, 184.0f}, vec2{400.0f, 400.0f});
    telescope->m_controlArea = widget("Area", telescope, vec2{462.0f, 334.0f}, vec2{100.0f, 100.0f});
    telescope->m_controlPoints[2] = point;
    const LORQ_GUID panoramaId = panorama->GetId();

    Function<void()> skip;
    ASSERT_TRUE(telescope->BindFunction("SkipToCtrlPoint3", skip));
    EXPECT_TRUE(skip.IsValid());
    std::vector<uint8_t> saved;
    m_hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(saved));
    skip(SEventCallInfo{});
    EXPECT_EQ(panorama->GetWorldPosition(), (vec2{312.0f, 84.0f}));

    m_hierarchy->Unload();
    telescope.reset();
    panorama.reset();
    point.reset();
    EXPECT_FALSE(skip.IsValid()) << "the telescope is gone";
    EXPECT_EQ(FindObjectById(panoramaId), nullptr);

    auto loaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
    ASSERT_TRUE(loaded);
    m_hierarchies.push_back(loaded);
    loaded->LoadDocumentNode(ParseXML(std::string(saved.begin(), saved.end())), true);
    EXPECT_TRUE(skip.IsValid()) << "the same identifier names the loaded telescope";
    auto again = std::dynamic_pointer_cast<CWidget>(FindObjectById(panoramaId));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetWorldPosition(), (vec2{-488.0f, -216.0f}));
    skip(SEventCallInfo{});
    EXPECT_EQ(again->GetWorldPosition(), (vec2{312.0f, 84.0f}));
}

} // namespace MinigamesLibraryTest_
} // namespace Orvex
