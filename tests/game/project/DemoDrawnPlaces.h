// What a player of the demo's walks sees and aims at: where a widget's
// picture is drawn in the scene (through its whole chain of placements,
// pivots, turns and scales), and the room's mark of a solved puzzle.
#pragma once

#include "DemoWalkSupport.h"

#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <string>

namespace Orvex {
namespace DemoWalk {

// The box a widget's picture covers in the scene.
struct SDrawnBox {
    vec2 topLeft;
    vec2 bottomRight;

    vec2 Middle() const { return vec2::Lerp(topLeft, bottomRight, 0.5f); }
    bool Holds(const vec2& point, float slack = 0.0f) const {
        return point.x >= topLeft.x - slack && point.x <= bottomRight.x + slack && point.y >= topLeft.y - slack &&
               point.y <= bottomRight.y + slack;
    }
    bool Holds(const SDrawnBox& inner, float slack = 0.0f) const {
        return Holds(inner.topLeft, slack) && Holds(inner.bottomRight, slack);
    }
};

inline SDrawnBox DrawnBox(CHierarchyObject2D& object) {
    const Matrix4* placement = object.GetWorldMatrix();
    const vec2 a = placement->TransformPoint(vec2{0.0f, 0.0f});
    const vec2 b = placement->TransformPoint(vec2{object.GetWidth(), object.GetHeight()});
    return {vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, vec2{std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// A point of the object's own picture (0, 0 its top left corner) in the
// scene.
inline vec2 DrawnPoint(CHierarchyObject2D& object, const vec2& local) {
    return object.GetWorldMatrix()->TransformPoint(local);
}

// Frames until the finished game's way back has led to the room, whose
// mark of the puzzle ("Scene.<mark>") then shows.
inline void ExpectBackWithTheMark(CProject& project, const char* room, const char* mark) {
    for (int frame = 0; frame < 60 * 8 && CurrentName(project) != room; ++frame)
        project.Update(1.0 / 60);
    ASSERT_EQ(CurrentName(project), room);
    auto shown = SceneCast<CHierarchyObject2D>(project.GetCurrentHierarchy()->FindObject(std::string("Scene.") + mark));
    ASSERT_NE(shown, nullptr) << mark;
    EXPECT_TRUE(shown->IsVisibleFlagSet()) << mark;
}

} // namespace DemoWalk
} // namespace Orvex
