// CConsole: the developer console, one per process (GetInstance makes it on
// first use; the engine's teardown lets it go with ReleaseInstance).
//
// The console keeps a place in the scene-object tree: the hierarchy the
// project entered last and a current object inside it, both held weakly
// so that the console never keeps a hierarchy or an object alive. The
// project points it at every hierarchy it enters (SetCurrentObject, which
// makes the hierarchy's root the current object); browsing commands move
// the current object; the prompt shows its full path, " > " and the line
// being typed. An expired reference counts as absent everywhere: while the
// console is open and its hierarchy still lives, a lost current object
// falls back to the hierarchy's root (EnsureCurrentObject).
//
// Commands (Execute, only while the console is open and has a current
// object): each line is echoed in green and kept in the history; "cls"
// clears the output, "cd.." moves to the parent, "chcount" prints the
// number of the current object's descendants, "language <code>" switches
// the game's language at run time. Printed lines are kept, oldest first,
// at most kMaxLines of them.
//
// The display (CreateDisplay, once, when the engine has a renderer) lives
// in the renderer's overlay scene, hidden until the console opens: a
// half-transparent black backdrop across the top of the screen, a thin
// white strip behind the prompt at y 370, the prompt, and kDisplayLines
// text lines stacked down from the top, one text height apart. Each
// rendered frame RefreshDisplay brings it up to date: the newest output
// lines (moved back by the scroll offset) sit on the lowest display lines.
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
    static constexpr color kDefaultLineColor{0.8f, 0.8f, 0.8f, 1.0f};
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
    bool IsOpen() const { return m_open; }
    // Sets the open flag and shows or hides every display item with it.
    void ShowDisplay(bool open);
    // The line being typed.
    const std::string& GetText() const { return m_inputLine; }
    void SetText(const std::string& text) { m_inputLine = text; }
    const std::vector<ConsoleLine>& GetLines() const { return m_lines; }
    // Appends a line (with toHistory, the text joins the history too); past
    // kMaxLines the oldest goes.
    void Print(const std::string& text, const color& lineColor = kOutputColor, bool toHistory = false);
    // Removes every output line; the scroll offset, the history and the
    // display stay as they are.
    void ClearOutput() { m_lines.clear(); }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    int32_t GetHistoryPosition() const { return m_historyPosition; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    void SetScrollOffset(int32_t offset) { m_scrollOffset = offset; }

    // --- the browser -------------------------------------------------------------------------
    // The hierarchy becomes the browsed one (an empty one empties it); when
    // it lives, its root (or nothing, without a root) becomes the current
    // object. An empty hierarchy leaves the current object as it was.
    void SetCurrentObject(const std::shared_ptr<IHierarchy>& hierarchy);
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
    // Builds the display items in the renderer's overlay scene, attached
    // and hidden. False, building nothing, without a renderer or overlay
    // scene, or when the display exists already.
    bool CreateDisplay(const std::shared_ptr<IGfxRenderer>& renderer);
    // The per-frame step, in every rendered frame: the items follow the
    // open flag; while open the current object is restored when it has
    // gone, and the prompt and the display lines are set. Nothing without
    // a display.
    void RefreshDisplay();
    const std::shared_ptr<IGfxObject2D>& GetBackground() const { return m_background; }
    const std::shared_ptr<IGfxObject2D>& GetSeparator() const { return m_separator; }
    const std::shared_ptr<IGfxObject2D>& GetPromptItem() const { return m_prompt; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDisplayLines() const { return m_displayLines; }

    // --- commands --------------------------------------------------------------------------------
    // Runs one command line (see the top of this file); other lines do
    // nothing beyond the echo; every line while the console is closed or
    // has no current object does nothing at all.
    void Execute(const std::string& line);

private:
    static void SetItemText(const std::shared_ptr<IGfxObject2D>& item, const std::string& text);

    bool m_open = false;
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
