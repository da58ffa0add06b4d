// CTapIndicator: short-lived feedback placed at the point of a tap. Play
// runs its "OnPlay" actions; when the object named as "End event source"
// fires its end event ("OnEnd", else "OnStop") the indicator is ended and
// deletes itself at its next update. Without a usable end source it ends at
// once and goes at its first update.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <memory>

namespace Orvex {

class CTapIndicator : public CHierarchyObject2D {
    ORVEX_CLASS(CTapIndicator, CHierarchyObject2D)
public:
    CTapIndicator();
    ~CTapIndicator() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Runs the "OnPlay" action list.
    void Play();
    // The end source's end event: the indicator goes at its next update.
    void OnTargetEnd() { m_ended = true; }
    bool IsEnded() const { return m_ended; }

    void Update(float timeStep) override;
    void OnLoaded() override;

    bool m_ended = false;
    reference_ptr<CHierarchyObject> m_endSource;
};

} // namespace Orvex
