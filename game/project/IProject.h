// The running game's project as the engine root hands it out after loading
// the project file, and as the layers below the project ask it. The project
// class (CProject, the root object of the project file) implements it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CProject;
class IHierarchy;
class IHierarchyObject;

class IProject {
public:
    virtual ~IProject() = default;

    // The flag the project was loaded with (ILorq::LoadProject).
    virtual void SetLoadFlag(uint8_t flag) = 0;

    // --- what actions and conditions ask (a project without game answers
    // "nothing") ----------------------------------------------------------------------
    // Whether a game content is current, and its "Content Type" (0 the main
    // game, 1 the CE content, 2 the extras); 4 when none is current.
    virtual bool HasGameContent() const { return false; }
    virtual int32_t GetGameContentType() const { return 4; }
    // The kind of the current hierarchy entry (0 location ... 6 main menu,
    // 7 dialogs, 8 none or other).
    virtual int32_t GetCurrentHierarchyKind() const { return 8; }
    // The "Is Main Menu" flag of the entry the last completed switch entered.
    virtual bool IsOpenedFromMainMenu() const { return false; }
    // The project's "is_ce" setting.
    virtual bool IsCE() const { return false; }
    // The loaded hierarchy the project holds for a project entry; empty when
    // it holds none.
    virtual std::shared_ptr<IHierarchy> FindHierarchyOfEntry(const std::shared_ptr<IHierarchyObject>& entry) {
        return nullptr;
    }
    // Keeps the requester weakly (replacing an earlier one), remembers
    // withResources and raises the fast-forward flag; answers true.
    virtual bool RequestFastForward(const std::shared_ptr<IHierarchyObject>& requester, bool withResources) {
        return false;
    }
    virtual bool IsFastForwarding() const { return false; }
    // The player finished the current game content: its play time (and the
    // active profile's played time of its type) goes back to 0 and it saves
    // nothing more until it is unloaded. False without a current content.
    virtual bool FinishGameContent() { return false; }
    // The first object of the class (or a class derived from it) in the
    // project's dialogs hierarchies, searched from the current content's type
    // down to type 0; empty when there is none.
    virtual std::shared_ptr<IHierarchyObject> GetContentObject(const std::string& className) const { return nullptr; }
    // The object of the class "In Game Menu Class Name" names, found as
    // GetContentObject finds it; empty when there is none.
    virtual std::shared_ptr<IHierarchyObject> GetInGameMenuDialog() const { return nullptr; }

    // --- the display, as the options dialog sets it -----------------------------------
    // Full screen, and bringing the display into it (true) or a window
    // (false) where allowed: a desktop too small for a window of the game's
    // size keeps full screen.
    virtual bool IsFullscreen() const { return false; }
    virtual void ApplyFullscreen(bool fullScreen) {}
    // Aspect correction, and asking the renderer to switch it; answers
    // whether the renderer took it (the flag follows only then).
    virtual bool IsAspectCorrectionOn() const { return false; }
    virtual bool ApplyAspectCorrection(bool on) { return false; }
    // A window of the game's size fits the desktop work area.
    virtual bool IsWindowedModeAvailable() { return false; }
    // Full screen on a display whose aspect differs from the game's, so
    // that aspect correction matters.
    virtual bool NeedsLetterbox() const { return false; }

    // --- what the hierarchies tell -----------------------------------------------------
    // A dialog was pushed on a hierarchy's dialog stack (first: the stack was
    // empty before), or left it (last: the stack is empty now).
    virtual void OnDialogOpened(bool first) {}
    virtual void OnDialogClosed(bool last) {}
};

// The object that asked for a fast-forward: the project asks it once per
// step whether the run may end.
class IFastForwardRequester {
public:
    virtual ~IFastForwardRequester() = default;
    virtual bool AreStopConditionsMet() = 0;
};

// CProject is complete only in its own layer and above; the project layer
// registers how a CProject is seen as an IProject. Without that, layers
// below see no project.
using ProjectInterfaceCast = IProject* (*)(CProject& project);

inline ProjectInterfaceCast& ProjectInterfaceCastSlot() {
    static ProjectInterfaceCast cast = nullptr;
    return cast;
}

// The project as its interface, sharing its ownership; empty for an empty
// project or without the registration.
inline std::shared_ptr<IProject> AsProjectInterface(const std::shared_ptr<CProject>& project) {
    ProjectInterfaceCast cast = ProjectInterfaceCastSlot();
    IProject* answer = project && cast ? cast(*project) : nullptr;
    return answer ? std::shared_ptr<IProject>(project, answer) : nullptr;
}

} // namespace Orvex
