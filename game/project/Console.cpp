/*
 * Turns typed command lines into moves through a scene-object tree and into printed lines, and
 * mirrors both onto a fixed set of overlay items. Execute echoes a line, splits it into words and
 * hands it to a command routine, whose output all goes through AddLine into m_lines. Nothing is
 * drawn at that point: Render, called once a frame, copies the prompt and a window of m_lines into
 * the items that CreateOverlay built. The commands and Render share m_visible, m_scrollOffset and
 * m_currentObject, and as the tree is held only through weak pointers, each use locks them first
 * and copes with null.
 */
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
#include "core/rtti/Property.h"
#include "core/rtti/Values.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <string_view>

namespace Orvex {

namespace ConsoleFile {
namespace {

// The one console.
std::shared_ptr<CConsole>& Instance() {
    // Built on the first call and handed out by reference, so GetInstance fills and
    // ReleaseInstance empties the very same pointer.
    static std::shared_ptr<CConsole> console;
    return console;
}

// A word of a command line: a run of letters, digits, underscores, dots
// and hyphens ending at a word boundary.
constexpr const char* kWordPattern = "[.A-Za-z0-9_-]+\\b";

// ToText writes into an output argument; this wrapper lets PrintObject use the result inside a
// string expression.
std::string FloatText(float value) {
    std::string text;
    ValueTraits<float>::ToText(value, text);
    return text;
}

// The graphics of the object's hierarchy, off or on.
void SwitchGraphics(const std::shared_ptr<IHierarchyObject>& object, bool on) {
    // A null object, an object without a hierarchy and a hierarchy that is not a CHierarchy all
    // end as null here and leave the graphics untouched.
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

CConsole::~CConsole() { DestroyOverlay(); }

// Works on a local list of the items, so null entries from a partly built overlay are simply
// passed over. The members are emptied at the end, which makes a second call, such as the one from
// the destructor after an explicit call, find nothing to do.
void CConsole::DestroyOverlay() {
    std::shared_ptr<IGfxScene2D> scene = m_overlayScene.lock();
    std::vector<std::shared_ptr<IGfxObject2D>> items{m_background, m_separator, m_prompt};
    items.insert(items.end(), m_displayLines.begin(), m_displayLines.end());
    for (const std::shared_ptr<IGfxObject2D>& item : items) {
        if (!item)
            continue;
        // The scene may have gone before the console; the items are still detached then, only the
        // removal is left out.
        if (scene)
            scene->RemoveObject(item);
        item->Detach();
    }
    m_background.reset();
    m_separator.reset();
    m_prompt.reset();
    m_displayLines.clear();
    m_overlayScene.reset();
}

// The pointer is tested on every call, not just the first, so a call after ReleaseInstance makes a
// new console with no lines, history or overlay.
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
    // After the swap the shared pointer is null and held owns the console, so its destructor runs
    // at the reset unless another owner remains. With no console both sides are null and nothing
    // happens.
    held.swap(ConsoleFile::Instance());
    held.reset();
}

void CConsole::AddLine(const std::string& text, const color& lineColor, bool toHistory) {
    m_lines.push_back(ConsoleLine{text, lineColor});
    if (toHistory) {
        m_history.push_back(text);
        // One past the newest entry, so the next RecallHistory(-1) yields the line just added,
        // wherever the user had browsed to before.
        m_historyPosition = static_cast<int32_t>(m_history.size());
    }
    // The test comes first because the subtraction is unsigned and would wrap below the limit.
    // With 301 lines, 301 - 300 = 1 line goes from the front.
    if (m_lines.size() > kMaxLines)
        m_lines.erase(m_lines.begin(), m_lines.begin() + static_cast<std::ptrdiff_t>(m_lines.size() - kMaxLines));
}

// --- the browser ---------------------------------------------------------------------------------

void CConsole::Scroll(int32_t rows) {
    // Summed in 64 bits so that a large step cannot overflow before it is clamped. With 50 lines,
    // offset 45 and 10 rows, 55 becomes 50; at that offset every row is blank, since the whole
    // output has moved past the display.
    const int64_t offset = static_cast<int64_t>(m_scrollOffset) + rows;
    const int64_t last = static_cast<int64_t>(m_lines.size());
    m_scrollOffset = static_cast<int32_t>(offset < 0 ? 0 : offset > last ? last : offset);
}

// Moves one entry whatever the size of direction; zero counts as forward. With three entries and
// position 3, -1 recalls entry 2, the newest, and +1 from there reaches 3 and empties the line.
void CConsole::RecallHistory(int32_t direction) {
    const int32_t size = static_cast<int32_t>(m_history.size());
    int32_t position = m_historyPosition + (direction < 0 ? -1 : 1);
    if (position < 0)
        position = 0;
    // Also catches an empty history: position is clamped to 0, which is not below size 0, so the
    // indexing further down is never reached.
    if (position >= size) {
        m_historyPosition = size;
        m_inputLine.clear();
        return;
    }
    m_historyPosition = position;
    m_inputLine = m_history[static_cast<size_t>(position)];
}

void CConsole::DeleteLastCharacter() {
    // pop_back on an empty string is undefined, so the check is required.
    if (!m_inputLine.empty())
        m_inputLine.pop_back();
}

void CConsole::SetHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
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

// Returns a reference, so the path is stored in m_pathText, which outlives the locked object.
// m_blankText serves the other case and must stay empty, as Render also uses it to blank rows.
const std::string& CConsole::GetCurrentPath() {
    std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!current)
        return m_blankText;
    m_pathText = current->GetFullName();
    return m_pathText;
}

std::string CConsole::GetPrompt() { return GetCurrentPath() + " > " + m_inputLine; }

// Adds to the counter without resetting it, so the caller starts it at zero. An object with two
// children, one of which has three of its own, gives 2 + 3 = 5.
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
    // The language is set before the dictionaries and atlases are loaded again, so both loads run
    // with the new one in place. Each service is looked up separately, and a missing one skips
    // only its own step.
    if (std::shared_ptr<IFileSystem> files = root->GetFileSystem())
        files->SetLanguage(code);
    if (std::shared_ptr<ILocaleSystem> locale = root->GetLocaleSystem())
        locale->LoadDictionaries(std::string());
    if (std::shared_ptr<ILorqAtlasManager> atlas = root->GetAtlasManager())
        atlas->Reload();
    // The cache flush has to fall between switching off and switching on, so that the hierarchy's
    // graphics are inactive while the renderer drops its resources.
    ConsoleFile::SwitchGraphics(m_currentObject.lock(), false);
    if (std::shared_ptr<IGfxRenderer> renderer = root->GetGfxRenderer())
        renderer->FlushCaches(true);
    // Asked again: the hierarchy is reached through the current object.
    ConsoleFile::SwitchGraphics(m_currentObject.lock(), true);
}

// --- display ------------------------------------------------------------------------------------

namespace ConsoleFile {
namespace {

// z stays 0; which item lies in front is set apart from this, through SetOrder.
Matrix4 TranslationTo(float x, float y) { return Matrix4().Translation(vec3{x, y, 0.0f}); }

// An image item of the display: texture, blend mode 1, colour, size, order;
// attached and hidden.
std::shared_ptr<IGfxObject2D> MakeImage(IGfxRenderer& renderer, const char* texture, const color& tint, float width,
                                        float height, uint32_t order) {
    std::shared_ptr<IGfxImage2D> image = renderer.CreateImage2D();
    // Two pointers to one object: image offers the texture and size, item the settings shared by
    // all overlay items. A failed creation gives null in both, and the callers check for the null
    // returned.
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

// The cast gives null for a missing item or one that is not text, so Render can pass m_prompt
// without checking it.
void CConsole::SetItemText(const std::shared_ptr<IGfxObject2D>& item, const std::string& text) {
    if (auto drawable = std::dynamic_pointer_cast<IGfxText2D>(item))
        drawable->SetText(text);
}

float CConsole::RowTop(int row, float lineHeight) {
    // The rows stack one line apart from the top of the screen. When the
    // font is too tall for all of them to fit above the prompt, the stack
    // moves up until its last row ends at the prompt: the newest lines stay
    // in view and the oldest rows leave the screen at the top.
    const float stacked = static_cast<float>(kDisplayLines) * lineHeight;
    // With a line height of 10 the 36 rows take 360, which fits above 370, and the shift is 0.
    // With 12 they take 432, so the shift is -62 and row 35 starts at -62 + 420 = 358 and ends
    // exactly at 370.
    const float shift = stacked > kPromptTop ? kPromptTop - stacked : 0.0f;
    return shift + static_cast<float>(row) * lineHeight;
}

bool CConsole::CreateOverlay(const std::shared_ptr<IGfxRenderer>& renderer) {
    // The scene reference doubles as the mark that an overlay exists. If that scene has expired,
    // the overlay may be built again.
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
    // The prompt and the strip behind it share this place. The strip is 14 high, so it ends at 370
    // + 14 = 384, the lower edge of the backdrop.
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
        // A row that cannot be made is left out of m_displayLines, so the list holds no nulls but
        // may be shorter than kDisplayLines. The later rows keep their own positions, since RowTop
        // gets i and not the list index.
        if (!line)
            continue;
        line->SetOrder(kTextOrder);
        line->Attach();
        line->SetColor(kEmptyRowColor);
        SetItemText(line, std::string());
        auto text = std::dynamic_pointer_cast<IGfxText2D>(line);
        // Without a text interface the height is 0, and RowTop then puts the row at the top of the
        // screen.
        const float height = text ? text->GetFontLineHeight() : 0.0f;
        const Matrix4 place = ConsoleFile::TranslationTo(0.0f, RowTop(i, height));
        line->SetTransform(&place);
        line->SetVisible(false);
        m_displayLines.push_back(line);
        scene->AddObject(line);
    }
    return true;
}

void CConsole::SetVisible(bool open) {
    m_visible = open;
    for (const std::shared_ptr<IGfxObject2D>& item : {m_prompt, m_separator, m_background}) {
        if (item)
            item->SetVisible(open);
    }
    for (const std::shared_ptr<IGfxObject2D>& line : m_displayLines)
        line->SetVisible(open);
}

void CConsole::Render() {
    // The backdrop stands for the whole overlay: without it no item is updated.
    if (!m_background)
        return;
    // Commands may change only m_visible, as "exit" does; the backdrop's state is compared with
    // the flag here, and a difference brings all items into line.
    if (m_background->GetVisible() != m_visible)
        SetVisible(m_visible);
    if (!m_visible)
        return;
    // Must come before GetPrompt, which reads the path of the current object and would show a
    // blank one if the object had expired.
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
            line->SetColor(kEmptyRowColor);
        } else {
            const ConsoleLine& output = m_lines[static_cast<size_t>(index)];
            SetItemText(line, output.text);
            line->SetColor(output.lineColor);
        }
    }
}

// --- commands --------------------------------------------------------------------------------------

std::vector<std::string> CConsole::SplitWords(const std::string& line) {
    // "cd menu.main" gives "cd" and "menu.main", as dots belong to words. "cd.." gives just "cd",
    // because no word boundary follows the trailing dots.
    ILorq* root = GetEngineInterface();
    return root ? root->FindAllMatches(ConsoleFile::kWordPattern, line) : std::vector<std::string>();
}

void CConsole::Execute(const std::string& line) {
    // The locked pointer keeps the object alive for the whole command, even when the command moves
    // m_currentObject elsewhere.
    std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!m_visible || !current)
        return;
    AddLine(line, kEchoColor, true);
    // Back to the newest lines, so the echo and the command's output are in view.
    m_scrollOffset = 0;
    const std::vector<std::string> words = SplitWords(line);
    if (words.size() == 1) {
        // Passes the whole line and not words[0], which for "cd.." would be "cd" without its dots.
        RunOneWordCommand(line, current);
        return;
    }
    // An empty line or one of punctuation alone has no words and ends here, after its echo.
    if (words.size() < 2)
        return;
    // "dump" with its selectors ("hierarchies", "objects", "actions",
    // "conditions" or a class name, and the flag "true") prints nothing.
    if (EqualsNoCase(words[0], "dump"))
        return;
    if (words.size() == 2 && EqualsNoCase(words[0], "cd")) {
        ChangeDirectory(words[1], current);
        return;
    }
    if (words.size() == 2 && EqualsNoCase(words[0], "language"))
        ChangeLanguage(words[1]);
}

// Returns true when the line names a command, even if that command found nothing to print, and
// false for an unknown word.
bool CConsole::RunOneWordCommand(const std::string& line, const std::shared_ptr<IHierarchyObject>& current) {
    if (EqualsNoCase(line, "cls")) {
        // The echo of "cls" was added before this, so it is cleared as well; the history still
        // holds it.
        ClearOutput();
    } else if (EqualsNoCase(line, "cd..")) {
        GoToParent();
    } else if (EqualsNoCase(line, "roots")) {
        std::shared_ptr<IHierarchy> hierarchy = current->GetHierarchy();
        std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
        if (root)
            AddLine(root->GetName(), kOutputColor, true);
    } else if (EqualsNoCase(line, "dir")) {
        for (int i = 0; i < current->GetChildCount(); ++i)
            if (std::shared_ptr<IHierarchyObject> child = current->GetChild(i))
                AddLine(child->GetName());
    } else if (EqualsNoCase(line, "subtree")) {
        PrintSubtree(current, 0);
    } else if (EqualsNoCase(line, "chcount")) {
        int32_t count = 0;
        CountDescendants(current, count);
        AddLine(std::to_string(count));
    } else if (EqualsNoCase(line, "print")) {
        PrintObject(current);
    } else if (EqualsNoCase(line, "exit")) {
        // Sets only the flag; the overlay items disappear at the next Render.
        m_visible = false;
    } else {
        return false;
    }
    return true;
}

// Prints an object before its children, so each name stands above its own subtree. The starting
// object has depth 0 and no indent; a grandchild has depth 2 and four blanks. In a tree of more
// than kMaxLines objects AddLine drops the first names, leaving the end of the listing.
void CConsole::PrintSubtree(const std::shared_ptr<IHierarchyObject>& object, int depth) {
    AddLine(std::string(static_cast<size_t>(depth) * 2, ' ') + object->GetName());
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
            PrintSubtree(child, depth + 1);
}

void CConsole::PrintObject(const std::shared_ptr<IHierarchyObject>& object) {
    // Reflection, scene state and widget state are reached by separate casts, and an object
    // lacking one of them loses only that part of the report.
    auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
    const std::string className = rtti ? rtti->GetTypeInfo()->GetName() : std::string();
    AddLine("Object " + object->GetFullName() + " [" + className + "] properties:");
    AddLine("Globals:");
    auto scene = std::dynamic_pointer_cast<CHierarchyObject>(object);
    // An object that is not a CHierarchyObject has no visibility to ask for and is reported as
    // visible.
    AddLine(std::string("  Visible: ") + (!scene || scene->IsVisibleInHierarchy() ? "1" : "0"));
    if (auto widget = std::dynamic_pointer_cast<CWidget>(object)) {
        AddLine(std::string("  Enabled: ") + (widget->IsEnabled() ? "1" : "0"));
        // The label is the negative of the query, so the digits are swapped: a widget that accepts
        // input prints 0.
        AddLine(std::string("  No input: ") + (widget->AcceptsInput() ? "0" : "1"));
        const vec2 position = widget->GetWorldPosition();
        AddLine("  Absolute position: " + ConsoleFile::FloatText(position.x) + ", " +
                ConsoleFile::FloatText(position.y));
    }
    AddLine("Locals:");
    if (!rtti)
        return;
    for (int i = 0; i < rtti->GetPropertyCount(); ++i) {
        std::shared_ptr<IProperty> property = rtti->GetProperty(i);
        if (!property)
            continue;
        // A fresh string for each property, so text from the previous one cannot carry over.
        std::string value;
        property->GetString(value);
        AddLine("  " + property->GetName() + ": " + value);
    }
}

// Direct children are tried first, and the first match in child order wins, even if the
// hierarchy's own search would find another object by that name. When neither search succeeds, the
// current object stays and nothing is printed.
void CConsole::ChangeDirectory(const std::string& name, const std::shared_ptr<IHierarchyObject>& current) {
    for (int i = 0; i < current->GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = current->GetChild(i);
        if (child && EqualsNoCase(child->GetName(), name)) {
            GoTo(child);
            return;
        }
    }
    std::shared_ptr<IHierarchy> hierarchy = current->GetHierarchy();
    // An object found by the hierarchy is entered only if it is a CHierarchyObject; the child
    // search above makes no such demand.
    if (std::shared_ptr<IHierarchyObject> found = hierarchy ? hierarchy->FindObject(name) : nullptr)
        if (std::dynamic_pointer_cast<CHierarchyObject>(found))
            GoTo(found);
}

} // namespace Orvex
