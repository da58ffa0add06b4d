/*
 * Registers the reflected test classes and describes their members to the field builder, one call
 * per field. Some calls also fill a static FieldRef, through which later code reaches the same
 * field: SetCount locks one to announce its change, and the flag fields of TFlagStorage name
 * another as their storage.
 */
#include "FieldTestClasses.h"

#include "core/rtti/ClassRegistration.h"

#include <cstddef>

namespace FieldTest {

FieldRef TFieldKinds::s_countField;
FieldRef TFieldKinds::s_speedField;
FieldRef TFlagStorage::s_wordField;

ORVEX_REGISTER_CLASS(TFieldTarget, 0) {}
ORVEX_REGISTER_CLASS(TOtherTarget, 0) {}
ORVEX_REGISTER_CLASS(TWidgetLike, 0) {}

ORVEX_REGISTER_CLASS(TFieldKinds, 0) {
    b.Field("Visible", &TFieldKinds::m_visible);
    b.Field("Count", &TFieldKinds::m_count).Desc("How many").Group("Logic").Flags(FIELDFLAG_MARKED).Ref(s_countField);
    b.Field("Mask", &TFieldKinds::m_mask);
    b.Field("Motion", "Speed", &TFieldKinds::m_speed).Flags(FIELDFLAG_RADIANS).Ref(s_speedField);
    b.Field("Title", &TFieldKinds::m_title).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Image", &TFieldKinds::m_image).Flags(FIELDFLAG_FILE_NAME).Filter("Image (*.png)");
    b.Field("Position", &TFieldKinds::m_position).Precision(3).Step(0.5f);
    b.Field("Axis", &TFieldKinds::m_axis);
    b.Field("Tint", &TFieldKinds::m_tint);
    b.Field("Rotation", &TFieldKinds::m_rotation);
    b.Field("Target", &TFieldKinds::m_target);
    // Both flags share one inherited word, told apart by mask. The constructor's 0x2 gives 0x2 &
    // 0x1 = 0 for Hidden and 0x2 & 0x2 = 0x2 for Locked; TFieldKindsDerived stores 0x1, which
    // swaps them.
    b.Flag("Hidden", &TFieldKinds::m_customWord, 0x1);
    b.Flag("Locked", &TFieldKinds::m_customWord, 0x2);
    // Two offsets are needed because the pivot lies outside the object: the first finds the m_body
    // pointer, the second the pivot within the record it points to. m_body starts null, so there
    // is no pivot until a test attaches a record.
    b.Add(MakeIndirectField<vec2>("", "Pivot", b.OffsetOf(&TFieldKinds::m_body), offsetof(SPivotBody, pivot)));
    b.Field("Ints", &TFieldKinds::m_ints);
    b.Field("Floats", &TFieldKinds::m_floats);
    b.Field("Points", &TFieldKinds::m_points);
    b.Field("Names", &TFieldKinds::m_names);
    b.Field("Targets", &TFieldKinds::m_targets);
    b.Field("Widgets", &TFieldKinds::m_widgets);
    b.Event("Events", "Good Item Inserted");
}

ORVEX_REGISTER_CLASS(TFieldKindsDerived, 0) {}

ORVEX_REGISTER_CLASS(TFlagStorage, 0) {
    // Stays ahead of the flags, whose Storage calls use the reference taken here.
    b.Field("Word", &TFlagStorage::m_word).Flags(FIELDFLAG_FLAG_STORAGE).Ref(s_wordField);
    b.Flag("First", &TFlagStorage::m_word, 0).Storage(s_wordField);
    b.Flag("Second", &TFlagStorage::m_word, 0).Storage(s_wordField);
}

ORVEX_REGISTER_CLASS(TInterfaceRef, 0) { b.Field("Any", &TInterfaceRef::m_any); }

} // namespace FieldTest

// A list of references, and a reference reached through a pointer member,
// stamp their field and value classes for each target class where a class
// registers one; stamping them explicitly checks every member compiles.
template class Orvex::cClassSimpleFieldImpl<Orvex::reference_ptr<FieldTest::TOtherTarget>, 0>;
template class Orvex::cClassVectorFieldImpl<std::vector<Orvex::reference_ptr<FieldTest::TOtherTarget>>, 0>;
template class Orvex::CVectorValue<Orvex::reference_ptr<FieldTest::TOtherTarget>>;
