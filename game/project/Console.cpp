#include "game/project/Console.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/engine/TextRoutines.h"
#include "core/files/AtlasManager.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/StringUtils.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/IGfxScene.h"
#include "graphics/IGfxText2D.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/IHierarchy.h"

#include "scene/hierarchy/Matrix4.h"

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

void CConsole::Print(const std::string& text, const color& lineColor, bool toHistory) {
    m_lines.push_back(ConsoleLine{text, lineColor});
    if (toHistory) {
        m_history.push_back(text);
        m_historyPosition = static_cast<int32_t>(m_history.size());
    }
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

// --- display ------------------------------------------------------------------------------------

namespace ConsoleFile {
namespace {

Matrix4 TranslationTo(float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); }

// An image item of the display: texture, blend mode 1, colour, size, order;
// attached and hidden.
std::shared_ptr<IGfxObject2D> MakeImage(IGfxRenderer& renderer, const char* texture, const color& tint, float width,
                                        float height, uint32_t order) {
    std::shared_ptr<IGfxImage2D> image = renderer.CreateImage2D();
    auto item = std::dynamic_pointer_cast<IGfxObject2D>(image);
    if (!item)
        return nullptr;
    image->SetImage(texture);
    item->SetBlendMode(1);
    item->SetColor(tint);
    image->SetSize(width, height);
    item->SetOrder(order);
    item->Attach();
    item->SetVisible(false);
    return item;
}

} // namespace
} // namespace ConsoleFile

void CConsole::SetItemText(const std::shared_ptr<IGfxObject2D>& item, const std::string& text) {
    if (auto drawable = std::dynamic_pointer_cast<IGfxText2D>(item))
        drawable->SetText(text);
}

bool CConsole::CreateDisplay(const std::shared_ptr<IGfxRenderer>& renderer) {
    if (!renderer || m_overlayScene.lock())
        return false;
    std::shared_ptr<IGfxScene2D> scene = renderer->GetOverlayScene();
    if (!scene)
        return false;
    m_overlayScene = scene;

    m_background = ConsoleFile::MakeImage(*renderer, kBackgroundTexture, color{1.0f, 1.0f, 1.0f, 0.5f}, kDisplayWidth,
                                          kBackgroundHeight, kBackgroundOrder);
    m_separator = ConsoleFile::MakeImage(*renderer, kSeparatorTexture, color{1.0f, 1.0f, 1.0f, 0.2f}, kDisplayWidth,
                                         kSeparatorHeight, kSeparatorOrder);
    const Matrix4 promptPlace = ConsoleFile::TranslationTo(0.0f, kPromptTop);
    if (m_separator)
        m_separator->SetTransform(&promptPlace);
    m_prompt = renderer->CreateText2D();
    if (m_prompt) {
        m_prompt->SetOrder(kTextOrder);
        m_prompt->Attach();
        SetItemText(m_prompt, "root > ");
        m_prompt->SetTransform(&promptPlace);
        m_prompt->SetVisible(false);
    }
    for (const std::shared_ptr<IGfxObject2D>& item : {m_background, m_separator, m_prompt}) {
        if (item)
            scene->AddObject(item);
    }

    m_displayLines.clear();
    for (int i = 0; i < kDisplayLines; ++i) {
        std::shared_ptr<IGfxObject2D> line = renderer->CreateText2D();
        if (!line)
            continue;
        line->SetOrder(kTextOrder);
        line->Attach();
        line->SetColor(kDefaultLineColor);
        SetItemText(line, std::string());
        auto text = std::dynamic_pointer_cast<IGfxText2D>(line);
        const float height = text ? text->GetFontLineHeight() : 0.0f;
        const Matrix4 place = ConsoleFile::TranslationTo(0.0f, static_cast<float>(i) * height);
        line->SetTransform(&place);
        line->SetVisible(false);
        m_displayLines.push_back(line);
        scene->AddObject(line);
    }
    return true;
}

void CConsole::ShowDisplay(bool open) {
    m_open = open;
    for (const std::shared_ptr<IGfxObject2D>& item : {m_prompt, m_separator, m_background}) {
        if (item)
            item->SetVisible(open);
    }
    for (const std::shared_ptr<IGfxObject2D>& line : m_displayLines)
        line->SetVisible(open);
}

void CConsole::RefreshDisplay() {
    if (!m_background)
        return;
    if (m_background->GetVisible() != m_open)
        ShowDisplay(m_open);
    if (!m_open)
        return;
    EnsureCurrentObject();
    SetItemText(m_prompt, GetPrompt());
    // Display line e shows output line n - L - s + e: with no scroll the
    // newest line sits on the lowest display line.
    const int64_t count = static_cast<int64_t>(m_lines.size());
    const int64_t shown = static_cast<int64_t>(m_displayLines.size());
    for (int64_t e = 0; e < shown; ++e) {
        const std::shared_ptr<IGfxObject2D>& line = m_displayLines[static_cast<size_t>(e)];
        const int64_t index = count - shown - m_scrollOffset + e;
        if (count == 0 || index < 0 || index >= count) {
            SetItemText(line, m_blankText);
            line->SetColor(kDefaultLineColor);
        } else {
            const ConsoleLine& output = m_lines[static_cast<size_t>(index)];
            SetItemText(line, output.text);
            line->SetColor(output.lineColor);
        }
    }
}

// --- commands --------------------------------------------------------------------------------------

void CConsole::Execute(const std::string& line) {
    std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!m_open || !current)
        return;
    Print(line, kEchoColor, true);
    m_scrollOffset = 0;
    if (EqualsNoCase(line, "cls")) {
        ClearOutput();
        return;
    }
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
