/*
 * Holds the corner and offset settings for one target object and leaves the placing to the
 * enclosing frame. Creation at run time and property changes both lead to a refresh, which hands
 * this decorator to the frame.
 */
#include "gui/widgets/FrameDecorator.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Frame.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

namespace FrameDecoratorFile {
namespace {

// The field flag of enumerated integer properties.
constexpr uint32_t kEnumFieldFlag = 64;

} // namespace
} // namespace FrameDecoratorFile

ORVEX_REGISTER_CLASS(CFrameDecorator, 0) {
    using C = CFrameDecorator;
    b.Field("Target object", &C::m_target);
    b.Field("Positioning", &C::m_positioning).Flags(FrameDecoratorFile::kEnumFieldFlag);
    b.Field("Offset", &C::m_offset);
}

CFrameDecorator::CFrameDecorator() = default;

CFrameDecorator::~CFrameDecorator() = default;

// Null once the target is gone or when none was set; the frame then moves nothing.
std::shared_ptr<CHierarchyObject2D> CFrameDecorator::GetTarget() const { return m_target.lock(); }

void CFrameDecorator::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    // A loaded decorator is placed by the layout in its frame's OnLoaded.
    if (!loadedFromFile)
        Refresh();
}

void CFrameDecorator::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    Refresh();
}

void CFrameDecorator::Refresh() {
    // The search stops at the first frame, so with nested frames the inner one places the target.
    for (std::shared_ptr<IHierarchyObject> ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (std::shared_ptr<CFrame> frame = SceneCast<CFrame>(ancestor)) {
            frame->PositionDecorator(*this);
            return;
        }
    }
}

} // namespace Orvex
