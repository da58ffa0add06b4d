#include "game/project/Console.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/engine/TextRoutines.h"
#include "core/files/AtlasManager.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/StringUtils.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/IHierarchy.h"

#include <string_view>

namespace Orvex {

namespace ConsoleFile {
namespace {

// The one console.
std::shared_ptr<CConsole>& Instance() {
    static std::shared_ptr<CConsole> console;
    return console;
}

// The words of a command line, split at blanks and tabs, empty pieces
// dropped.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> pieces;
    SplitString(line, " \t", pieces, true);
    std::vector<std::string> words;
    for (std::string& piece : pieces) {
        if (!piece.empty())
            words.push_back(std::move(piece));
    }
    return words;
}

// The graphics of the object's hierarchy, off or on.
void SwitchGraphics(const std::shared_ptr<IHierarchyObject>& object, bool on) {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(object ? object->GetHierarchy() : nullptr);
    if (!hierarchy)
        return;
    if (on)
        hierarchy->Activate();
    else
        hierarchy->Deactivate();
}

} // namespace
} // namespace ConsoleFile

CConsole::CConsole() = default;

CConsole::~CConsole() = default;

std::shared_ptr<CConsole> CConsole::GetInstance() {
    std::shared_ptr<CConsole>& console = ConsoleFile::Instance();
    if (!console)
        console = std::make_shared<CConsole>();
    return console;
}

void CConsole::ReleaseInstance() {
    // The pointer is emptied before the console goes, so that nothing the
    // console's destruction reaches finds it half destroyed.
    std::shared_ptr<CConsole> held;
    held.swap(ConsoleFile::Instance());
    held.reset();
}

void CConsole::Print(const std::string& text, const color& lineColor) {
    m_lines.push_back(ConsoleLine{text, lineColor});
    if (m_lines.size() > kMaxLines)
        m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(m_lines.size() - kMaxLines));
}

// --- the browser ---------------------------------------------------------------------------------

void CConsole::SetCurrentObject(const std::shared_ptr<IHierarchy>& hierarchy) {
    m_currentHierarchy = hierarchy;
    if (hierarchy)
        m_currentObject = hierarchy->GetRoot();
}

void CConsole::EnsureCurrentObject() {
    if (m_currentObject.lock())
        return;
    std::shared_ptr<IHierarchy> hierarchy = m_currentHierarchy.lock();
    if (!hierarchy)
        return;
    if (std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot())
        m_currentObject = root;
}

void CConsole::GoToParent() {
    std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!current)
        return;
    if (std::shared_ptr<IHierarchyObject> parent = current->GetParent())
        m_currentObject = parent;
}

const std::string& CConsole::GetCurrentPath() {
    std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!current)
        return m_blankText;
    m_pathText = current->GetFullName();
    return m_pathText;
}

std::string CConsole::GetPrompt() { return GetCurrentPath() + " > " + m_inputLine; }

void CConsole::CountDescendants(const std::shared_ptr<IHierarchyObject>& object, int32_t& counter) {
    if (!object)
        return;
    counter += object->GetChildCount();
    // The count is read again after every child.
    for (int i = 0; i < object->GetChildCount(); ++i)
        CountDescendants(object->GetChild(i), counter);
}

void CConsole::ChangeLanguage(const std::string& code) {
    ILorq* root = GetEngineInterface();
    if (!root)
        return;
    if (std::shared_ptr<IFileSystem> files = root->GetFileSystem())
        files->SetLanguage(code);
    if (std::shared_ptr<ILocaleSystem> locale = root->GetLocaleSystem())
        locale->LoadDictionaries(std::string());
    if (std::shared_ptr<ILorqAtlasManager> atlas = root->GetAtlasManager())
        atlas->Reload();
    ConsoleFile::SwitchGraphics(m_currentObject.lock(), false);
    if (std::shared_ptr<IGfxRenderer> renderer = root->GetGfxRenderer())
        renderer->FlushCaches(true);
    // Asked again: the hierarchy is reached through the current object.
    ConsoleFile::SwitchGraphics(m_currentObject.lock(), true);
}

// --- frame and commands ----------------------------------------------------------------------------

void CConsole::Refresh() {
    if (!m_open)
        return;
    EnsureCurrentObject();
    m_shownPrompt = GetPrompt();
}

void CConsole::Execute(const std::string& line) {
    std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!m_open || !current)
        return;
    if (EqualsNoCase(line, "cd..")) {
        GoToParent();
        return;
    }
    if (EqualsNoCase(line, "chcount")) {
        int32_t count = 0;
        CountDescendants(current, count);
        Print(std::to_string(count));
        return;
    }
    const std::vector<std::string> words = ConsoleFile::Words(line);
    if (words.size() == 2 && EqualsNoCase(words[0], "language"))
        ChangeLanguage(words[1]);
}

} // namespace Orvex
