#include "game/logic/actions/GameFlowActions.h"

#include "core/engine/IJSONManager.h"
#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/OsLayer.h"
#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/logic/GameQueries.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/ITutorialObject.h"
#include "game/project/IProfileManager.h"
#include "minigames/framework/IMinigame.h"

#include <cctype>

namespace Orvex {

namespace GameFlowActionsFile {
namespace {

const char* const kStopConditionsList = "Stop Conditions";
const char* const kWallpaperFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All "
                                     "image formats (*.dds *.jpg *.jpeg *.png)";
// The address schemes the desktop opener is handed.
const char* const kOpenableSchemes[] = {"http://", "https://", "mailto:"};

template <class I>
std::shared_ptr<I> ResolveAs(const base_reference_ptr& reference) {
    return std::dynamic_pointer_cast<I>(ResolveObject(reference));
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

} // namespace
} // namespace GameFlowActionsFile

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CStartMGAction) {
    b.Field("Minigame", &CStartMGAction::m_minigame).Desc("Select a Minigame to be started by this action.");
}

ORVEX_REGISTER_ACTION(CResetMGAction) { b.Field("Minigame", &CResetMGAction::m_minigame); }

ORVEX_REGISTER_ACTION(CStartNextMgStageAction) { b.Field("Stage minigame", &CStartNextMgStageAction::m_stageMinigame); }

ORVEX_REGISTER_ACTION(CFinishMinigameAction) { b.Field("Target", &CFinishMinigameAction::m_target); }

ORVEX_REGISTER_ACTION(CResetHoInstancesAction) {}

ORVEX_REGISTER_ACTION(CPushGameProgressAction) {}

ORVEX_REGISTER_ACTION(CSetDifficultyAction) { b.Field("Difficulty", &CSetDifficultyAction::m_difficulty); }

ORVEX_REGISTER_ACTION(CFastForwardAction) {
    b.Flag("With Resources", &CFastForwardAction::m_customWord, kWithResourcesBit)
        .Desc("When selected, the game will load resources in fast forward mode.");
    b.ConditionList("", GameFlowActionsFile::kStopConditionsList);
}

ORVEX_REGISTER_ACTION(CHideTutorialAction) {
    b.Field("Tutorial", &CHideTutorialAction::m_tutorial);
    b.Flag("Finish", &CHideTutorialAction::m_customWord, kFinishBit);
    b.Flag("Show", &CHideTutorialAction::m_customWord, kShowBit);
}

ORVEX_REGISTER_ACTION(COpenURLAction) {
    b.Field("URL", &COpenURLAction::m_url);
    b.Flag("Internal Browser", &COpenURLAction::m_customWord, kInternalBrowserBit);
}

ORVEX_REGISTER_ACTION(CSaveWallpaperAction) {
    b.Field("Wallpaper file", &CSaveWallpaperAction::m_wallpaperFile)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(GameFlowActionsFile::kWallpaperFilter);
}

// --- mini-games and hidden-object instances ------------------------------------------------------

bool CStartMGAction::DoAction() {
    std::shared_ptr<IMinigame> minigame = GameFlowActionsFile::ResolveAs<IMinigame>(m_minigame);
    if (!minigame)
        return false;
    minigame->Start();
    return true;
}

bool CResetMGAction::DoAction() { return GetMinigameTargetOrOwner(m_minigame) != nullptr; }

bool CStartNextMgStageAction::DoAction() {
    std::shared_ptr<IStageMinigame> minigame = GameFlowActionsFile::ResolveAs<IStageMinigame>(m_stageMinigame);
    return minigame && minigame->StartNextStage();
}

bool CStartNextMgStageAction::IsAvailable() {
    return GameFlowActionsFile::ResolveAs<IStageMinigame>(m_stageMinigame) != nullptr;
}

bool CFinishMinigameAction::DoAction() {
    if (std::shared_ptr<IMinigame> minigame = GameFlowActionsFile::ResolveAs<IMinigame>(m_target))
        minigame->Finish();
    return true;
}

bool CFinishMinigameAction::IsAvailable() { return GameFlowActionsFile::ResolveAs<IMinigame>(m_target) != nullptr; }

bool CResetHoInstancesAction::DoAction() { return IHOInstance::ResetAll(GetHierarchy()); }

// --- progress and difficulty -----------------------------------------------------------------

bool CPushGameProgressAction::DoAction() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    if (!project || !project->HasGameContent())
        return false;
    if (std::shared_ptr<IProfile> profile = GetActiveLogicProfile())
        profile->IncrementGameProgress(project->GetGameContentType());
    return true;
}

bool CSetDifficultyAction::DoAction() {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    if (!profile)
        return false;
    profile->SetDifficulty(m_difficulty);
    return true;
}

// --- fast-forward ------------------------------------------------------------------------------

void CFastForwardAction::SetWithResources(bool on) { SetFlagBit(m_customWord, kWithResourcesBit, on); }

bool CFastForwardAction::DoAction() {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    if (!project)
        return false;
    return project->RequestFastForward(GetSelfObject(), IsWithResources());
}

bool CFastForwardAction::AreStopConditionsMet() {
    return EvaluateConditions(GameFlowActionsFile::kStopConditionsList, true);
}

// --- tutorials ---------------------------------------------------------------------------------

CHideTutorialAction::CHideTutorialAction() { m_customWord |= kFinishBit | kShowBit; }

void CHideTutorialAction::SetShow(bool on) { SetFlagBit(m_customWord, kShowBit, on); }

void CHideTutorialAction::SetFinish(bool on) { SetFlagBit(m_customWord, kFinishBit, on); }

void CHideTutorialAction::OnCreatedInHierarchy(bool loadedFromFile) {
    CActionLogic::OnCreatedInHierarchy(loadedFromFile);
    // A new action hides; one read from a file keeps what the file says (a
    // missing "Show" is the class default, true).
    if (!loadedFromFile)
        SetShow(false);
}

bool CHideTutorialAction::DoAction() {
    std::shared_ptr<ITutorialObject> tutorial = GameFlowActionsFile::ResolveAs<ITutorialObject>(m_tutorial);
    if (!tutorial)
        return false;
    if (IsShow())
        tutorial->ShowTutorial();
    else
        tutorial->HideTutorial(IsFinish());
    return true;
}

// --- the desktop -------------------------------------------------------------------------------

bool COpenURLAction::IsOpenableAddress(const std::string& text) {
    for (const char* scheme : GameFlowActionsFile::kOpenableSchemes) {
        const size_t length = std::char_traits<char>::length(scheme);
        if (text.size() == length || !GameFlowActionsFile::StartsWithIgnoringCase(text, scheme))
            continue;
        // Control characters (line breaks among them) make no address.
        for (char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        return true;
    }
    return false;
}

bool COpenURLAction::DoAction() {
    std::string target;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IJSONManager> json = root ? root->GetJSONManager() : nullptr;
    if (!json || !json->GetValue(m_url, target) || target.empty())
        target = m_url;
    // Authored and variable texts alike reach the opener only as web or
    // mail addresses; anything else (files, other schemes) opens nothing.
    if (!target.empty() && IsOpenableAddress(target))
        OpenDocument(target, (GetCustomWord() & kInternalBrowserBit) != 0);
    return true;
}

bool CSaveWallpaperAction::DoAction() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    return files && files->CopyToDocuments(m_wallpaperFile);
}

} // namespace Orvex
