// The "Minigames" library's class set: every class of the mini-game areas
// that OrvexMinigamesObjectsLibrary stands for, named in the library's order.
// The classes register from their own static initialisers; naming their
// descriptors here keeps each one in every program that links the library.
#include "core/engine/ObjectLibrary.h"

// The match-three pieces' inline scenario look-ups need the scenario whole.
#include "scene/scenarios/Scenario.h"

#include "minigames/gears/BlocksMinigame.h"
#include "minigames/gears/FishMinigame.h"
#include "minigames/gears/Gears2Minigame.h"
#include "minigames/gears/GearsAndStoryMinigame.h"
#include "minigames/gears/GearsMinigame.h"
#include "minigames/gears/IntersectingCircles.h"
#include "minigames/gears/InvitationMinigame.h"
#include "minigames/gears/LanternMinigame.h"
#include "minigames/gears/RingsMinigame.h"
#include "minigames/gears/RotatingIconsMinigame.h"
#include "minigames/gears/StarfishMinigame.h"
#include "minigames/locks/AdderMinigame.h"
#include "minigames/locks/BasementSafeMinigame.h"
#include "minigames/locks/ButtonsMinigame.h"
#include "minigames/locks/CipherRotateField.h"
#include "minigames/locks/CipherSlideField.h"
#include "minigames/locks/CipherSlideField2.h"
#include "minigames/locks/CipherSlideRoot.h"
#include "minigames/locks/DigitMask.h"
#include "minigames/locks/DoorLockMinigame.h"
#include "minigames/locks/DoorPuzzleMinigame.h"
#include "minigames/locks/GrogMinigame.h"
#include "minigames/locks/MemoGateMinigame.h"
#include "minigames/locks/MemoMinigame.h"
#include "minigames/locks/MeterMinigame.h"
#include "minigames/locks/NewSafeLockMinigame.h"
#include "minigames/locks/PadlockMinigame.h"
#include "minigames/locks/PicklockMinigame.h"
#include "minigames/locks/RiddleMinigame.h"
#include "minigames/locks/SafeLock.h"
#include "minigames/locks/SequenceMinigame.h"
#include "minigames/locks/SequenceObject.h"
#include "minigames/locks/SymbolsMinigame.h"
#include "minigames/locks/TrapDoorMinigame.h"
#include "minigames/locks/VendingMachineMinigame.h"
#include "minigames/match/AutomatJoystick.h"
#include "minigames/match/AutomatMinigame.h"
#include "minigames/match/CollectMoneyMinigame.h"
#include "minigames/match/HOMinigame.h"
#include "minigames/match/MahjongMinigame.h"
#include "minigames/match/MatchManyButtons.h"
#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchManyPieces.h"
#include "minigames/match/MatchMinigame.h"
#include "minigames/match/TableWareMinigame.h"
#include "minigames/match/TelescopeMinigame.h"
#include "minigames/paths/BallDropMinigame.h"
#include "minigames/paths/BatteryMinigame.h"
#include "minigames/paths/CatchPreyMinigame.h"
#include "minigames/paths/CheckSolutionMinigame.h"
#include "minigames/paths/CircuitMinigame.h"
#include "minigames/paths/DiceMinigame.h"
#include "minigames/paths/FindPathMinigame.h"
#include "minigames/paths/HarborMinigame.h"
#include "minigames/paths/JumpingBlocksMinigame.h"
#include "minigames/paths/LadderMinigame.h"
#include "minigames/paths/MapMinigame.h"
#include "minigames/paths/MazeMinigame.h"
#include "minigames/paths/Pathpoint.h"
#include "minigames/paths/PipesMinigame.h"
#include "minigames/paths/RollingBallsMinigame.h"
#include "minigames/paths/SliderBoard.h"
#include "minigames/paths/SokobanBoard.h"
#include "minigames/paths/SokobanMinigame.h"
#include "minigames/paths/UntangleMinigame.h"
#include "minigames/tiles/BookCaseMinigame.h"
#include "minigames/tiles/ChapelMinigame.h"
#include "minigames/tiles/JigsawMinigame.h"
#include "minigames/tiles/LampsMinigame.h"
#include "minigames/tiles/PicrossMinigame.h"
#include "minigames/tiles/PlaceAndToggleMinigame.h"
#include "minigames/tiles/PortalMinigame.h"
#include "minigames/tiles/PositionsMinigame.h"
#include "minigames/tiles/ReliefMinigame.h"
#include "minigames/tiles/SnowdomeMinigame.h"
#include "minigames/tiles/StatueMinigame.h"
#include "minigames/tiles/SwitchableMosaicMinigame.h"

namespace Orvex {

// Each call's result is thrown away on purpose: what counts is the reference to the class's
// descriptor. When a linker takes code from a static library, it can leave out an object file that
// nothing refers to, and the static initialiser in it would then never run. Classes that share a
// header still need a line each, as the lamps, padlock and sokoban families show. A class added to
// these areas therefore needs its header included above and its own line here; the include alone
// creates no reference.
void OrvexMinigamesObjectsLibrary::Initialize() {
    (void)CBookCaseMinigame::GetStaticTypeInfo();
    (void)CChapelMinigame::GetStaticTypeInfo();
    (void)CLadderMinigame::GetStaticTypeInfo();
    (void)CPicrossMinigame::GetStaticTypeInfo();
    (void)CTelescopeMinigame::GetStaticTypeInfo();
    (void)CTableWareMinigame::GetStaticTypeInfo();
    (void)CSymbolsMinigame::GetStaticTypeInfo();
    (void)CLampsMinigame::GetStaticTypeInfo();
    (void)CLampsLantern::GetStaticTypeInfo();
    (void)CLampsTile::GetStaticTypeInfo();
    (void)CPadlockMinigame::GetStaticTypeInfo();
    (void)CPadlockObject::GetStaticTypeInfo();
    (void)CPadlockPiece::GetStaticTypeInfo();
    (void)CPadlockButton::GetStaticTypeInfo();
    (void)CButtonsMinigame::GetStaticTypeInfo();
    (void)CJigsawMinigame::GetStaticTypeInfo();
    (void)CTrapDoorMinigame::GetStaticTypeInfo();
    (void)CRingsMinigame::GetStaticTypeInfo();
    (void)CDoorLockMinigame::GetStaticTypeInfo();
    (void)CDoorPuzzleMinigame::GetStaticTypeInfo();
    (void)CMatchManyMinigame::GetStaticTypeInfo();
    (void)CReliefMinigame::GetStaticTypeInfo();
    (void)CMMTile::GetStaticTypeInfo();
    (void)CMMObject::GetStaticTypeInfo();
    (void)CMMShield::GetStaticTypeInfo();
    (void)CMMGem::GetStaticTypeInfo();
    (void)CMMObstacle::GetStaticTypeInfo();
    (void)CMMTexture::GetStaticTypeInfo();
    (void)CMMPowerExplosion::GetStaticTypeInfo();
    (void)CMMHOPickItem::GetStaticTypeInfo();
    (void)CMMExplosiveItem::GetStaticTypeInfo();
    (void)CMMHOItemGenerator::GetStaticTypeInfo();
    (void)CMMLaunchButton::GetStaticTypeInfo();
    (void)CMMShuffleButton::GetStaticTypeInfo();
    (void)CMMGhost::GetStaticTypeInfo();
    (void)CMMIsTileInGroupCondition::GetStaticTypeInfo();
    (void)CDigitMask::GetStaticTypeInfo();
    (void)CUntangleMinigame::GetStaticTypeInfo();
    (void)CUntangledThread::GetStaticTypeInfo();
    (void)CUntangledKnot::GetStaticTypeInfo();
    (void)CStarfishMinigame::GetStaticTypeInfo();
    (void)CStarfishObject::GetStaticTypeInfo();
    (void)CStarfishNotifier::GetStaticTypeInfo();
    (void)CGrogMinigame::GetStaticTypeInfo();
    (void)CGrogFocusObject::GetStaticTypeInfo();
    (void)CGrogLadleObject::GetStaticTypeInfo();
    (void)CCipherSlideField::GetStaticTypeInfo();
    (void)CCipherSlideField2::GetStaticTypeInfo();
    (void)CCipherRotateField::GetStaticTypeInfo();
    (void)CSequenceObject::GetStaticTypeInfo();
    (void)CSequenceObject2::GetStaticTypeInfo();
    (void)CSafeLock::GetStaticTypeInfo();
    (void)CNewSafeLockMinigame::GetStaticTypeInfo();
    (void)CCollectMoneyMinigame::GetStaticTypeInfo();
    (void)CVendingMachineMinigame::GetStaticTypeInfo();
    (void)CVendingMachineShelf::GetStaticTypeInfo();
    (void)CBasementSafeMinigame::GetStaticTypeInfo();
    (void)CPathpoint::GetStaticTypeInfo();
    (void)CGearsMinigame::GetStaticTypeInfo();
    (void)CGear::GetStaticTypeInfo();
    (void)CPicklockMinigame::GetStaticTypeInfo();
    (void)CCircuitMinigame::GetStaticTypeInfo();
    (void)CCircuitConnector::GetStaticTypeInfo();
    (void)CCircuitFragment::GetStaticTypeInfo();
    (void)CCipherSlideRoot::GetStaticTypeInfo();
    (void)CHOMinigame::GetStaticTypeInfo();
    (void)CMahjongMinigame::GetStaticTypeInfo();
    (void)CMahjongPiece::GetStaticTypeInfo();
    (void)CMahjongPieceType::GetStaticTypeInfo();
    (void)CMahjongShuffleButton::GetStaticTypeInfo();
    (void)CPipesMinigame::GetStaticTypeInfo();
    (void)CPipesElement::GetStaticTypeInfo();
    (void)CBatteryMinigame::GetStaticTypeInfo();
    (void)CBatteryLink::GetStaticTypeInfo();
    (void)CPortalMinigame::GetStaticTypeInfo();
    (void)CPortalPiece::GetStaticTypeInfo();
    (void)CSnowdomeMinigame::GetStaticTypeInfo();
    (void)CSnowdomeElement::GetStaticTypeInfo();
    (void)CSnowdomeTextureSet::GetStaticTypeInfo();
    (void)CSliderBlock::GetStaticTypeInfo();
    (void)CSliderBoard::GetStaticTypeInfo();
    (void)CSliderMinigame::GetStaticTypeInfo();
    (void)CInvitationMinigame::GetStaticTypeInfo();
    (void)CInvitationGear::GetStaticTypeInfo();
    (void)CInvitationPin::GetStaticTypeInfo();
    (void)CFishMinigame::GetStaticTypeInfo();
    (void)CLanternMinigame::GetStaticTypeInfo();
    (void)CLanternPart::GetStaticTypeInfo();
    (void)CSokobanTrap::GetStaticTypeInfo();
    (void)CSokobanPlayer::GetStaticTypeInfo();
    (void)CSokobanObject::GetStaticTypeInfo();
    (void)CSokobanBlock::GetStaticTypeInfo();
    (void)CSokobanBoard::GetStaticTypeInfo();
    (void)CSokobanMinigame::GetStaticTypeInfo();
    (void)CAdderElement::GetStaticTypeInfo();
    (void)CAdderConnector::GetStaticTypeInfo();
    (void)CCheckSolutionMinigame::GetStaticTypeInfo();
    (void)CSokobanCell::GetStaticTypeInfo();
    (void)CMazeMinigame::GetStaticTypeInfo();
    (void)CHarborMGShip::GetStaticTypeInfo();
    (void)CHarbor::GetStaticTypeInfo();
    (void)CHarborMinigame::GetStaticTypeInfo();
    (void)CMapMinigame::GetStaticTypeInfo();
    (void)CSequenceMinigame::GetStaticTypeInfo();
    (void)CSequenceList::GetStaticTypeInfo();
    (void)CMatchMinigame::GetStaticTypeInfo();
    (void)CRiddleMinigame::GetStaticTypeInfo();
    (void)CRiddleLetter::GetStaticTypeInfo();
    (void)CMemoMinigame::GetStaticTypeInfo();
    (void)CMemoGem::GetStaticTypeInfo();
    (void)CMemoGateMinigame::GetStaticTypeInfo();
    (void)CAutomatMinigame::GetStaticTypeInfo();
    (void)CAutomatJoystick::GetStaticTypeInfo();
    (void)CFindPathMinigame::GetStaticTypeInfo();
    (void)CPositionMGCheckStateAction::GetStaticTypeInfo();
    (void)CPositionsMinigameElement::GetStaticTypeInfo();
    (void)CPositionsMinigame::GetStaticTypeInfo();
    (void)CDiceObject::GetStaticTypeInfo();
    (void)CDiceLink::GetStaticTypeInfo();
    (void)CDiceMinigame::GetStaticTypeInfo();
    (void)CGearGAS::GetStaticTypeInfo();
    (void)CGearButtonGAS::GetStaticTypeInfo();
    (void)CStoryPartGAS::GetStaticTypeInfo();
    (void)CGearsAndStoryMinigame::GetStaticTypeInfo();
    (void)CCirclesMinigameElement::GetStaticTypeInfo();
    (void)CIntersectingCirclesMinigame::GetStaticTypeInfo();
    (void)CMeter::GetStaticTypeInfo();
    (void)CMeterSlider::GetStaticTypeInfo();
    (void)CMeterMinigame::GetStaticTypeInfo();
    (void)CBlock::GetStaticTypeInfo();
    (void)CBlocksRotator::GetStaticTypeInfo();
    (void)CBlocksMinigame::GetStaticTypeInfo();
    (void)CRotatingIcon::GetStaticTypeInfo();
    (void)CRotateButton::GetStaticTypeInfo();
    (void)CRotationStopPoint::GetStaticTypeInfo();
    (void)CRotatingIconsMinigame::GetStaticTypeInfo();
    (void)CPlaceAndToggleMinigameElement::GetStaticTypeInfo();
    (void)CPlaceAndToggleMinigameElContainer::GetStaticTypeInfo();
    (void)CPlaceAndToggleMinigame::GetStaticTypeInfo();
    (void)CMosaicMGPiece::GetStaticTypeInfo();
    (void)CSwitchableMosaicMinigame::GetStaticTypeInfo();
    (void)CJumpingBlock::GetStaticTypeInfo();
    (void)CJumpingBlocksBoard::GetStaticTypeInfo();
    (void)CJumpingBlocksMinigame::GetStaticTypeInfo();
    (void)CRBObject::GetStaticTypeInfo();
    (void)CRBObstacle::GetStaticTypeInfo();
    (void)CRBBall::GetStaticTypeInfo();
    (void)CRBFinishPoint::GetStaticTypeInfo();
    (void)CRBMoveButton::GetStaticTypeInfo();
    (void)CRollingBallsMinigame::GetStaticTypeInfo();
    (void)CBDControllButton::GetStaticTypeInfo();
    (void)CBDBall::GetStaticTypeInfo();
    (void)CBDBlocksRow::GetStaticTypeInfo();
    (void)CBallDropMinigame::GetStaticTypeInfo();
    (void)CCatchPreyBlock::GetStaticTypeInfo();
    (void)CCatchPreyMinigame::GetStaticTypeInfo();
    (void)CGears2Minigame::GetStaticTypeInfo();
    (void)CStatueMinigame::GetStaticTypeInfo();
}

} // namespace Orvex
