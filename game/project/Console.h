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
// object): "cd.." moves to the parent, "chcount" prints the number of the
// current object's descendants, "language <code>" switches the game's
// language at run time. Printed lines are kept, oldest first, at most
// kMaxLines of them.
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
    // The colour of printed lines.
    static constexpr color kOutputColor{1.0f, 1.0f, 1.0f, 1.0f};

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
    void SetOpen(bool open) { m_open = open; }
    // The line being typed.
    const std::string& GetText() const { return m_inputLine; }
    void SetText(const std::string& text) { m_inputLine = text; }
    const std::vector<ConsoleLine>& GetLines() const { return m_lines; }
    // Appends a line; past kMaxLines the oldest goes.
    void Print(const std::string& text, const color& lineColor = kOutputColor);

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

    // --- frame and commands ------------------------------------------------------------------
    // The per-frame step: while open, EnsureCurrentObject and the prompt.
    void Refresh();
    // The prompt as the last Refresh built it.
    const std::string& GetShownPrompt() const { return m_shownPrompt; }
    // Runs one command line (see the top of this file); other lines, and
    // every line while the console is closed or has no current object, do
    // nothing.
    void Execute(const std::string& line);

private:
    bool m_open = false;
    std::vector<ConsoleLine> m_lines;
    std::string m_inputLine;
    std::string m_blankText;
    std::weak_ptr<IHierarchy> m_currentHierarchy;
    std::weak_ptr<IHierarchyObject> m_currentObject;
    std::string m_pathText;
    std::string m_shownPrompt;
};

} // namespace Orvex
