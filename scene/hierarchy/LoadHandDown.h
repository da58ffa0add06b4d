// SLoadHandDown: the ancestor answers a load's finishing walk hands from a
// parent to its children.
//
// The walk over a freshly loaded subtree runs every object's OnLoaded, and
// most of them ask the same three questions of their ancestors: the 2D scene
// they draw in, whether the chain above them is visible, and the colour it
// passes down. Every child of one parent gets the same answers, so while the
// walk finishes a parent's children it keeps a hand-down for that parent:
// the first child that asks computes the answer the ordinary way (through
// the ancestors' own virtuals), the later ones take it. An object asks the
// hand-down only when its parent is the one the hand-down was made for.
//
// Only the finishing walk makes hand-downs, on its own thread, and they live
// while that parent's children are finished: nothing outside the load can
// reach the subtree meanwhile. What a finishing step changes in the ancestors is
// caught where the answers are invalidated anyway (a "Visible" change, Show
// and Hide, a colour or parent-link invalidation): those forget every
// hand-down of the thread. Debug builds check each answer taken against the
// walk it saves.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

class CBaseScene2D;
class IHierarchyObject;

struct SLoadHandDown {
    static constexpr uint8_t kScene = 1;
    static constexpr uint8_t kVisible = 2;
    static constexpr uint8_t kColor = 4;

    // The parent whose children share the answers.
    const IHierarchyObject* parent = nullptr;
    // The hand-down this one hides (an outer parent, or a nested load's).
    SLoadHandDown* outer = nullptr;
    // Which answers are known: kScene, kVisible, kColor.
    uint8_t known = 0;
    bool visible = false;
    CBaseScene2D* scene = nullptr;
    color parentColor;

    // The hand-down for the children of parent, when the thread's finishing
    // walk keeps one; null otherwise (and for a null parent). The walk's
    // hand-downs are those of the ancestors of the object it finishes: an
    // answer a parent asks of its own parent is found among them too.
    static SLoadHandDown* For(const IHierarchyObject* parent) {
        for (SLoadHandDown* down = s_current; down; down = down->outer) {
            if (down->parent == parent)
                return down;
        }
        return nullptr;
    }
    // Drops every answer the thread's hand-downs hold: the next child that
    // asks computes it again. Cheap when no load is finishing.
    static void Forget() {
        for (SLoadHandDown* down = s_current; down; down = down->outer)
            down->known = 0;
    }

    // Installs a hand-down for the children of a parent for its life.
    class Scope;

private:
    // Constant-initialised: reading it needs no per-thread set-up call.
    static inline constinit thread_local SLoadHandDown* s_current = nullptr;
};

// Installs a hand-down for the children of parent for the scope's life.
class SLoadHandDown::Scope {
public:
    explicit Scope(const IHierarchyObject* parent) {
        m_down.parent = parent;
        m_down.outer = s_current;
        s_current = &m_down;
    }
    ~Scope() { s_current = m_down.outer; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    SLoadHandDown m_down;
};

} // namespace Orvex
