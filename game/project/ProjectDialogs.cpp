// CProject: dialogs over the played hierarchy, the in-game menu, the quit
// question and the options dialog.
//
// Dialogs live in the dialogs hierarchies (one per game-content type) and
// open on the current hierarchy's dialog stack. The first dialog opened in
// a game puts it in dialog mode: the cursor layer 17 shows the default
// cursor, the held item is dropped, the pointer's widget is let go, sounds
// take their dialog pause and the input filter its dialog flag; the last
// dialog closed undoes it. While an in-game menu is open in a game, the
// frame steps the scene with 0 and the open menus with the real step.
#include "game/project/Project.h"

#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/EventCallInfo.h"
#include "game/conversations/ICutsceneInvoker.h"
#include "game/hints/IDiary.h"
#include "game/inventory/IInventory.h"
#include "gui/dialogs/Dialog.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace ProjectDialogsCpp {
namespace {

// The cursor layer of dialog mode.
constexpr int32_t kDialogCursorLayer = 17;
// Engine key codes the dialogs answer, and the project's commands.
constexpr int32_t kKeyEnter = 19;
constexpr int32_t kKeyEscape = 23;
constexpr int32_t kCommandBack = 132;
constexpr int32_t kCommandMenu = 133;

// The diary on screen in the hierarchy is closed as its button closes it
// (its actions take it away), or hidden when it has no button; false when
// no diary of the hierarchy is on screen.
bool CloseShownDiary(const std::shared_ptr<CHierarchy>& hierarchy) {
    std::shared_ptr<IDiary> diary = IDiary::GetCurrent();
    auto panel = std::dynamic_pointer_cast<CWidget>(diary);
    if (!diary || !panel || !hierarchy || panel->GetHierarchy() != std::static_pointer_cast<IHierarchy>(hierarchy) ||
        !diary->IsShown())
        return false;
    if (auto button = std::dynamic_pointer_cast<IDiaryButton>(diary->GetDiaryButton()))
        button->CloseDiary();
    else
        panel->SetVisible(false);
    return true;
}

std::shared_ptr<CNewInput> Input() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

CActiveWidgetsFilter* Filter() {
    std::shared_ptr<CNewInput> input = Input();
    std::shared_ptr<CWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    return manager ? &manager->GetFilter() : nullptr;
}

std::shared_ptr<ICursor> Cursor() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetCursor() : nullptr;
}

std::shared_ptr<ISoundManager> Sound() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetSoundManager() : nullptr;
}

bool WasPressed(int32_t key) {
    std::shared_ptr<CNewInput> input = Input();
    return input && input->WasPressed(key);
}

std::shared_ptr<CClassTypeInfo> ClassNamed(const std::string& name) {
    CLorq* root = GetEngineRoot();
    return root ? root->FindClassByName(name) : nullptr;
}

bool IsOfClass(const IHierarchyObject& object, const CClassTypeInfo* cls) {
    auto rtti = dynamic_cast<const CRttiClass*>(&object);
    return rtti && cls && rtti->IsKindOf(cls);
}

} // namespace
} // namespace ProjectDialogsCpp

// --- the dialog stack's notices ------------------------------------------------------------

void CProject::OnDialogOpened(bool first) {
    namespace PD = ProjectDialogsCpp;
    RegisterSwitchers();
    if (!first)
        return;
    if (!m_currentEntry || !IsInsideGameContent(m_currentEntry)) {
        FireTrigger("OnShowDialog");
        return;
    }
    if (std::shared_ptr<ICursor> cursor = PD::Cursor())
        cursor->SetNamedCursor(PD::kDialogCursorLayer, "Default");
    FireTrigger("OnOpenDialog");
    std::shared_ptr<CNewInput> input = PD::Input();
    if (m_currentHierarchy && input)
        if (std::shared_ptr<CWidgetsInputManager> manager = input->GetWidgetsInputManager())
            manager->Reset();
    if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance())
        inventory->DropSelectedItemNow();
    if (std::shared_ptr<ISoundManager> sound = PD::Sound())
        sound->PauseAll(true);
    if (CActiveWidgetsFilter* filter = PD::Filter())
        filter->SetDialogFlag(true);
}

void CProject::OnDialogClosed(bool last) {
    namespace PD = ProjectDialogsCpp;
    if (!last)
        return;
    if (m_currentEntry && IsInsideGameContent(m_currentEntry)) {
        if (CActiveWidgetsFilter* filter = PD::Filter())
            filter->SetDialogFlag(false);
        if (std::shared_ptr<ICursor> cursor = PD::Cursor())
            cursor->SetNamedCursor(PD::kDialogCursorLayer, std::string());
        if (std::shared_ptr<ISoundManager> sound = PD::Sound())
            sound->PauseAll(false);
    }
    FireTrigger("OnHideDialog");
}

// --- finding dialogs ---------------------------------------------------------------------------

void CProject::RegisterDialogHierarchy(int32_t type, const std::shared_ptr<CHierarchy>& hierarchy) {
    if (!hierarchy)
        return;
    ScopedLock lock(m_dialogLock);
    m_dialogHierarchies.emplace(type, hierarchy);
}

std::shared_ptr<CHierarchy> CProject::GetDialogHierarchy(int32_t type) const {
    ScopedLock lock(m_dialogLock);
    auto found = m_dialogHierarchies.find(type);
    return found == m_dialogHierarchies.end() ? nullptr : found->second;
}

std::shared_ptr<IHierarchyObject> CProject::GetContentObject(const std::string& className) const {
    std::shared_ptr<CClassTypeInfo> cls = ProjectDialogsCpp::ClassNamed(className);
    const int32_t type = m_gameContent ? m_gameContent->GetContentType() : 0;
    if (!cls || type < 0)
        return nullptr;
    for (int32_t at = type; at >= 0; --at) {
        std::shared_ptr<CHierarchy> hierarchy = GetDialogHierarchy(at);
        if (!hierarchy)
            continue;
        std::vector<std::shared_ptr<IHierarchyObject>> found = hierarchy->CollectObjectsOfType(cls);
        if (!found.empty())
            return found.front();
    }
    return nullptr;
}

std::shared_ptr<CDialog> CProject::GetDialogByClass(const std::string& className) const {
    return std::dynamic_pointer_cast<CDialog>(GetContentObject(className));
}

// --- the in-game menu --------------------------------------------------------------------------

bool CProject::AllowsInGameMenu() const { return !m_currentEntry || m_currentEntry->IsInGameMenuAllowed(); }

void CProject::ShowInGameMenu(bool instant) {
    if (!m_gameContent || !m_currentHierarchy || m_currentHierarchy->GetTopDialog())
        return;
    if (!AllowsInGameMenu() || m_switchInProgress ||
        (m_currentEntry && m_currentEntry->GetTypeInfo()->GetName() == "CProject_CutScene"))
        return;
    auto menu = std::dynamic_pointer_cast<CDialog>(GetInGameMenuDialog());
    if (!menu)
        return;
    menu->ShowDialog(m_currentHierarchy, instant ? 0.0f : kDialogFade);
    menu->ConnectTrigger("OnHide", GetSelf(), "OnInGameMenuDialogHide");
    if (CActiveWidgetsFilter* filter = ProjectDialogsCpp::Filter())
        filter->AddAllowedClass("CHierarchyObject", WIDGET_CATEGORY_INGAMEDIALOG);
}

void CProject::OnInGameMenuDialogHide(const SEventCallInfo& info) {
    if (info.sender)
        info.sender->DisconnectTrigger("OnHide", GetSelf(), "OnInGameMenuDialogHide");
    if (CActiveWidgetsFilter* filter = ProjectDialogsCpp::Filter())
        filter->ClearEntry(WIDGET_CATEGORY_INGAMEDIALOG);
}

void CProject::ShowInGameMenuAfterReenter() {
    if (m_currentHierarchy) {
        m_currentHierarchy->Activate();
        m_currentHierarchy->Enter();
    }
    ShowInGameMenu(true);
}

void CProject::RefreshThroughMenu() {
    ShowInGameMenu(true);
    Update(0.0);
    Render();
    ShowInGameMenu(false);
    Update(0.0);
    SaveOnExit();
}

// --- the frame's dialog step and the commands ----------------------------------------------------

bool CProject::DialogStep(float step) {
    namespace PD = ProjectDialogsCpp;
    if (!m_currentHierarchy)
        return false;
    const bool inGame = m_currentEntry && IsInsideGameContent(m_currentEntry);
    std::vector<std::shared_ptr<CWidget>> stack;
    std::vector<std::shared_ptr<CWidget>> menus;
    m_currentHierarchy->FindInDialogStack(m_inGameMenuClassName, stack);
    // The class is looked up by name only when a menu is open: most frames
    // have none, and the lookup searches the registry by name.
    if (!stack.empty()) {
        if (const std::shared_ptr<CClassTypeInfo> menuClass = PD::ClassNamed(m_inGameMenuClassName))
            for (const std::shared_ptr<CWidget>& open : stack)
                if (PD::IsOfClass(*open, menuClass.get()))
                    menus.push_back(open);
    }

    std::shared_ptr<CWidget> dialog;
    if (menus.empty()) {
        dialog = m_currentHierarchy->GetTopDialog();
        // A dialog of a dialogs hierarchy gets no step from the scene: it
        // gets it here outside a game too.
        const bool away = dialog && dialog->GetHierarchy() != std::static_pointer_cast<IHierarchy>(m_currentHierarchy);
        if (dialog && step != 0.0f && (inGame || away))
            dialog->Update(step);
    } else {
        dialog = menus.back();
        // The menus and the dialogs opened over them (options, help,
        // questions) animate while the scene is held still.
        if (step != 0.0f && inGame)
            for (const std::shared_ptr<CWidget>& open : stack)
                open->Update(step);
    }
    if (auto keyed = std::dynamic_pointer_cast<CDialog>(dialog)) {
        if (!keyed->IsFading() && keyed->CancelsOnEscape() && PD::WasPressed(PD::kKeyEscape))
            keyed->CloseDialog(true, kDialogFade);
        if (!keyed->IsFading() && keyed->AcceptsOnReturn() && PD::WasPressed(PD::kKeyEnter))
            keyed->CloseDialog(false, kDialogFade);
    } else if (!dialog && inGame && PD::WasPressed(PD::kKeyEscape)) {
        // Escape over the open diary closes the diary; the next one opens
        // the menu.
        if (!PD::CloseShownDiary(m_currentHierarchy))
            ShowInGameMenu(step == 0.0f);
    }
    return !menus.empty() && inGame;
}

void CProject::OnCommand(int32_t key) {
    namespace PD = ProjectDialogsCpp;
    if (key != PD::kCommandBack && key != PD::kCommandMenu)
        return;
    if (!m_currentHierarchy)
        return;
    if (std::shared_ptr<CWidget> top = m_currentHierarchy->GetTopDialog()) {
        auto dialog = std::dynamic_pointer_cast<CDialog>(top);
        if (key == PD::kCommandBack && dialog && dialog->CancelsOnEscape() && !dialog->IsFading())
            dialog->CloseDialog(true, kDialogFade);
        return;
    }
    if (key == PD::kCommandBack && GetCurrentKind() == KIND_CUT_SCENE) {
        std::shared_ptr<CClassTypeInfo> invokers = PD::ClassNamed("CCutsceneInvoker");
        if (!invokers)
            return;
        for (const std::shared_ptr<IHierarchyObject>& object : m_currentHierarchy->CollectObjectsOfType(invokers)) {
            auto invoker = std::dynamic_pointer_cast<ICutsceneInvoker>(object);
            if (invoker && invoker->IsPlaying()) {
                invoker->FinishAnimations();
                break;
            }
        }
        return;
    }
    if (m_gameContent) {
        if (key == PD::kCommandBack && PD::CloseShownDiary(m_currentHierarchy))
            return;
        if (key == PD::kCommandMenu || AllowsInGameMenu())
            ShowInGameMenu(false);
        return;
    }
    const char* className = key == PD::kCommandBack ? "CQuestionQuitDialog" : "COptionsDialog";
    if (std::shared_ptr<CDialog> dialog = GetDialogByClass(className))
        dialog->ShowDialog(m_currentHierarchy, kDialogFade);
}

} // namespace Orvex
