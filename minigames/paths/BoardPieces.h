// What the boards authored as text share with their pieces: the registration
// of a piece with the nearest board above it (TBoardPiece), the editor's
// debug-shapes record of a board (CDebugShapes) and the firing of a board's
// or piece's named events.
//
// A piece joins its board once it is whole: after a load (OnLoaded) or, made
// at run time, on its creation in the hierarchy; from then on it leaves the
// board when it is detached, and leaves and joins again around a change of
// its parent or of its children. The engine has no children-changed notice,
// so the piece watches its own AddChild and RemoveChildAt (which RemoveChild
// goes through).
#pragma once

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiTypes.h"
#include "game/objects/GameObject.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/TextBoard.h"
#include "scene/hierarchy/Matrix4.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;

// Fires the object's trigger of that name, then runs its action list of the
// same name.
void FireBoardEvent(CHierarchyObject& object, const char* name);

// Declares each event twice: as an action list in the group "Events" and as
// a trigger of the same name.
template <class C>
void DeclareBoardEvents(ClassBuilder<C>& b, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        b.Event("Events", name);
        b.template Trigger<void()>(name);
    }
}

template <class Board>
class TBoardPiece : public CGameObject {
public:
    // The nearest board above the piece (cached weakly); empty when none.
    std::shared_ptr<Board> FindBoard() const { return m_board.Get(*this); }
    // Whether the piece has joined its board (it was loaded or made).
    bool IsJoined() const { return m_joined; }

    void OnLoaded() override {
        CGameObject::OnLoaded();
        Join();
    }
    void OnCreatedInHierarchy(bool loadedFromFile) override {
        CGameObject::OnCreatedInHierarchy(loadedFromFile);
        if (!loadedFromFile)
            JoinCreated();
    }
    void DetachFromHierarchy() override {
        UnregisterFromBoard();
        m_board.Reset();
        CGameObject::DetachFromHierarchy();
    }
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override {
        const bool joined = m_joined;
        if (joined)
            UnregisterFromBoard();
        m_board.Reset();
        CGameObject::SetParent(parent);
        if (joined)
            RegisterWithBoard();
    }
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override {
        Rejoin([&] { CGameObject::AddChild(child); });
    }
    void RemoveChildAt(int index) override {
        Rejoin([&] { CGameObject::RemoveChildAt(index); });
    }

    // The board's registration of this piece; nothing without a board.
    virtual void RegisterWithBoard() = 0;
    virtual void UnregisterFromBoard() = 0;

protected:
    // Joining: the piece reads its layout and registers (sets the joined
    // flag first).
    virtual void Join() = 0;
    // Joining of a piece made at run time.
    virtual void JoinCreated() { Join(); }
    void MarkJoined() { m_joined = true; }

private:
    template <class F>
    void Rejoin(F change) {
        const bool joined = m_joined;
        if (joined)
            UnregisterFromBoard();
        change();
        if (joined)
            RegisterWithBoard();
    }

    mutable TAncestorCache<Board> m_board;
    bool m_joined = false;
};

// The editor-only record a board keeps of itself: made on every attach of
// the board to a hierarchy read for the editor, empty in the game. The board
// only makes, holds and draws it: its grid lines go to the editor's overlay.
class CDebugShapes {
public:
    // A new record for the owner when the owner's hierarchy is an editor
    // hierarchy; empty otherwise.
    static std::shared_ptr<CDebugShapes> Create(const std::shared_ptr<CHierarchyObject2D>& owner);
    bool Init(const std::weak_ptr<CDebugShapes>& self, const std::weak_ptr<CHierarchyObject2D>& owner);
    // The owner's grid drawn as overlay lines (nothing outside the editor or
    // without cells).
    void Draw(const STextBoardGrid& grid) const;

    const std::vector<vec2>& GetDirections() const { return m_directions; }
    std::shared_ptr<CHierarchyObject2D> GetOwner() const { return m_owner.lock(); }

private:
    std::weak_ptr<CDebugShapes> m_self;
    std::weak_ptr<CHierarchyObject2D> m_owner;
    bool m_showGrid = true;
    [[maybe_unused]] bool m_showCells = true;
    [[maybe_unused]] bool m_showDirections = true;
    Matrix4 m_first;
    Matrix4 m_second;
    std::vector<vec2> m_points;
    std::vector<vec2> m_directions{vec2{-1.0f, 0.0f}, vec2{1.0f, 0.0f}, vec2{0.0f, -1.0f}, vec2{0.0f, 1.0f}};
};

} // namespace Orvex
