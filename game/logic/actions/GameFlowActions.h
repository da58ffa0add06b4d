// Actions that steer the course of the game: starting, advancing, finishing
// and finding mini-games, resetting the hidden-object instances of a scene,
// pushing the player's progress counter, setting the difficulty, playing the
// game forward, showing or hiding a tutorial step, opening a web address
// and copying a wallpaper into the player's documents folder.
//
// Bool fields are bits of the flags word above the base's "All conditions
// must be true".
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/project/IProject.h"

#include <cstdint>
#include <string>

namespace Orvex {

// Starts "Minigame"; true once it resolves, whatever the start did.
class CStartMGAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStartMGAction, CActionLogic)
public:
    bool DoAction() override;
    reference_ptr<CHierarchyObject> m_minigame;
};

// Finds its mini-game ("Minigame", or the owner when empty) and answers
// whether there is one; the mini-game is left as it is.
class CResetMGAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CResetMGAction, CActionLogic)
public:
    bool DoAction() override;
    reference_ptr<CHierarchyObject> m_minigame;
};

// Starts the next stage of "Stage minigame"; counts in a probe exactly when
// the reference resolves.
class CStartNextMgStageAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStartNextMgStageAction, CActionLogic)
public:
    bool DoAction() override;
    bool IsAvailable() override;
    reference_ptr<CHierarchyObject> m_stageMinigame;
};

// Finishes "Target"; always true; counts in a probe exactly when the
// reference resolves.
class CFinishMinigameAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CFinishMinigameAction, CActionLogic)
public:
    bool DoAction() override;
    bool IsAvailable() override;
    reference_ptr<CHierarchyObject> m_target;
};

// Resets every hidden-object instance of the action's hierarchy; true when
// one was reset.
class CResetHoInstancesAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CResetHoInstancesAction, CActionLogic)
public:
    bool DoAction() override;
};

// Adds one to the active profile's progress counter of the current game
// content's type (in memory); false without a project or game content.
class CPushGameProgressAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPushGameProgressAction, CActionLogic)
public:
    bool DoAction() override;
};

// Stores "Difficulty" unchanged in the active profile.
class CSetDifficultyAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetDifficultyAction, CActionLogic)
public:
    bool DoAction() override;
    int32_t m_difficulty = 0;
};

// Asks the project to play the game forward until "Stop Conditions" hold.
class CFastForwardAction : public CActionLogic, public IFastForwardRequester {
    ORVEX_LOGIC_CLASS(CFastForwardAction, CActionLogic)
public:
    static constexpr uint32_t kWithResourcesBit = 0x2;

    bool DoAction() override;
    // "Stop Conditions", all of which must hold; an empty list holds.
    bool AreStopConditionsMet() override;

    bool IsWithResources() const { return (GetCustomWord() & kWithResourcesBit) != 0; }
    void SetWithResources(bool on);
};

// Shows the tutorial step "Tutorial" ("Show"), or hides it, finishing it
// when "Finish" is set. A new action starts with "Show" off.
class CHideTutorialAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CHideTutorialAction, CActionLogic)
public:
    static constexpr uint32_t kFinishBit = 0x2;
    static constexpr uint32_t kShowBit = 0x4;

    CHideTutorialAction();
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    bool DoAction() override;

    bool IsShow() const { return (GetCustomWord() & kShowBit) != 0; }
    bool IsFinish() const { return (GetCustomWord() & kFinishBit) != 0; }
    void SetShow(bool on);
    void SetFinish(bool on);

    reference_ptr<CHierarchyObject> m_tutorial;
};

// Opens "URL" (or the JSON variable it names) with the desktop's program
// for it; only web and mail addresses open. Always true; never counts in a
// probe.
class COpenURLAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(COpenURLAction, CActionLogic)
public:
    static constexpr uint32_t kInternalBrowserBit = 0x2;

    bool DoAction() override;
    bool IsAvailable() override { return false; }

    // Whether the text is an http, https or mailto address.
    static bool IsOpenableAddress(const std::string& text);

    std::string m_url;
};

// Copies the file "Wallpaper file" into the player's documents folder
// under the same name; true when the whole file was written.
class CSaveWallpaperAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSaveWallpaperAction, CActionLogic)
public:
    bool DoAction() override;
    std::string m_wallpaperFile;
};

} // namespace Orvex
