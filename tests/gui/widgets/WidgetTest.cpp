// The widget base as the type system and the input system see it.
#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/Widget.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Orvex;

TEST(Widget, IsAReflectedClassOnTheTwoDimensionalObject) {
    ASSERT_TRUE(CompleteTypeRegistration());
    CLorq root;
    std::shared_ptr<CClassTypeInfo> widgetClass = root.FindClassByName("CWidget");
    ASSERT_NE(widgetClass, nullptr);
    ASSERT_NE(widgetClass->GetBaseType(), nullptr);
    EXPECT_EQ(widgetClass->GetBaseType()->GetName(), "CHierarchyObject2D");

    // Widget classes that declare no class of their own report the widget's.
    auto dialog = std::make_shared<CDialog>();
    EXPECT_EQ(dialog->GetClassName(), "CWidget");
    EXPECT_NE(RttiCast<CWidget>(std::static_pointer_cast<CHierarchyObject>(dialog)), nullptr);

    CWidget widget;
    std::set<int32_t> kinds;
    widget.GetGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{0}));
    EXPECT_EQ(widget.GetInputMode(), 7);
    widget.SetInputMode(13);
    EXPECT_EQ(widget.GetInputMode(), 13);
}

} // namespace
