/*
 * Checks how field descriptors read, write, compare and announce members of reflected objects, in
 * text, binary, variant and raw address form. KindsField looks a descriptor up by its full name
 * and MakeKinds gives a fresh object; the descriptor holds no object, so the object is passed to
 * each access. A table runs the field kinds through the same round trip, from text set on one
 * object, through bytes, into a second one. The single tests after it pin the edge cases:
 * fallbacks for bad text, per-class defaults, reference tags, flag bits packed in one word, and
 * fields behind a null pointer. Tests that depend on class prototypes or on other registered
 * classes complete the registry first.
 */
#include "FieldTestClasses.h"

#include "core/rtti/ClassFieldImpl.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <limits>

namespace FieldTest {
namespace ClassFieldTest_ {

// --- every field kind: text, binary, default, notice --------------------------

struct KindCase {
    const char* field;
    // Must be spelled just as GetText writes it, because the text read back is compared with it
    // character by character. It must also differ from the default: Visible uses "0" and Locked
    // uses "0" because both start out set.
    const char* text;    // a non-default value in text form (null: no text form)
    // A string takes a 4-byte length and its characters, so "a title" is 4 + 7 = 11. A list adds 4
    // bytes to its elements: "ab|c" is 4 + (4 + 2) + (4 + 1) = 15, and two references are 4 + 2 *
    // 20 = 44. Zero marks a field that writes nothing, as the flag bits and the quaternion do.
    int32_t binaryBytes; // bytes of the binary form of that value
    // A list has the kind of its element plus 0x80: integers are 2 and their list 0x82, references
    // 7 and 0x87. A list of strings builds on the plain string kind 6, giving 0x86.
    int32_t kind;        // editor kind
    // For a list this is the code of the element, so Ints and Count share VT_INT32.
    int32_t valueType;   // value-type code
};

// clang-format off
const KindCase kKinds[] = {
    {"Visible", "0", 1, 5, VT_BOOL},
    {"Count", "-42", 4, 2, VT_INT32},
    {"Mask", "-1", 4, 2, VT_UINT32},
    {"Motion.Speed", "1.23457e+006", 4, 3, VT_FLOAT},
    {"Title", "a title", 4 + 7, 14, VT_STRING},
    {"Image", "pic.png", 4 + 7, 12, VT_STRING},
    {"Position", "3.5:-4", 8, 8, VT_VEC2},
    {"Axis", "1:2:3", 12, 9, VT_VEC3},
    {"Tint", "0.5:0.25:0:1", 16, 11, VT_COLOR},
    {"Rotation", nullptr, 0, 10, VT_QUATERNION},
    {"Target", "1:2:3:4:5:6:7:8:9:10:11", 20, 7, VT_REFERENCE},
    {"Hidden", "1", 0, 5, VT_BOOL},
    {"Locked", "0", 0, 5, VT_BOOL},
    {"Ints", "5|-3", 12, 0x82, VT_INT32},
    {"Floats", "0.5|1.23457e+006", 12, 0x83, VT_FLOAT},
    {"Points", "1:2|3.5:-4", 20, 0x88, VT_VEC2},
    {"Names", "ab|c", 4 + 6 + 5, 0x86, VT_STRING},
    {"Targets", "1:2:3:4:5:6:7:8:9:10:11|0:0:0:0:0:0:0:0:0:0:1", 44, 0x87, VT_REFERENCE},
};
// clang-format on

class FieldKindTest : public ::testing::TestWithParam<KindCase> {};

// Object a is changed through its property handle, while b stays at its defaults until the binary
// read, so a difference in b can only come from the stream.
TEST_P(FieldKindTest, TextBinaryDefaultAndNotice) {
    const KindCase& c = GetParam();
    std::shared_ptr<CClassField> field = KindsField(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetKind(), c.kind);
    EXPECT_EQ(field->GetValueType(), c.valueType);

    auto a = MakeKinds();
    auto b = MakeKinds();
    EXPECT_TRUE(field->IsDefault(a.get()));

    // Text round trip, through the property handle: one notice for the
    // change, none for setting the same value again.
    std::shared_ptr<IProperty> handle = a->FindProperty(field->GetName(), field->GetPrefix());
    // Stops here on failure, since both branches below call through the handle.
    ASSERT_NE(handle, nullptr);
    if (c.text) {
        EXPECT_TRUE(handle->SetFromText(c.text));
        std::string text;
        EXPECT_TRUE(field->GetText(a.get(), text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(handle->GetStringValue(), c.text);
        EXPECT_EQ(a->m_notices, 1);
        EXPECT_EQ(a->m_lastNotice, field->GetFullName());
        // The repeat without a notice is expected of single values only; lists are left out of
        // this check.
        if (!field->IsVector()) {
            EXPECT_TRUE(handle->SetFromText(c.text));
            EXPECT_EQ(a->m_notices, 1) << "no notice without a change";
        }
    } else {
        // No text form: text setters fail, the typed setter works.
        EXPECT_FALSE(field->SetFromText(a.get(), "1:2:3:4", 0));
        // A marker value, which shows that a failing GetText leaves the caller's string alone.
        std::string text = "untouched";
        EXPECT_FALSE(field->GetText(a.get(), text));
        EXPECT_EQ(text, "untouched");
        // The same quaternion is set twice and both calls succeed, but the count below stays at
        // one because the second call changes nothing.
        EXPECT_TRUE(handle->SetQuaternion(quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_TRUE(handle->SetQuaternion(quaternion{0.5f, 0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(a->m_notices, 1);
    }
    // Holds after either branch, so the binary step below starts from a changed object.
    EXPECT_FALSE(field->IsDefault(a.get()));

    // Binary round trip into a fresh object.
    int32_t written = -1;
    // The count starts at -1, so a field that stores nothing must still report 0 explicitly.
    std::vector<uint8_t> bytes = WriteBytes(*field, *a, &written);
    EXPECT_EQ(written, c.binaryBytes);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(c.binaryBytes));
    CMemoryStreamReader reader(bytes);
    // ReadBinary returns the bytes it consumed, which must equal the bytes written or the next
    // field in a stream would start at the wrong place.
    EXPECT_EQ(field->ReadBinary(b.get(), reader), c.binaryBytes);
    if (c.binaryBytes > 0) {
        EXPECT_FALSE(field->IsDefault(b.get()));
        std::string ta, tb;
        field->GetText(a.get(), ta);
        field->GetText(b.get(), tb);
        EXPECT_EQ(ta, tb);
        // Lists are compared by their text alone; the member comparison is expected to hold only
        // for single values.
        if (!field->IsVector()) {
            EXPECT_TRUE(field->IsEqual(a.get(), field.get(), b.get()));
        }
    } else {
        // Object a was changed before writing, so b still being at its default proves that the
        // change did not travel through the stream.
        EXPECT_TRUE(field->IsDefault(b.get())) << "nothing stored, nothing read";
    }
}

// The lambda names each case after its field. Test names in GoogleTest may hold only letters,
// digits and underscores and must be unique, so "Motion.Speed" becomes "Motion_Speed".
INSTANTIATE_TEST_SUITE_P(AllKinds, FieldKindTest, ::testing::ValuesIn(kKinds), [](const auto& info) {
    std::string name = info.param.field;
    for (char& ch : name)
        if (ch == '.')
            ch = '_';
    return name;
});

TEST(ClassFieldTest, BinaryFormsAreLittleEndianFieldByField) {
    auto a = MakeKinds();
    a->m_count = 0x01020304;
    a->m_position = vec2{1.0f, -2.0f};
    a->m_target.AssignGuid(MakeId(0x11223344, 0x7));
    // The low byte comes first: 0x01020304 is stored as 4, 3, 2, 1.
    EXPECT_EQ(WriteBytes(*KindsField("Count"), *a), (std::vector<uint8_t>{4, 3, 2, 1}));
    // 1.0f is 0x3F800000 and -2.0f is 0xC0000000; x comes before y, each with its low byte first.
    EXPECT_EQ(WriteBytes(*KindsField("Position"), *a), (std::vector<uint8_t>{0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0}));
    std::vector<uint8_t> id = WriteBytes(*KindsField("Target"), *a);
    ASSERT_EQ(id.size(), 20u);
    // The first word 0x11223344 fills bytes 0 to 3, from 0x44 up to 0x11. The identifier takes 16
    // bytes, which puts the tag at byte 16.
    EXPECT_EQ(id[0], 0x44);
    EXPECT_EQ(id[3], 0x11);
    EXPECT_EQ(id[16], 0x7) << "the tag word is stored";
}

TEST(ClassFieldTest, MalformedTextGivesTheTypesFallback) {
    auto a = MakeKinds();
    struct Case {
        const char* field;
        const char* input;
        const char* text;
    } cases[] = {
        {"Count", "abc", "0"},         {"Count", " 12xyz", "12"},
        {"Motion.Speed", "fast", "0"}, {"Position", "7", "0:0"},
        {"Axis", "1:2", "0:0:0"},      {"Tint", "", "0:0:0:0"},
        {"Visible", "yes", "0"},       {"Visible", "TRUE", "1"},
        {"Hidden", "true", "1"},       {"Target", "1:2:3", "0:0:0:0:0:0:0:0:0:0:0"},
    };
    // One object serves all the cases, so a value left by an earlier case must be overwritten for
    // a later one to pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input);
        std::shared_ptr<CClassField> field = KindsField(c.field);
        // Bad text still counts as a successful set: the fallback replaces the member. Numbers
        // keep a readable start, so " 12xyz" gives 12, but a vector with too few parts is dropped
        // whole, so "7" gives 0:0 and not 7:0.
        EXPECT_TRUE(field->SetFromText(a.get(), c.input, 0));
        std::string text;
        EXPECT_TRUE(field->GetText(a.get(), text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(ClassFieldTest, UnsignedTextUsesTheSigned32BitForm) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> field = KindsField("Mask");
    a->m_mask = 0xFFFFFFFFu;
    std::string text;
    field->GetText(a.get(), text);
    EXPECT_EQ(text, "-1");
    // Cleared first, so that the full mask can only come from parsing "-1".
    a->m_mask = 0;
    field->SetFromText(a.get(), "-1", 0);
    EXPECT_EQ(a->m_mask, 0xFFFFFFFFu);
}

TEST(ClassFieldTest, DefaultsComeFromEachClassesPrototype) {
    RttiTest::EnsureRegistryComplete();
    std::shared_ptr<CClassField> count = KindsField("Count");
    std::shared_ptr<CClassField> hidden = KindsField("Hidden");
    std::shared_ptr<CClassField> locked = KindsField("Locked");
    TFieldKinds base;
    // Inherits the fields of the base but starts with other values, so one descriptor has to
    // answer differently for the two objects.
    TFieldKindsDerived derived;
    EXPECT_TRUE(count->IsDefault(&base));
    EXPECT_TRUE(count->IsDefault(&derived)) << "9 is the derived class's own default";
    // The value that is the default in the derived object is a change in the base object, because
    // the comparison follows the class of the object and not the class that declared the field.
    base.m_count = 9;
    EXPECT_FALSE(count->IsDefault(&base));
    EXPECT_TRUE(hidden->IsDefault(&derived) && locked->IsDefault(&derived));
    EXPECT_TRUE(hidden->IsDefault(&base) && locked->IsDefault(&base));
    // Both bits flip at once: the derived default has Hidden set and Locked clear (0x1), and 0x2
    // is the reverse. The base starts with 0x2, which is why neither check can use a fixed word.
    derived.SetCustomWord(0x2);
    EXPECT_FALSE(hidden->IsDefault(&derived));
    EXPECT_FALSE(locked->IsDefault(&derived));

    // Floats compare exactly: NaN is never its own default.
    std::shared_ptr<CClassField> speed = KindsField("Motion.Speed");
    base.m_speed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(speed->IsDefault(&base));

    // A reference is default only when all 20 bytes are zero.
    std::shared_ptr<CClassField> target = KindsField("Target");
    EXPECT_TRUE(target->IsDefault(&base));
    // The text holds only the identifier; the tag comes from the third argument. An empty
    // identifier with tag 3 is therefore no longer the default.
    target->SetFromText(&base, "0:0:0:0:0:0:0:0:0:0:0", 3);
    EXPECT_FALSE(target->IsDefault(&base)) << "the tag word counts";
    EXPECT_EQ(base.m_target.GetGuid().tag, 3u);
}

TEST(ClassFieldTest, NamesHashesAndEditorAttributes) {
    std::shared_ptr<CClassField> speed = KindsField("Motion.Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetName(), "Speed");
    EXPECT_EQ(speed->GetPrefix(), "Motion");
    EXPECT_EQ(speed->GetNameHash(), HashString("Speed", true));
    EXPECT_EQ(speed->GetFullNameHash(), HashString("Motion.Speed", true));
    EXPECT_FLOAT_EQ(speed->GetStep(), 0.1f);
    EXPECT_EQ(speed->GetPrecision(), 2);

    std::shared_ptr<CClassField> count = KindsField("Count");
    std::shared_ptr<CClassField> visible = KindsField("Visible");
    EXPECT_EQ(visible->GetFullName(), "Visible");
    // Without a prefix the full name is the plain name, so the two hashes agree.
    EXPECT_EQ(visible->GetFullNameHash(), visible->GetNameHash());
    EXPECT_EQ(count->GetDescription(), "How many");
    EXPECT_EQ(count->GetGroup(), "Logic");

    std::shared_ptr<CClassField> position = KindsField("Position");
    EXPECT_EQ(position->GetPrecision(), 3);
    EXPECT_FLOAT_EQ(position->GetStep(), 0.5f);
    EXPECT_EQ(KindsField("Image")->GetFileFilter(), "Image (*.png)");
    EXPECT_TRUE(KindsField("Image")->GetFlags() & FIELDFLAG_FILE_NAME);

    // Flag fields carry 0x1000 and their bit.
    std::shared_ptr<CClassField> locked = KindsField("Locked");
    EXPECT_TRUE(locked->GetFlags() & FIELDFLAG_FLAG_BIT);
    EXPECT_EQ(locked->GetBitMask(), 0x2u);

    // Lists carry 0x20; an event field flagged 0x80 ends with kind 1, 0x3A0.
    EXPECT_TRUE(KindsField("Ints")->GetFlags() & FIELDFLAG_EDITOR_0x20);
    EXPECT_TRUE(KindsField("Ints")->IsVector());
    std::shared_ptr<CClassField> event = KindsField("Events.Good Item Inserted");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetKind(), 1);
    // The value contains both the 0x80 the field was flagged with and the 0x20 that lists carry.
    EXPECT_EQ(event->GetFlags(), 0x3A0u);
    EXPECT_TRUE(event->IsDefault(MakeKinds().get()));
}

TEST(ClassFieldTest, StringKindFlagsNeedTheValueType) {
    auto field = MakeClassField<std::string>("", "File", 8);
    // The value type is known only after Finalize, so a string flag given earlier is dropped and
    // not remembered. It has to be set again afterwards, which then moves the kind from 6 to 12.
    CClassField::SetFlags(field, FIELDFLAG_FILE_NAME);
    EXPECT_FALSE(field->GetFlags() & FIELDFLAG_FILE_NAME) << "not a string yet";
    ASSERT_TRUE(field->Finalize());
    EXPECT_EQ(field->GetKind(), 6);
    CClassField::SetFlags(field, FIELDFLAG_FILE_NAME);
    EXPECT_EQ(field->GetKind(), 12);
    EXPECT_TRUE(field->GetFlags() & FIELDFLAG_FILE_NAME);

    // On a number the string kinds are dropped.
    auto number = MakeClassField<int>("", "Number", 8);
    ASSERT_TRUE(number->Finalize());
    // The request is ignored without an error, and the number keeps kind 2.
    CClassField::SetFlags(number, FIELDFLAG_FONT_NAME);
    EXPECT_EQ(number->GetKind(), 2);
    EXPECT_FALSE(number->GetFlags() & FIELDFLAG_FONT_NAME);
}

TEST(ClassFieldTest, VariantsConvertAndFailCleanly) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> count = KindsField("Count");
    float f = 2.75f;
    CVariantImpl<float> fromFloat(&f);
    EXPECT_FALSE(count->EqualsVariant(a.get(), fromFloat));
    EXPECT_TRUE(count->SetFromVariant(a.get(), fromFloat, 0));
    EXPECT_EQ(a->m_count, 2);
    // The variant is converted to the type of the field before comparing: 2.75 becomes 2, which
    // equals the stored 2. Equality here does not mean that the source value was kept exactly.
    EXPECT_TRUE(count->EqualsVariant(a.get(), fromFloat));

    // A vec2 cannot be read from an int: the member stays.
    std::shared_ptr<CClassField> position = KindsField("Position");
    int i = 4;
    CVariantImpl<int> fromInt(&i);
    EXPECT_FALSE(position->SetFromVariant(a.get(), fromInt, 0));
    EXPECT_EQ(a->m_position, (vec2{1.0f, 2.0f}));

    // A reference keeps its identifier but still takes the tag and drops
    // its cache when the variant gives no reference.
    std::shared_ptr<CClassField> target = KindsField("Target");
    a->m_target.AssignGuid(MakeId(9));
    // A false result does not mean that nothing changed: the identifier stays 9, but tag 6 is
    // written.
    EXPECT_FALSE(target->SetFromVariant(a.get(), fromInt, 6));
    EXPECT_EQ(a->m_target.GetGuid().data1, 9);
    EXPECT_EQ(a->m_target.GetGuid().tag, 6u);

    // The view sees later changes of the member.
    std::unique_ptr<IVariant> view = count->CreateVariant(a.get());
    ASSERT_NE(view, nullptr);
    a->m_count = 31;
    int32_t read = 0;
    EXPECT_TRUE(view->AsInt(&read));
    EXPECT_EQ(read, 31);
    // Lists offer no variant view, so callers must expect null.
    EXPECT_EQ(KindsField("Ints")->CreateVariant(a.get()), nullptr);
}

TEST(ClassFieldTest, TextReadInPlaceMatchesTheCopiedText) {
    // The loaders hand a parsed text to SetFromTextView without copying it:
    // every field kind must end with what SetFromTextRemapped gives.
    const LORQ_GUID oldId = MakeId(100);
    // Gives the reference inputs an entry to hit: identifier 100 must come out as 200 by both
    // routes, while identifier 3 has no entry.
    GuidRemap remap;
    remap.Add(oldId, MakeId(200, 9));
    // The readers take the written forms a short way: around those forms
    // (signs, points, exponents, separators, nine and ten digits, a zero
    // byte inside) both must still agree.
    // clang-format off
    const std::string inputs[] = {"",      "0",       "1",        "-42",      " 12xyz", "TRUE",     "fast",
                                  "3.5:-4", "1:2:3",  "0.5:0.25:0:1", "1e400", "0x1A", "a title",
                                  "5|-3",  "1:2|3.5:-4", "1:2:3:4:5:6:7:8:9:10:11", GuidToString(oldId),
                                  GuidToString(oldId) + "|" + GuidToString(MakeId(3)),
                                  "-0", "+5", "5 ", "123456789", "-123456789", "1234567890", "2147483648",
                                  "-2147483649", ".5", "5.", "-.5", "2500.25", "0.000999001", "1.5x", "1e5",
                                  "0.5:0.25:1:0.75", "37:4", "37:4:", ":4", "1::3", "1:2:3:4", "1:2:3:4:5",
                                  ".5:-.5:5.:-0", "1e2:3", "0x1:2", "1:0x2", "nan:1:2:3", " 1:2", "1 :2",
                                  std::string("12\0" "34", 5), std::string("1:2\0" ":3", 6),
                                  std::string("0.5:0.25:1\0" ":0.75", 16), std::string("1\0", 2)};
    // clang-format on
    for (const KindCase& kind : kKinds) {
        std::shared_ptr<CClassField> field = KindsField(kind.field);
        for (const std::string& input : inputs) {
            SCOPED_TRACE(std::string(kind.field) + " <- " + input);
            // Each input gets two fresh objects, so neither route can profit from a value left by
            // the other or by an earlier input.
            auto copied = MakeKinds();
            auto inPlace = MakeKinds();
            const bool copiedRead = field->SetFromTextRemapped(copied.get(), input, 6, remap);
            // Holds the text and its closing zero and nothing more, so a reader that runs on
            // leaves the allocation, where a memory checker can catch it.
            std::unique_ptr<char[]> exact(new char[input.size() + 1]);
            // Copies by length, because some inputs have a zero byte inside and a string copy
            // would stop there: "12", zero, "34" must arrive as 5 bytes.
            std::memcpy(exact.get(), input.c_str(), input.size() + 1);
            EXPECT_EQ(field->SetFromTextView(inPlace.get(), std::string_view(exact.get(), input.size()), 6, remap),
                      copiedRead);
            std::string a, b;
            // Fields without a text form must fail alike on both objects, leaving both strings
            // empty.
            EXPECT_EQ(field->GetText(copied.get(), a), field->GetText(inPlace.get(), b));
            EXPECT_EQ(a, b);
            // Where the field compares members (tag words included).
            if (field->IsEqual(copied.get(), field.get(), copied.get())) {
                // The object was first compared with itself; where even that is false, as for a
                // NaN, a mismatch would say nothing about the two routes.
                EXPECT_TRUE(field->IsEqual(copied.get(), field.get(), inPlace.get())) << "stored values differ";
            }
        }
    }
}

TEST(ClassFieldTest, ReferenceFieldTagsAndRemapping) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> target = KindsField("Target");
    EXPECT_EQ(target->GetValueTypeInfo(), TFieldTarget::GetStaticTypeInfo());
    EXPECT_EQ(target->GetValueTypeRef().mode, 0x80u);

    LORQ_GUID oldId = MakeId(100);
    LORQ_GUID newId = MakeId(200, 9);
    GuidRemap remap;
    remap.Add(oldId, newId);
    // The lookup turns 100 into 200, whose entry has tag 9, but the argument 4 is what gets
    // stored.
    target->SetFromTextRemapped(a.get(), GuidToString(oldId), 4, remap);
    EXPECT_EQ(a->m_target.GetGuid().data1, 200) << "mapped";
    EXPECT_EQ(a->m_target.GetGuid().tag, 4u) << "the caller's tag wins over the table's";
    target->SetFromTextRemapped(a.get(), GuidToString(MakeId(300)), 4, remap);
    EXPECT_EQ(a->m_target.GetGuid().data1, 300) << "no entry: the parsed identifier";

    // RemapReferences maps all 20 bytes.
    a->m_target.AssignGuid(oldId);
    // Unlike the text route there is no tag argument here, so the tag 9 of the table entry is
    // taken over with the identifier.
    target->RemapReferences(a.get(), remap);
    EXPECT_EQ(a->m_target.GetGuid(), newId);

    // SetValue copies the identifier and writes the tag.
    reference_ptr<TOtherTarget> source(MakeId(5, 1));
    // Other kinds hand SetValue the plain address of their value, so the reference is first
    // converted to the common reference base. The source refers to another class than the field
    // does and is still accepted.
    EXPECT_TRUE(target->SetValue(a.get(), static_cast<const base_reference_ptr*>(&source), 8));
    EXPECT_EQ(a->m_target.GetGuid().data1, 5);
    EXPECT_EQ(a->m_target.GetGuid().tag, 8u);

    // Equality covers the tag word; a variant over a reference to another
    // class gives its identifier (the class is checked on resolution).
    auto b = MakeKinds();
    b->m_target.AssignGuid(MakeId(5, 9));
    EXPECT_FALSE(target->IsEqual(a.get(), target.get(), b.get()));
    // Identifier 5 already matched; moving the tag from 9 to 8 is the one change that makes the
    // two equal.
    b->m_target.SetTag(8);
    EXPECT_TRUE(target->IsEqual(a.get(), target.get(), b.get()));
    reference_ptr<TOtherTarget> other(MakeId(77, 1));
    CVariantImpl<reference_ptr<TOtherTarget>> otherView(&other);
    EXPECT_FALSE(target->EqualsVariant(a.get(), otherView));
    EXPECT_TRUE(target->SetFromVariant(a.get(), otherView, 2));
    EXPECT_EQ(a->m_target.GetGuid(), MakeId(77, 2));
    // The variant carries 77 with tag 1, but the set stored tag 2 from its argument. Setting from
    // a variant and then comparing with it can therefore give false for references, unlike for
    // numbers.
    EXPECT_FALSE(target->EqualsVariant(a.get(), otherView)) << "the tag word differs";

    // The default is never captured: a new value is empty.
    std::shared_ptr<IValue> value = target->CreateValue();
    std::string text;
    ASSERT_TRUE(value->ToText(text));
    EXPECT_EQ(text, "0:0:0:0:0:0:0:0:0:0:0");
}

TEST(ClassFieldTest, InterfaceReferencesBindToTheSceneObjectClass) {
    RttiTest::EnsureRegistryComplete();
    std::shared_ptr<CClassTypeInfo> cls = TInterfaceRef::GetStaticTypeInfo();
    std::shared_ptr<CClassTypeInfo> scene = CRTTISystem::Get()->FindClass("CHierarchyObject");
    std::shared_ptr<CClassField> any = cls->FindFieldByFullName("Any");
    // Whether the scene object class is registered depends on what the test program contains, so
    // both outcomes are accepted: a bound field, or no field at all.
    if (scene) {
        ASSERT_NE(any, nullptr);
        EXPECT_EQ(any->GetValueTypeInfo(), scene);
    } else {
        EXPECT_EQ(any, nullptr) << "without its target class the field is refused";
    }
}

TEST(ClassFieldTest, StringBinaryReadTakesWhatIsStoredEvenEmpty) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> title = KindsField("Title");
    std::vector<uint8_t> empty{0, 0, 0, 0};
    CMemoryStreamReader reader(empty);
    // The 4 bytes are the length word alone, with value 0.
    EXPECT_EQ(title->ReadBinary(a.get(), reader), 4);
    EXPECT_EQ(a->m_title, "") << "a stored empty string is restored, not replaced by the old value";

    // A damaged length never reads past the data.
    std::vector<uint8_t> damaged{0xff, 0xff, 0xff, 0x7f, 'a', 'b'};
    CMemoryStreamReader damagedReader(damaged);
    // The length claims 0x7FFFFFFF characters but two follow. The read takes what is there and
    // returns 4 + 2 = 6, the bytes really consumed.
    EXPECT_EQ(title->ReadBinary(a.get(), damagedReader), 6);
    EXPECT_EQ(a->m_title, "ab");
}

TEST(ClassFieldTest, FlagFieldBitsAndAddressRing) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> hidden = KindsField("Hidden");
    std::shared_ptr<CClassField> locked = KindsField("Locked");
    // Both flags live in one word, so the offset alone does not identify a flag field; the bit
    // mask does.
    EXPECT_EQ(hidden->GetOffset(), locked->GetOffset());

    uint8_t on = 1;
    EXPECT_TRUE(hidden->SetValue(a.get(), &on, 0));
    // A fresh object starts with 0x2 (Locked). Setting Hidden adds 0x1 and gives 0x3, and clearing
    // Locked below leaves 0x1, so each write must keep the other bit.
    EXPECT_EQ(a->GetCustomWord(), 0x3u);
    EXPECT_TRUE(locked->SetFromText(a.get(), "0", 0));
    EXPECT_EQ(a->GetCustomWord(), 0x1u);
    // A single bit has no address, so GetAddress returns a byte holding a copy of the flag, while
    // GetConstAddress points at the whole word. The two results must not be read the same way.
    EXPECT_EQ(*static_cast<uint8_t*>(hidden->GetAddress(a.get())), 1);
    EXPECT_EQ(*static_cast<const uint32_t*>(hidden->GetConstAddress(a.get())), 0x1u) << "the flags word";

    std::unique_ptr<IVariant> view = locked->CreateVariant(a.get());
    bool value = true;
    ASSERT_TRUE(view->AsBool(&value));
    EXPECT_FALSE(value);

    void* first = hidden->GetAddress(a.get());
    // The first call took one byte and these 15 take the others, so the call after the loop comes
    // back to the first. A returned pointer keeps its value only until its byte is reused.
    for (int i = 0; i < 15; ++i)
        EXPECT_NE(hidden->GetAddress(a.get()), first);
    EXPECT_EQ(hidden->GetAddress(a.get()), first) << "16 bytes reused in turn";

    auto b = MakeKinds();
    b->SetCustomWord(0x1);
    EXPECT_TRUE(hidden->IsEqual(a.get(), hidden.get(), b.get()));
    // The second object is read through the second field: Hidden is 1 in a, Locked is 0 in b,
    // although both words are 0x1.
    EXPECT_FALSE(hidden->IsEqual(a.get(), locked.get(), b.get()));
    EXPECT_FALSE(hidden->IsEqual(a.get(), hidden.get(), nullptr));
}

TEST(ClassFieldTest, FlagFieldsTakeBitsOfTheirStorageField) {
    RttiTest::EnsureRegistryComplete();
    std::shared_ptr<CClassTypeInfo> cls = TFlagStorage::GetStaticTypeInfo();
    std::shared_ptr<CClassField> first = cls->FindFieldByFullName("First");
    std::shared_ptr<CClassField> second = cls->FindFieldByFullName("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The bits are handed out in order, 0x1 and then 0x2. Second reads "1" on a new object, so its
    // default comes from the initial value of the storage and is not simply zero.
    EXPECT_EQ(first->GetBitMask(), 0x1u);
    EXPECT_EQ(second->GetBitMask(), 0x2u);
    TFlagStorage object;
    EXPECT_TRUE(first->IsDefault(&object));
    EXPECT_TRUE(second->IsDefault(&object));
    std::string text;
    second->GetText(&object, text);
    EXPECT_EQ(text, "1");
}

TEST(ClassFieldTest, IndirectFieldOverANullPointer) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> pivot = KindsField("Pivot");
    ASSERT_NE(pivot, nullptr);
    // The address is found in two steps, the pointer in the object and then this offset inside the
    // body it points to.
    EXPECT_EQ(pivot->GetInnerOffset(), offsetof(SPivotBody, pivot));
    EXPECT_EQ(pivot->GetValueType(), VT_VEC2);

    // With no body there is no value that could differ, so the field counts as default.
    EXPECT_TRUE(pivot->IsDefault(a.get()));
    vec2 v{7.0f, 8.0f};
    EXPECT_FALSE(pivot->SetValue(a.get(), &v, 0));
    EXPECT_FALSE(pivot->SetFromText(a.get(), "1:1", 0));
    std::string text;
    EXPECT_FALSE(pivot->GetText(a.get(), text));
    EXPECT_EQ(pivot->CreateVariant(a.get()), nullptr);

    // The stream stays in step: 8 bytes read and dropped, the default written.
    std::vector<uint8_t> bytes(8, 0x41);
    CMemoryStreamReader reader(bytes);
    // Skipping the value would leave its 8 bytes for the next field to misread. The bytes are
    // consumed, but no body is created to hold them.
    EXPECT_EQ(pivot->ReadBinary(a.get(), reader), 8);
    EXPECT_EQ(a->m_body, nullptr);
    EXPECT_EQ(WriteBytes(*pivot, *a), (std::vector<uint8_t>(8, 0)));

    // With a body the field reaches through the pointer.
    SPivotBody body;
    a->m_body = &body;
    // The field is now compared with the real pivot of the body, whose initial value is not (0,
    // 0).
    EXPECT_FALSE(pivot->IsDefault(a.get())) << "the prototype had no body: the default is (0, 0)";
    EXPECT_TRUE(pivot->SetFromText(a.get(), "1.5:2", 0));
    EXPECT_EQ(body.pivot, (vec2{1.5f, 2.0f}));
    EXPECT_EQ(WriteBytes(*pivot, *a).size(), 8u);
}

TEST(ClassFieldTest, IsMemberSetLooksForTheFillPattern) {
    auto a = MakeKinds();
    std::shared_ptr<CClassField> count = KindsField("Count");
    EXPECT_TRUE(count->IsMemberSet(a.get()));
    // The member counts as unset only when all four bytes are 0xFE; the value below differs in its
    // last byte alone and already counts as set.
    a->m_count = static_cast<int>(0xFEFEFEFEu);
    EXPECT_FALSE(count->IsMemberSet(a.get()));
    a->m_count = static_cast<int>(0xFEFEFEFFu);
    EXPECT_TRUE(count->IsMemberSet(a.get()));
    EXPECT_TRUE(KindsField("Title")->IsMemberSet(a.get()));
    EXPECT_TRUE(KindsField("Ints")->IsMemberSet(a.get()));
    EXPECT_TRUE(KindsField("Target")->IsMemberSet(a.get()));
}

TEST(ClassFieldTest, FieldRefsMatchBySerial) {
    RttiTest::EnsureRegistryComplete();
    std::shared_ptr<CClassField> count = KindsField("Count");
    // The static reference was bound at registration and locks to the same descriptor that a
    // lookup by name returns.
    EXPECT_EQ(TFieldKinds::s_countField.lock(), count);
    EXPECT_TRUE(TFieldKinds::s_countField.Matches(count));
    EXPECT_FALSE(TFieldKinds::s_countField.Matches(KindsField("Mask")));
    EXPECT_FALSE(TFieldKinds::s_countField.Matches(std::shared_ptr<CClassField>()));
    FieldRef empty;
    empty = std::shared_ptr<CClassField>();
    // Binding a null field gives serial 0, and such a reference matches no real field.
    EXPECT_EQ(empty.GetSerial(), 0u);
    EXPECT_FALSE(empty.Matches(count));

    // A setter announces its change with the field.
    auto a = MakeKinds();
    a->SetCount(12);
    EXPECT_EQ(a->m_notices, 1);
    EXPECT_EQ(a->m_lastNotice, "Count");
}

} // namespace ClassFieldTest_
} // namespace FieldTest
