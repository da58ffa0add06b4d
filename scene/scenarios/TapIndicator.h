// CTapIndicator: short-lived feedback placed at the point of a tap. Play
// runs its "OnPlay" actions; when the object named as "End event source"
// fires its end event ("OnEnd", else "OnStop") the indicator is ended and
// deletes itself at its next update. Without a usable end source it ends at
// once and goes at its first update. With the developers' helpers on, a
// green square marks the point of the tap.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/DeveloperMarker.h"

#include <memory>

namespace Orvex {

class CTapIndicator : public CHierarchyObject2D {
    ORVEX_CLASS(CTapIndicator, CHierarchyObject2D)
public:
    // The colour of the developer's marker.
    static constexpr color kMarkerColour{0.0f, 1.0f, 0.0f, 1.0f};

    CTapIndicator();
    ~CTapIndicator() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Runs the "OnPlay" action list.
    void Play();
    // The end source's end event: the indicator goes at its next update.
    void OnTargetEnd() { m_ended = true; }
    bool IsEnded() const { return m_ended; }
    // The developer's marker, or empty.
    const std::shared_ptr<IGfxObject2D>& GetMarker() const { return m_marker.GetItem(); }

    void Update(float timeStep) override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnLoaded() override;
    void OnTransformChanged() override;
    void PushColorToGfx() override;

    bool m_ended = false;
    reference_ptr<CHierarchyObject> m_endSource;

private:
    CDeveloperMarker m_marker{kMarkerColour};
};

} // namespace Orvex
