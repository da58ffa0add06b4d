/*
 * Checks how list members of a reflected object behave when they are reached through their field
 * descriptions: as text, as bytes, as defaults, and one element at a time. Most tests fill a
 * member of a shared test object directly, act through the field that KindsField finds by name,
 * and then look at the member again, so each path is checked against the real list. Expected
 * element lists are exact, which means that a trace must follow the operations in their written
 * order. The last tests do the same with free-standing list values, which hold their own list and
 * need no object.
 */
#include "FieldTestClasses.h"

#include "core/rtti/ClassFieldImpl.h"
#include "core/rtti/Log.h"
#include "core/rtti/VectorValue.h"

#include <gtest/gtest.h>

namespace FieldTest {
namespace VectorFieldTest_ {

class VectorFieldTest : public ::testing::Test {
protected:
    void SetUp() override { object = MakeKinds(); }

    // The text starts as "(unset)" so that a GetText that writes nothing shows up in a comparison
    // and cannot pass for an empty list, whose text is "".
    std::string Text(const char* field) {
        std::string text = "(unset)";
        KindsField(field)->GetText(object.get(), text);
        return text;
    }

    std::shared_ptr<TFieldKinds> object;
};

TEST_F(VectorFieldTest, IntListTextAndBinaryForms) {
    std::shared_ptr<CClassField> ints = KindsField("Ints");
    object->m_ints = {5, -3};
    EXPECT_EQ(Text("Ints"), "5|-3");
    int32_t written = 0;
    std::vector<uint8_t> bytes = WriteBytes(*ints, *object, &written);
    // Four bytes of count and four for each element: 4 + 2 * 4 = 12. Numbers are stored low byte
    // first, so -3, which is 0xfffffffd, begins with 0xfd.
    EXPECT_EQ(written, 12);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0, 0, 0, 0x05, 0, 0, 0, 0xfd, 0xff, 0xff, 0xff}));

    auto other = MakeKinds();
    // The target starts longer than the stored list, so a read that overwrote the first two
    // elements without shrinking would leave 3 and 4 behind.
    other->m_ints = {1, 2, 3, 4};
    CMemoryStreamReader reader(bytes);
    EXPECT_EQ(ints->ReadBinary(other.get(), reader), 12);
    EXPECT_EQ(other->m_ints, (std::vector<int>{5, -3})) << "the list takes the stored count";
}

TEST_F(VectorFieldTest, ReadingTextSkipsEmptyPieces) {
    std::shared_ptr<CClassField> ints = KindsField("Ints");
    std::shared_ptr<CClassField> names = KindsField("Names");
    struct Case {
        const char* text;
        // Empty pieces vanish, but a piece that is no number still counts as an element: "x|4"
        // gives 0 and 4. Leading blanks and trailing letters are passed over, so "  8|9z" gives 8
        // and 9.
        std::vector<int> ints;
    } cases[] = {
        {"7||-3|", {7, -3}}, {"|", {}}, {"||", {}}, {"", {}}, {"x|4", {0, 4}}, {"|1", {1}}, {"  8|9z", {8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 must be gone in every case, also where the text yields no element at all: setting
        // from text replaces the list and answers true even for "".
        object->m_ints = {99};
        EXPECT_TRUE(ints->SetFromText(object.get(), c.text, 0));
        EXPECT_EQ(object->m_ints, c.ints);
    }

    EXPECT_TRUE(names->SetFromText(object.get(), "a||b", 0));
    EXPECT_EQ(object->m_names, (std::vector<std::string>{"a", "b"}));

    // Nothing is escaped: a "|" inside an element and an empty element do
    // not survive the text form, but they do survive the binary form.
    object->m_names = {"a|b", ""};
    EXPECT_EQ(Text("Names"), "a|b|");
    // The bytes are taken before the text round trip, because that trip overwrites the list they
    // are compared with later.
    std::vector<uint8_t> bytes = WriteBytes(*names, *object);
    names->SetFromText(object.get(), Text("Names"), 0);
    // The text "a|b|" splits into "a", "b" and an empty piece that is dropped. The count is two
    // again, as before, but the elements are different ones.
    EXPECT_EQ(object->m_names, (std::vector<std::string>{"a", "b"}));
    CMemoryStreamReader reader(bytes);
    names->ReadBinary(object.get(), reader);
    EXPECT_EQ(object->m_names, (std::vector<std::string>{"a|b", ""}));

    object->m_names = {"ab"};
    // A string element carries its own four-byte length ahead of its characters and no terminator,
    // which is why bars and empty strings come through the binary form.
    EXPECT_EQ(WriteBytes(*names, *object), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
}

TEST_F(VectorFieldTest, ElementTextForms) {
    object->m_points = {{1.0f, 2.0f}, {3.5f, -4.0f}};
    EXPECT_EQ(Text("Points"), "1:2|3.5:-4");
    object->m_floats = {1234567.0f, 0.25f};
    // Floats are written with six significant digits and an exponent of three digits, so 1234567
    // loses its last digit in the text. Many C libraries print two exponent digits; the comparison
    // pins three.
    EXPECT_EQ(Text("Floats"), "1.23457e+006|0.25");
    KindsField("Points")->SetFromText(object.get(), "5|1:2", 0);
    // The malformed piece keeps its place as a zero vector, and its 5 is not taken as x. Dropping
    // it would shift the elements behind it.
    EXPECT_EQ(object->m_points, (std::vector<vec2>{{0.0f, 0.0f}, {1.0f, 2.0f}})) << "a vec2 missing its colon";
}

TEST_F(VectorFieldTest, EmptyListIsTheDefault) {
    for (const char* name : {"Ints", "Floats", "Points", "Names", "Targets"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<CClassField> field = KindsField(name);
        EXPECT_TRUE(field->IsDefault(object.get()));
        EXPECT_EQ(Text(name), "");
        int32_t written = 0;
        // An empty list still writes its count, so it takes four bytes in the stream.
        EXPECT_EQ(WriteBytes(*field, *object, &written), (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(written, 4);
        EXPECT_EQ(field->CaptureDefault(object.get()), nullptr);
    }
    // Being default depends on the number of elements, not on their values: one zero makes the
    // list differ from the empty default.
    object->m_ints = {0};
    EXPECT_FALSE(KindsField("Ints")->IsDefault(object.get()));
}

TEST_F(VectorFieldTest, ListsAreNeverEqualAndHaveNoVariant) {
    std::shared_ptr<CClassField> ints = KindsField("Ints");
    auto other = MakeKinds();
    object->m_ints = {1, 2};
    other->m_ints = {1, 2};
    // Both lists hold 1 and 2, yet the answer is false. A caller cannot use IsEqual to find out
    // whether a list has changed.
    EXPECT_FALSE(ints->IsEqual(object.get(), ints.get(), other.get()));
    int32_t one = 1;
    CVariantImpl<int> variant(&one);
    EXPECT_FALSE(ints->EqualsVariant(object.get(), variant));
    EXPECT_FALSE(ints->SetFromVariant(object.get(), variant, 0));
    EXPECT_EQ(object->m_ints, (std::vector<int>{1, 2}));
}

TEST_F(VectorFieldTest, ElementOperations) {
    std::shared_ptr<CClassField> ints = KindsField("Ints");
    CRttiClass* o = object.get();
    int v = 4;
    // The trailing 0 is the tag argument, which matters for reference lists; the numbers here take
    // no tag. The list goes from {4} to {0, 4} with the default element put in front.
    EXPECT_TRUE(ints->AppendElement(o, &v, 0));
    EXPECT_TRUE(ints->InsertDefaultElement(o, 0));
    EXPECT_EQ(object->m_ints, (std::vector<int>{0, 4}));
    EXPECT_TRUE(ints->InsertElementFromText(o, 1, "7", 0));
    v = 9;
    EXPECT_TRUE(ints->InsertElement(o, 3, &v, 0)) << "index = count appends";
    EXPECT_EQ(object->m_ints, (std::vector<int>{0, 7, 4, 9}));
    EXPECT_TRUE(ints->AppendElementFromText(o, "-1|2", 0)) << "one element from the whole text";
    // The text is not split here: the number parse stops at the bar, and the 2 is lost instead of
    // becoming a second element.
    EXPECT_EQ(object->m_ints.back(), -1);
    EXPECT_TRUE(ints->SetElementFromText(o, 0, "3", 0));
    v = 8;
    EXPECT_TRUE(ints->SetElement(o, 1, &v, 0));
    std::string text;
    EXPECT_TRUE(ints->GetElementText(o, 1, text));
    EXPECT_EQ(text, "8");
    int read = 0;
    EXPECT_TRUE(ints->GetElement(o, 2, &read));
    EXPECT_EQ(read, 4);
    EXPECT_EQ(object->m_ints, (std::vector<int>{3, 8, 4, 9, -1}));

    // From {3, 8, 4, 9, -1}, the erase leaves {3, 4, 9, -1}, moving index 0 down gives {4, 3, 9,
    // -1}, and moving index 3 up gives {4, 3, -1, 9}. Down means towards the higher index.
    EXPECT_TRUE(ints->EraseElement(o, 1));
    EXPECT_TRUE(ints->MoveElementDown(o, 0));
    EXPECT_TRUE(ints->MoveElementUp(o, 3));
    EXPECT_EQ(object->m_ints, (std::vector<int>{4, 3, -1, 9}));
    // The last element has no place further down and the first none further up; index 4 equals the
    // count and names no element.
    EXPECT_FALSE(ints->MoveElementDown(o, 3));
    EXPECT_FALSE(ints->MoveElementUp(o, 0));
    EXPECT_FALSE(ints->MoveElementUp(o, 4));
    // Growing appends zeros and shrinking cuts from the tail, so {4, 3} is left after the second
    // resize and {4} after the removal.
    EXPECT_TRUE(ints->ResizeElements(o, 6));
    EXPECT_EQ(object->m_ints, (std::vector<int>{4, 3, -1, 9, 0, 0}));
    EXPECT_TRUE(ints->ResizeElements(o, 2));
    EXPECT_TRUE(ints->RemoveLastElement(o));
    EXPECT_EQ(ints->GetElementCount(o), 1u);
    EXPECT_TRUE(ints->RemoveLastElement(o));
    EXPECT_TRUE(ints->RemoveLastElement(o)) << "an empty list answers true";
    EXPECT_FALSE(ints->MoveElementDown(o, 0));
    EXPECT_FALSE(ints->MoveElementUp(o, 0));

    // Indices outside the list are refused, never used.
    EXPECT_FALSE(ints->SetElement(o, 0, &v, 0));
    EXPECT_FALSE(ints->GetElement(o, 0, &read));
    EXPECT_FALSE(ints->GetElementText(o, 0, text));
    EXPECT_FALSE(ints->EraseElement(o, 0));
    // Insertion accepts an index equal to the count, which is 0 by now, so 1 is the first index
    // refused. Setting, reading and erasing refuse 0 already.
    EXPECT_FALSE(ints->InsertElement(o, 1, &v, 0));
    EXPECT_FALSE(ints->InsertDefaultElement(o, 2));
    EXPECT_TRUE(object->m_ints.empty());

    // Simple fields answer false or 0.
    std::shared_ptr<CClassField> count = KindsField("Count");
    EXPECT_FALSE(count->InsertDefaultElement(o, 0));
    EXPECT_EQ(count->GetElementCount(o), 0u);
}

TEST_F(VectorFieldTest, ReferenceListsTagsCachesAndRemapping) {
    std::shared_ptr<CClassField> targets = KindsField("Targets");
    EXPECT_EQ(targets->GetValueTypeRef().mode, 0x180u);
    EXPECT_EQ(targets->GetValueTypeInfo(), TFieldTarget::GetStaticTypeInfo());
    CRttiClass* o = object.get();

    std::string a = GuidToString(MakeId(1));
    std::string b = GuidToString(MakeId(2));
    // The surplus bars must not produce null references between the two real ones, and the tag 7
    // goes to each element that was read.
    EXPECT_TRUE(targets->SetFromText(o, "|" + a + "||" + b + "|", 7));
    ASSERT_EQ(object->m_targets.size(), 2u);
    EXPECT_EQ(object->m_targets[0].GetGuid().tag, 7u);
    EXPECT_EQ(object->m_targets[1].GetGuid().tag, 7u);
    EXPECT_EQ(Text("Targets"), a + "|" + b) << "the tag is not part of the text";

    // n references: 4 + 20 n bytes, tag words included.
    std::vector<uint8_t> bytes = WriteBytes(*targets, *object);
    EXPECT_EQ(bytes.size(), 44u);
    auto other = MakeKinds();
    CMemoryStreamReader reader(bytes);
    EXPECT_EQ(targets->ReadBinary(other.get(), reader), 44);
    ASSERT_EQ(other->m_targets.size(), 2u);
    // ReadBinary takes no tag argument; the 7 comes back from the stream itself.
    EXPECT_EQ(other->m_targets[1].GetGuid(), MakeId(2, 7));

    // Remapping through a load's table, the tag always last.
    GuidRemap remap;
    // The table maps 1 to 11 with tag 3, but the call's tag 5 is stamped afterwards and wins.
    // Identifier 2 has no entry, so it stays as it is and still receives the tag.
    remap.Add(MakeId(1), MakeId(11, 3));
    EXPECT_TRUE(targets->SetFromTextRemapped(o, a + "|" + b, 5, remap));
    EXPECT_EQ(object->m_targets[0].GetGuid(), MakeId(11, 5));
    EXPECT_EQ(object->m_targets[1].GetGuid(), MakeId(2, 5));
    GuidRemap whole;
    // The key has to match the tag word as well, hence MakeId(2, 5) as the list now holds it.
    // RemapReferences takes no tag, so the 6 from the table stays.
    whole.Add(MakeId(2, 5), MakeId(22, 6));
    targets->RemapReferences(o, whole);
    EXPECT_EQ(object->m_targets[1].GetGuid(), MakeId(22, 6)) << "the whole identifier, tag word included";

    // Typed element operations copy the identifier, then drop the cache and
    // take the tag; reading copies identifier and cache.
    reference_ptr<TFieldTarget> given(MakeId(3, 1));
    // Element operations on a reference list exchange base_reference_ptr, not the typed pointer;
    // the read below fills the same type.
    EXPECT_TRUE(targets->InsertElement(o, 0, static_cast<const base_reference_ptr*>(&given), 9));
    EXPECT_EQ(object->m_targets[0].GetGuid(), MakeId(3, 9));
    EXPECT_TRUE(targets->InsertDefaultElement(o, 0));
    EXPECT_TRUE(object->m_targets[0].IsNull());
    base_reference_ptr out;
    // The default element inserted in front has pushed the given one from index 0 to index 1.
    EXPECT_TRUE(targets->GetElement(o, 1, &out));
    EXPECT_EQ(out.GetGuid(), MakeId(3, 9));
    EXPECT_TRUE(targets->AppendElementFromText(o, a, 4));
    EXPECT_EQ(object->m_targets.back().GetGuid(), MakeId(1, 4));
    EXPECT_EQ(targets->GetKind(), 0x87);
    EXPECT_EQ(targets->GetValueType(), VT_REFERENCE);
}

TEST_F(VectorFieldTest, WidgetListsHaveNoStoredForm) {
    std::shared_ptr<CClassField> widgets = KindsField("Widgets");
    ASSERT_NE(widgets, nullptr);
    // The null in the middle makes the move at the end visible: the first widget changes places
    // with it.
    object->m_widgets = {std::make_shared<TWidgetLike>(), nullptr, std::make_shared<TWidgetLike>()};
    std::string text = "untouched";
    EXPECT_FALSE(widgets->GetText(object.get(), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(widgets->SetFromText(object.get(), "a|b", 0));
    EXPECT_FALSE(widgets->AppendElementFromText(object.get(), "a", 0));
    int32_t written = 0;
    // Three widgets are held, yet a count of zero is written, so what is stored describes an empty
    // list.
    EXPECT_EQ(WriteBytes(*widgets, *object, &written), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(written, 4);
    std::vector<uint8_t> bytes{1, 0, 0, 0};
    CMemoryStreamReader reader(bytes);
    // The stream announces one element, but the field reports 0 bytes read and leaves its three
    // widgets alone.
    EXPECT_EQ(widgets->ReadBinary(object.get(), reader), 0);
    EXPECT_EQ(object->m_widgets.size(), 3u);

    // Typed element operations still work.
    std::shared_ptr<TWidgetLike> first;
    EXPECT_TRUE(widgets->GetElement(object.get(), 0, &first));
    EXPECT_EQ(first, object->m_widgets[0]);
    EXPECT_TRUE(widgets->MoveElementDown(object.get(), 0));
    EXPECT_EQ(object->m_widgets[1], first);
}

// A damaged or hostile stream: a stored count that the bytes left cannot
// hold is bounded by them, and the elements that are there are read.
TEST_F(VectorFieldTest, StoredCountsAreBoundedByTheRemainingBytes) {
    struct Case {
        const char* field;
        std::vector<uint8_t> bytes;
        // The expected value is the number of bytes consumed. For the names it is 4 for the count,
        // 4 + 2 for "hi" and 4 + 1 for "x", 15 in all. The targets claim two elements, but the 20
        // bytes after the count hold exactly one.
        int32_t expected;
        const char* text;
    } cases[] = {
        {"Ints", {0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0}, 8, "1"},
        {"Ints", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, 12, "1|2"},
        {"Ints", {0xff, 0xff, 0xff, 0xff}, 4, ""},
        {"Names", {0xff, 0xff, 0xff, 0x0f, 2, 0, 0, 0, 'h', 'i', 1, 0, 0, 0, 'x'}, 15, "hi|x"},
        {"Targets",
         {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0},
         24,
         "1:2:3:4:5:6:7:8:9:10:11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        std::shared_ptr<CClassField> field = KindsField(c.field);
        // Old contents are set before each read so that elements surviving from them would show in
        // the text.
        object->m_ints = {42};
        object->m_names = {"kept"};
        ScopedLogCapture log;
        CMemoryStreamReader reader(c.bytes);
        EXPECT_EQ(field->ReadBinary(object.get(), reader), c.expected);
        EXPECT_EQ(Text(c.field), c.text) << "what the bytes hold is read";
        EXPECT_EQ(log.Count(), 1) << "the short list is logged";
    }
    // The object is shared by all cases, and the reference list was filled by the last one. Its
    // twelfth number is missing from the text, so the tag is checked here.
    ASSERT_EQ(object->m_targets.size(), 1u);
    EXPECT_EQ(object->m_targets[0].GetGuid().tag, 12u) << "the element read whole keeps its stored tag";

    // A count that cannot be read leaves the list as it was.
    {
        object->m_points = {vec2{1, 2}};
        // Three bytes cannot hold a four-byte count. The read consumes them and reports 3, but
        // does not treat the list as empty.
        std::vector<uint8_t> cut{0, 0, 0x80};
        CMemoryStreamReader reader(cut);
        EXPECT_EQ(KindsField("Points")->ReadBinary(object.get(), reader), 3);
        EXPECT_EQ(object->m_points.size(), 1u);
    }

    // A count that exactly fits is read, without a log line.
    ScopedLogCapture log;
    std::vector<uint8_t> exact{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    CMemoryStreamReader reader(exact);
    EXPECT_EQ(KindsField("Ints")->ReadBinary(object.get(), reader), 12);
    EXPECT_EQ(object->m_ints, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(VectorFieldTest, ReadElementBinaryAppendsOneElement) {
    std::shared_ptr<CClassField> names = KindsField("Names");
    object->m_names = {"x"};
    std::vector<uint8_t> bytes{2, 0, 0, 0, 'h', 'i'};
    CMemoryStreamReader reader(bytes);
    // There is no count in front of a single element: four bytes of length and two characters make
    // 6. The element joins "x" instead of replacing it.
    EXPECT_EQ(names->ReadElementBinary(object.get(), reader), 6);
    EXPECT_EQ(object->m_names, (std::vector<std::string>{"x", "hi"}));
    EXPECT_EQ(KindsField("Count")->ReadElementBinary(object.get(), reader), 0);
}

TEST_F(VectorFieldTest, SetValueCopiesAndStampsReferences) {
    std::shared_ptr<CClassField> targets = KindsField("Targets");
    std::vector<reference_ptr<TFieldTarget>> source(2);
    source[0].AssignGuid(MakeId(1, 2));
    source[1].AssignGuid(MakeId(2, 2));
    // SetValue takes the address of a whole list, not of one element. The copies receive tag 6
    // while the source keeps its 2.
    EXPECT_TRUE(targets->SetValue(object.get(), &source, 6));
    ASSERT_EQ(object->m_targets.size(), 2u);
    EXPECT_EQ(object->m_targets[1].GetGuid(), MakeId(2, 6));
    EXPECT_EQ(source[1].GetGuid().tag, 2u) << "the source is read, never changed";
}

// --- list values ---------------------------------------------------------------

TEST(VectorValueTest, ValueOperations) {
    std::shared_ptr<IValue> value = KindsField("Ints")->CreateValue();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetElementCount(), 0u);
    EXPECT_TRUE(value->SetFromText("4", 0));
    EXPECT_TRUE(value->InsertDefaultElement(0));
    std::string text;
    EXPECT_TRUE(value->ToText(text));
    EXPECT_EQ(text, "0|4");
    EXPECT_TRUE(value->AppendElementFromText("12"));
    EXPECT_TRUE(value->SetElementFromText(0, "-5"));
    int v = 6;
    EXPECT_TRUE(value->InsertElement(1, &v));
    // The steps so far: {4}, {0, 4}, {0, 4, 12}, {-5, 4, 12}, {-5, 6, 4, 12}, and this move swaps
    // the first two.
    EXPECT_TRUE(value->MoveElementUp(1));
    value->ToText(text);
    EXPECT_EQ(text, "6|-5|4|12");
    EXPECT_FALSE(value->MoveElementDown(3));
    // Index 4 equals the count. Insertion would append there, but setting needs an existing
    // element.
    EXPECT_FALSE(value->SetElement(4, &v));

    // A clone is independent.
    std::shared_ptr<IValue> clone = value->Clone();
    clone->EraseElement(0);
    EXPECT_EQ(value->GetElementCount(), 4u);
    EXPECT_EQ(clone->GetElementCount(), 3u);

    // Setting a value from its own list keeps the list.
    EXPECT_TRUE(value->SetValue(value->GetAddress(), 0));
    EXPECT_EQ(value->GetElementCount(), 4u);

    // A list value moves into a member and back.
    auto object = MakeKinds();
    EXPECT_TRUE(KindsField("Ints")->SetValue(object.get(), value->GetAddress(), 0));
    EXPECT_EQ(object->m_ints, (std::vector<int>{6, -5, 4, 12}));
    std::shared_ptr<IValue> fromMember = KindsField("Ints")->CreateValue();
    // GetAddress yields the member's list in the form SetValue expects, so lists travel between
    // values and members without passing through text.
    fromMember->SetValue(KindsField("Ints")->GetAddress(object.get()), 0);
    fromMember->ToText(text);
    EXPECT_EQ(text, "6|-5|4|12");
}

TEST(VectorValueTest, ReferenceValuesTakeNoTagInElementOperations) {
    CVectorValue<reference_ptr<TFieldTarget>> value;
    std::string a = GuidToString(MakeId(1));
    EXPECT_TRUE(value.SetFromText(a + "|" + a, 7));
    EXPECT_EQ(value.Get()[1].GetGuid().tag, 7u);
    // Element operations on a value have no tag parameter, unlike setting the whole text, so this
    // element ends with tag 0 beside two that carry 7.
    EXPECT_TRUE(value.AppendElementFromText(a));
    EXPECT_EQ(value.Get()[2].GetGuid().tag, 0u);
    base_reference_ptr given(MakeId(5, 3));
    EXPECT_TRUE(value.InsertElement(0, &given));
    EXPECT_EQ(value.Get()[0].GetGuid(), MakeId(5, 3)) << "stored as given";
    EXPECT_TRUE(value.InsertDefaultElement(0));
    EXPECT_TRUE(value.Get()[0].IsNull());

    GuidRemap remap;
    // The list is now null, 5 with tag 3, 1 with tag 7 twice, and 1 with tag 0. The key includes
    // tag 7, so the last element is left alone although its identifier is otherwise the same.
    remap.Add(MakeId(1, 7), MakeId(9, 1));
    value.RemapReferences(remap);
    EXPECT_EQ(value.Get()[2].GetGuid(), MakeId(9, 1));
    EXPECT_EQ(value.Get()[4].GetGuid(), MakeId(1, 0)) << "no entry for tag word 0";

    std::string text;
    CVectorValue<reference_ptr<TFieldTarget>> nulls;
    // Growing a reference list adds null references. Each is written as eleven zeros, not as an
    // empty piece.
    nulls.ResizeElements(2);
    nulls.ToText(text);
    EXPECT_EQ(text, "0:0:0:0:0:0:0:0:0:0:0|0:0:0:0:0:0:0:0:0:0:0");
}

} // namespace VectorFieldTest_
} // namespace FieldTest
