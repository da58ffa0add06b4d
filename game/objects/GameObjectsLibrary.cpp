// The game's own class set: the classes ExternalObjectsLibrary stands for.
#include "core/engine/ObjectLibrary.h"

#include "game/logic/actions/WidgetActions.h"
#include "game/objects/AmbientSound.h"
#include "game/objects/Comment.h"
#include "game/objects/CommentPreset.h"
#include "game/objects/ContentFilterWidgets.h"
#include "game/objects/CurrentLocationNotifier.h"
#include "game/objects/EyeObject.h"
#include "game/objects/ExtrasCondition.h"
#include "game/objects/GameSampleClasses.h"
#include "game/objects/GestureTutorialObject.h"
#include "game/objects/HUD.h"
#include "game/objects/LevelActions.h"
#include "game/objects/Location.h"
#include "game/objects/LocationSwitcherTutorialObject.h"
#include "game/objects/MechanicsSound.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "game/objects/Subtitle.h"
#include "game/objects/TutorialObject.h"

namespace Orvex {

// Touches the game's classes one by one so that their type information exists once this has run.
// The returned type infos are discarded, because the calls are made for their effect alone. Naming
// a class here also makes the program refer to its code, which a linker could otherwise drop from
// a static library when nothing else mentions it. A class added to this set needs its header
// included above and its own call here.
void ExternalObjectsLibrary::Initialize() {
    (void)CMyHierarchyObject::GetStaticTypeInfo();
    (void)CMyPanel::GetStaticTypeInfo();
    // The action here and the condition below are registered through EnsureRegistered instead of a
    // type info getter, so a new one should follow that form.
    CSetButtonStateAction::EnsureRegistered();
    (void)CGameContentFilter::GetStaticTypeInfo();
    (void)CExtrasWidget::GetStaticTypeInfo();
    CIsExtrasCondition::EnsureRegistered();
    (void)CLocation::GetStaticTypeInfo();
    (void)CAmbientSound::GetStaticTypeInfo();
    (void)CMechanicsSound::GetStaticTypeInfo();
    (void)CProject_MechanicsSounds::GetStaticTypeInfo();
    (void)CCurrentLocationNotifier::GetStaticTypeInfo();
    (void)CLevelActions::GetStaticTypeInfo();
    (void)CHUD::GetStaticTypeInfo();
    (void)CComment::GetStaticTypeInfo();
    (void)CCommentPreset::GetStaticTypeInfo();
    (void)CProject_CommentPresets::GetStaticTypeInfo();
    (void)CSubtitle::GetStaticTypeInfo();
    (void)CEyeObject::GetStaticTypeInfo();
    (void)CTutorialObject::GetStaticTypeInfo();
    (void)CGestureTutorialObject::GetStaticTypeInfo();
    (void)CLocationSwitcherTutorialObject::GetStaticTypeInfo();
}

} // namespace Orvex
