// CConsole: the developer console, one per process (GetInstance makes it on
// first use; the engine's teardown lets it go with ReleaseInstance).
//
// The console keeps a place in the scene-object tree: the hierarchy the
// project entered last and a current object inside it, both held weakly
// so that the console never keeps a hierarchy or an object alive. The
// project points it at every hierarchy it enters (SetHierarchy, which
// makes the hierarchy's root the current object); browsing commands move
// the current object; the prompt shows its full path, " > " and the line
// being typed. An expired reference counts as absent everywhere: while the
// console is visible and its hierarchy still lives, a lost current object
// falls back to the hierarchy's root (EnsureCurrentObject).
//
// Commands (Execute, only while the console is visible and has a current
// object): each line is echoed in green and kept in the history. Its words
// are the runs of letters, digits, underscores, dots and hyphens that end
// at a word boundary (trailing dots and hyphens are not part of a word). A
// line of one word is compared whole, without regard to case, with "cls"
// (clear the output), "cd.." (to the parent), "roots" (the name of the
// hierarchy's root, kept in the history), "dir" (the children's names),
// "subtree" (the names below, indented two blanks a level), "chcount"
// (the number of descendants), "print" (the object's globals and reflected
// properties) and "exit" (hide the console). Lines of more words: "dump"
// with its selectors (parsed, printing nothing), "cd <name>" (a child by
// name without regard to case, else a dotted path in the hierarchy) and
// "language <code>" (switch the game's language at run time). Printed lines
// are kept, oldest first, at most kMaxLines of them.
//
// The overlay (CreateOverlay, once, when the engine has a renderer) lives
// in the renderer's overlay scene while the console lives (DestroyOverlay
// takes it out), hidden until the console shows: a
// half-transparent black backdrop across the top of the screen, a thin
// white strip behind the prompt at y 370, the prompt, and kDisplayLines
// text rows stacked down from the top, one line height apart (moved up as
// a block when a tall font would take them past the prompt). Each
// rendered frame Render brings it up to date: the newest output lines
// (moved back by the scroll offset) sit on the lowest rows.
//
// Everything runs on the main thread.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxImage2D;
class IGfxObject2D;
class IGfxRenderer;
class IGfxScene2D;
class IGfxText2D;
class IHierarchy;
class IHierarchyObject;

// One printed line and its colour.
struct ConsoleLine {
    std::string text;
    color lineColor{1.0f, 1.0f, 1.0f, 1.0f};
};

class CConsole {
public:
    // Printed lines kept; the oldest go first.
    static constexpr size_t kMaxLines = 300;
    // The colour of printed lines, of echoed commands, and of display lines
    // without an output line.
    static constexpr color kOutputColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr color kEchoColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr color kEmptyRowColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The display.
    static constexpr int kDisplayLines = 36;
    static constexpr const char* kBackgroundTexture = "_blacktex.png";
    static constexpr const char* kSeparatorTexture = "_whitetex.png";
    static constexpr float kDisplayWidth = 1920.0f;
    static constexpr float kBackgroundHeight = 384.0f;
    static constexpr float kSeparatorHeight = 14.0f;
    static constexpr float kPromptTop = 370.0f;
    static constexpr uint32_t kBackgroundOrder = 65000;
    static constexpr uint32_t kSeparatorOrder = 65001;
    static constexpr uint32_t kTextOrder = 65002;

    CConsole();
    ~CConsole();
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // The one console, made on the first call.
    static std::shared_ptr<CConsole> GetInstance();
    // Empties the process-wide pointer first, then drops the console it
    // held (destroyed unless someone else still holds it).
    static void ReleaseInstance();

    // --- state ------------------------------------------------------------------------------
    bool IsVisible() const { return m_visible; }
    // Sets the visible flag and shows or hides every overlay item with it.
    void SetVisible(bool visible);
    // The line being typed.
    const std::string& GetText() const { return m_inputLine; }
    void SetText(const std::string& text) { m_inputLine = text; }
    const std::vector<ConsoleLine>& GetLines() const { return m_lines; }
    // Appends a line (with toHistory, the text joins the history too); past
    // kMaxLines the oldest goes.
    void AddLine(const std::string& text, const color& lineColor = kOutputColor, bool toHistory = false);
    // Removes every output line; the scroll offset, the history and the
    // display stay as they are.
    void ClearOutput() { m_lines.clear(); }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    int32_t GetHistoryPosition() const { return m_historyPosition; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(int32_t offset) { m_scrollOffset = offset; }
    // Scrolls back (positive) or forward by rows, kept between 0 and the
    // number of lines.
    void Scroll(int32_t rows);
    // The typed line becomes the previous (-1) or next (+1) line of the
    // history; past the newest the line empties.
    void RecallHistory(int32_t direction);
    // Removes the last typed character.
    void DeleteLastCharacter();

    // --- the browser -------------------------------------------------------------------------
    // The hierarchy becomes the browsed one (an empty one empties it); when
    // it lives, its root (or nothing, without a root) becomes the current
    // object. An empty hierarchy leaves the current object as it was.
    void SetHierarchy(const std::shared_ptr<IHierarchy>& hierarchy);
    // When the current object has gone and the browsed hierarchy lives
    // with a root, the root becomes the current object.
    void EnsureCurrentObject();
    // The object becomes the current object (the browsing commands that go
    // down the tree land here).
    void GoTo(const std::shared_ptr<IHierarchyObject>& object) { m_currentObject = object; }
    // The parent of a live current object becomes the current object;
    // nothing at a root or without a current object.
    void GoToParent();
    // The current object's full path (kept in the console and valid until
    // the next call), or the blank text without a current object.
    const std::string& GetCurrentPath();
    // What the prompt shows: the path, " > ", the line being typed.
    std::string GetPrompt();
    // Adds the number of the object's descendants (children, their
    // children and so on; not the object itself) to the counter.
    static void CountDescendants(const std::shared_ptr<IHierarchyObject>& object, int32_t& counter);
    // Switches the game's language, in this order: the file system's
    // language (its name map is rebuilt), the texts from the default
    // dictionaries, the texture atlases, the current object's hierarchy's
    // graphics off, the renderer's cached resources dropped, the same
    // hierarchy's graphics on again (its objects rebuild them and lay their
    // texts out anew). Without a current object the hierarchy steps are
    // passed over.
    void ChangeLanguage(const std::string& code);
    std::shared_ptr<IHierarchyObject> GetCurrentObject() const { return m_currentObject.lock(); }
    std::shared_ptr<IHierarchy> GetCurrentHierarchy() const { return m_currentHierarchy.lock(); }

    // --- display ------------------------------------------------------------------------------
    // Builds the overlay items in the renderer's overlay scene, attached
    // and hidden. False, building nothing, without a renderer or overlay
    // scene, or when the overlay exists already.
    bool CreateOverlay(const std::shared_ptr<IGfxRenderer>& renderer);
    // Takes the overlay items out of the overlay scene and detaches them
    // (their fonts and buffers go back), leaving the console without a
    // display; the console's destruction does it too, so the items never
    // outlive it in the renderer's scene.
    void DestroyOverlay();
    // The per-frame step, in every rendered frame: the items follow the
    // visible flag; while visible the current object is restored when it
    // has gone, and the prompt and the rows are set. Nothing without an
    // overlay.
    void Render();
    // The top of a display row: rows one line height apart from the top,
    // moved up as a block when they would reach past the prompt.
    static float RowTop(int row, float lineHeight);
    const std::shared_ptr<IGfxObject2D>& GetBackground() const { return m_background; }
    const std::shared_ptr<IGfxObject2D>& GetSeparator() const { return m_separator; }
    const std::shared_ptr<IGfxObject2D>& GetPromptItem() const { return m_prompt; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDisplayLines() const { return m_displayLines; }

    // --- commands --------------------------------------------------------------------------------
    // Runs one command line (see the top of this file); other lines do
    // nothing beyond the echo; every line while the console is hidden or
    // has no current object does nothing at all.
    void Execute(const std::string& line);
    // The words of a line, in order.
    static std::vector<std::string> SplitWords(const std::string& line);

private:
    static void SetItemText(const std::shared_ptr<IGfxObject2D>& item, const std::string& text);
    bool RunOneWordCommand(const std::string& line, const std::shared_ptr<IHierarchyObject>& current);
    void PrintSubtree(const std::shared_ptr<IHierarchyObject>& object, int depth);
    void PrintObject(const std::shared_ptr<IHierarchyObject>& object);
    void ChangeDirectory(const std::string& name, const std::shared_ptr<IHierarchyObject>& current);

    bool m_visible = false;
    std::vector<ConsoleLine> m_lines;
    std::string m_inputLine;
    int32_t m_scrollOffset = 0;
    std::string m_blankText;
    std::vector<std::string> m_history;
    int32_t m_historyPosition = 0;
    std::weak_ptr<IHierarchy> m_currentHierarchy;
    std::weak_ptr<IHierarchyObject> m_currentObject;
    std::string m_pathText;
    std::weak_ptr<IGfxScene2D> m_overlayScene;
    std::shared_ptr<IGfxObject2D> m_background;
    std::shared_ptr<IGfxObject2D> m_separator;
    std::shared_ptr<IGfxObject2D> m_prompt;
    std::vector<std::shared_ptr<IGfxObject2D>> m_displayLines;
};

} // namespace Orvex
