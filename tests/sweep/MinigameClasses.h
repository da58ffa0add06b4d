// The mini-game classes: the mini-games' library in its order, the classes
// registered beside it, and those of the library's list still being built.
// The library's own test and the sweep share them.
#pragma once

#include <iterator>
#include <set>
#include <string>

namespace OrvexSweep {

// The mini-games' library, in its order.
// clang-format off
inline const char* const kLibraryClasses[] = {
    "CBookCaseMinigame", "CChapelMinigame", "CLadderMinigame", "CPicrossMinigame", "CTelescopeMinigame",
    "CTableWareMinigame", "CSymbolsMinigame", "CLampsMinigame", "CLampsLantern", "CLampsTile", "CPadlockMinigame",
    "CPadlockObject", "CPadlockPiece", "CPadlockButton", "CButtonsMinigame", "CJigsawMinigame", "CTrapDoorMinigame",
    "CRingsMinigame", "CDoorLockMinigame", "CDoorPuzzleMinigame", "CMatchManyMinigame", "CReliefMinigame", "CMMTile",
    "CMMObject", "CMMShield", "CMMGem", "CMMObstacle", "CMMTexture", "CMMPowerExplosion", "CMMHOPickItem",
    "CMMExplosiveItem", "CMMHOItemGenerator", "CMMLaunchButton", "CMMShuffleButton", "CMMGhost",
    "CMMIsTileInGroupCondition", "CDigitMask", "CUntangleMinigame", "CUntangledThread", "CUntangledKnot",
    "CStarfishMinigame", "CStarfishObject", "CStarfishNotifier", "CGrogMinigame", "CGrogFocusObject",
    "CGrogLadleObject", "CCipherSlideField", "CCipherSlideField2", "CCipherRotateField", "CSequenceObject",
    "CSequenceObject2", "CSafeLock", "CNewSafeLockMinigame", "CCollectMoneyMinigame", "CVendingMachineMinigame",
    "CVendingMachineShelf", "CBasementSafeMinigame", "CPathpoint", "CGearsMinigame", "CGear", "CPicklockMinigame",
    "CCircuitMinigame", "CCircuitConnector", "CCircuitFragment", "CCipherSlideRoot", "CHOMinigame",
    "CMahjongMinigame", "CMahjongPiece", "CMahjongPieceType", "CMahjongShuffleButton", "CPipesMinigame",
    "CPipesElement", "CBatteryMinigame", "CBatteryLink", "CPortalMinigame", "CPortalPiece", "CSnowdomeMinigame",
    "CSnowdomeElement", "CSnowdomeTextureSet", "CSliderBlock", "CSliderBoard", "CSliderMinigame",
    "CInvitationMinigame", "CInvitationGear", "CInvitationPin", "CFishMinigame", "CLanternMinigame", "CLanternPart",
    "CSokobanTrap", "CSokobanPlayer", "CSokobanObject", "CSokobanBlock", "CSokobanBoard", "CSokobanMinigame",
    "CAdderElement", "CAdderConnector", "CCheckSolutionMinigame", "CSokobanCell", "CMazeMinigame", "CHarborMGShip",
    "CHarbor", "CHarborMinigame", "CMapMinigame", "CSequenceMinigame", "CSequenceList", "CMatchMinigame",
    "CRiddleMinigame", "CRiddleLetter", "CMemoMinigame", "CMemoGem", "CMemoGateMinigame", "CAutomatMinigame",
    "CAutomatJoystick", "CFindPathMinigame", "CPositionMGCheckStateAction", "CPositionsMinigameElement",
    "CPositionsMinigame", "CDiceObject", "CDiceLink", "CDiceMinigame", "CGearGAS", "CGearButtonGAS",
    "CStoryPartGAS", "CGearsAndStoryMinigame", "CCirclesMinigameElement", "CIntersectingCirclesMinigame", "CMeter",
    "CMeterSlider", "CMeterMinigame", "CBlock", "CBlocksRotator", "CBlocksMinigame", "CRotatingIcon",
    "CRotateButton", "CRotationStopPoint", "CRotatingIconsMinigame", "CPlaceAndToggleMinigameElement",
    "CPlaceAndToggleMinigameElContainer", "CPlaceAndToggleMinigame", "CMosaicMGPiece", "CSwitchableMosaicMinigame",
    "CJumpingBlock", "CJumpingBlocksBoard", "CJumpingBlocksMinigame", "CRBObject", "CRBObstacle", "CRBBall",
    "CRBFinishPoint", "CRBMoveButton", "CRollingBallsMinigame", "CBDControllButton", "CBDBall", "CBDBlocksRow",
    "CBallDropMinigame", "CCatchPreyBlock", "CCatchPreyMinigame", "CGears2Minigame", "CStatueMinigame",
};
// clang-format on
static_assert(std::size(kLibraryClasses) == 158);

// Mini-game classes registered beside the library's list.
// clang-format off
inline const char* const kFurtherClasses[] = {
    "CSwapSimilarMinigame", "CSwapSimilarMGElement", "CSwapNeighboursMinigame", "CSwapNeighboursMGElement",
    "CCrossedWiresMinigame", "CCrossedWiresMGElement", "CCrossedWiresMGButton", "CSeparateMinigame",
    "CSeparateMGFloatingObject", "CSeparateMGGameArea", "CSeparateMGGroupingObject", "CStatueObject",
    "CStatueObjectSlot", "CWordRiddle", "CGear2Object", "CGear2Pin", "CMapMGDestination",
};
// clang-format on

// Classes of the library's list that are still being built: their rows are
// skipped until they land. Empty this list as they do.
inline const std::set<std::string> kStillToCome = {};

// Joins the two name arrays into one set and then takes out the names still pending, so the result
// is what the registry is expected to hold now. With 158 library names, 17 further ones and an
// empty pending set, the result has at most 175 entries. The set is built afresh on each call and
// returned by value, so a caller may add to its copy, as the field sweep does when it adds target
// names.
inline std::set<std::string> MinigameClasses() {
    // The set sorts by name, so the library's order is lost here; code that needs that order has
    // to walk kLibraryClasses itself. A name entered twice in the array would collapse to one
    // entry here, while the size assertion above would still count it twice.
    std::set<std::string> names(std::begin(kLibraryClasses), std::end(kLibraryClasses));
    // Inserting a name the set already holds changes nothing, so a class may stand in both arrays
    // without being swept twice.
    names.insert(std::begin(kFurtherClasses), std::end(kFurtherClasses));
    // The removal has to come after both insertions, or a pending class could be put back by the
    // second array. Erasing a name that is in neither array does nothing, so a misspelt pending
    // name goes unnoticed here. While kStillToCome is empty the loop does not run.
    for (const std::string& name : kStillToCome)
        names.erase(name);
    // Walking the result goes in ascending name order, CAdderConnector before CAdderElement, and
    // the order of the problems a sweep reports follows from that.
    return names;
}

} // namespace OrvexSweep
