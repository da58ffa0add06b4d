/*
 * Tests the handles through which a reflected object's fields are read and written by name, group
 * or index. A fixture builds a new object for each test, and the tests fetch handles from it, act
 * through them and then check both the handle's answer and the object's own members. The object
 * also counts change notices, so many tests compare that running total to tell a real change from
 * a repeated value or a refused call. Later tests cover identifier tags, list elements, handles
 * whose object cannot be reached, and comparison of handles across objects.
 */
#include "FieldTestClasses.h"

#include "core/rtti/ClassField.h"
#include "core/rtti/FieldProperty.h"
#include "core/rtti/Values.h"

#include <gtest/gtest.h>

namespace FieldTest {
namespace PropertyTest_ {

// GoogleTest constructs a new fixture for every TEST_F and runs SetUp first, so values, tags and
// notice counts changed by one test never reach the next.
class PropertyTest : public ::testing::Test {
protected:
    void SetUp() override { object = MakeKinds(); }

    // Gives nullptr when no field matches both name and group. Tests that chain a call straight
    // onto the result therefore rely on the field existing; a wrong name there would crash instead
    // of failing an expectation.
    std::shared_ptr<IProperty> Handle(const char* name, const char* group = "") {
        return object->FindProperty(name, group);
    }

    // The strong pointer that keeps the object alive. Handles don't extend its life, which is why
    // resetting this one pointer is enough to orphan them.
    std::shared_ptr<TFieldKinds> object;
};

TEST_F(PropertyTest, HandlesByNameAndIndex) {
    EXPECT_EQ(Handle("Speed"), nullptr) << "a prefixed field needs its group";
    std::shared_ptr<IProperty> speed = Handle("Speed", "Motion");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->GetName(), "Speed");
    EXPECT_EQ(speed->GetGroup(), "Motion");
    EXPECT_EQ(speed->GetFullName(), "Motion.Speed");
    EXPECT_EQ(speed->GetObject(), object);
    EXPECT_EQ(speed->GetObjectClassName(), "TFieldKinds");
    EXPECT_EQ(speed->GetSubPropertyCount(), 0);
    EXPECT_EQ(Handle("Nothing"), nullptr);

    int count = object->GetPropertyCount();
    ASSERT_GT(count, 0);
    // Valid indices run from 0 to count - 1. The two checks after the loop use count itself, the
    // first index past the end, and expect a null handle and kind 0 instead of a failure.
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IProperty> handle = object->GetProperty(i);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->GetKind(), object->GetPropertyKind(i));
        EXPECT_EQ(handle->IsList(), dynamic_cast<cVectorFieldProperty*>(handle.get()) != nullptr);
    }
    EXPECT_EQ(object->GetProperty(count), nullptr);
    EXPECT_EQ(object->GetPropertyKind(count), 0);
}

TEST_F(PropertyTest, EditorAttributes) {
    std::shared_ptr<IProperty> count = Handle("Count");
    EXPECT_EQ(count->GetKind(), 2);
    EXPECT_EQ(count->GetEditorGroup(), "Logic");
    EXPECT_EQ(count->GetDescription(), "How many");
    EXPECT_TRUE(count->IsFlagged());
    // The two calls together pin down that one matching bit is enough: the pair of flags passes
    // although FIELDFLAG_NO_READ alone does not, so the match comes from FIELDFLAG_MARKED.
    EXPECT_TRUE(count->TestFlags(FIELDFLAG_MARKED | FIELDFLAG_NO_READ));
    EXPECT_FALSE(count->TestFlags(FIELDFLAG_NO_READ));
    EXPECT_FLOAT_EQ(count->GetDisplayScale(), 1.0f);

    std::shared_ptr<IProperty> speed = Handle("Speed", "Motion");
    EXPECT_FLOAT_EQ(speed->GetDisplayScale(), 57.32484f);
    EXPECT_FLOAT_EQ(speed->GetStep(), 0.1f);
    EXPECT_EQ(speed->GetPrecision(), 2);

    std::shared_ptr<IProperty> image = Handle("Image");
    EXPECT_EQ(image->GetKind(), 12);
    EXPECT_TRUE(image->IsFileName());
    EXPECT_FALSE(image->IsText());
    EXPECT_EQ(image->GetFileFilter(), "Image (*.png)");
    EXPECT_TRUE(Handle("Title")->IsText());
    EXPECT_EQ(Handle("Ints")->GetKind(), 0x82);
    EXPECT_TRUE(Handle("Ints")->IsList());
    EXPECT_FALSE(image->HasValueList());
    EXPECT_TRUE(image->GetValueList().empty());

    std::shared_ptr<IProperty> target = Handle("Target");
    EXPECT_EQ(target->GetTargetClass(), TFieldTarget::GetStaticTypeInfo());
    EXPECT_TRUE(target->AcceptsClass(TFieldTarget::GetStaticTypeInfo().get()));
    EXPECT_FALSE(target->AcceptsClass(TOtherTarget::GetStaticTypeInfo().get()));
    EXPECT_FALSE(count->AcceptsClass(TFieldTarget::GetStaticTypeInfo().get()));
    EXPECT_EQ(count->GetTargetClass(), nullptr);
}

TEST_F(PropertyTest, TypedGettersConvertTheMember) {
    std::shared_ptr<IProperty> count = Handle("Count");
    EXPECT_EQ(count->GetIntValue(), 7);
    EXPECT_FLOAT_EQ(count->GetFloatValue(), 7.0f);
    EXPECT_DOUBLE_EQ(count->GetDoubleValue(), 7.0);
    EXPECT_TRUE(count->GetBoolValue());
    EXPECT_EQ(count->GetStringValue(), "7");
    // Starts from 9, a value no conversion would produce, so a write to the out parameter would
    // show. The getter that returns by value has nothing to leave alone and gives a default vec2
    // instead.
    vec2 untouched{9.0f, 9.0f};
    count->GetVec2(untouched);
    EXPECT_EQ(untouched, (vec2{9.0f, 9.0f})) << "no conversion: out untouched";
    EXPECT_EQ(count->GetVec2Value(), (vec2{}));

    EXPECT_EQ(Handle("Position")->GetVec2Value(), (vec2{1.0f, 2.0f}));
    EXPECT_EQ(Handle("Axis")->GetVec3Value(), (vec3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Handle("Tint")->GetColorValue(), (color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Handle("Rotation")->GetQuaternionValue(), (quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Handle("Locked")->GetBoolValue());
    EXPECT_FALSE(Handle("Hidden")->GetBoolValue());

    // The second argument of MakeId is the tag. The identifier read back keeps tag 2, but the text
    // equals that of MakeId(3) made without one, so the text form does not carry the tag.
    object->m_target.AssignGuid(MakeId(3, 2));
    EXPECT_EQ(Handle("Target")->GetGuidValue(), MakeId(3, 2));
    EXPECT_EQ(Handle("Target")->GetStringValue(), GuidToString(MakeId(3)));

    // A copy keeps its value when the member changes.
    std::shared_ptr<IVariant> copy = count->GetValueCopy();
    // The copy was taken while the member was 7. After the direct write of 100 the copy must still
    // give 7, while the handle reads the member afresh and gives 100.
    ASSERT_NE(copy, nullptr);
    object->m_count = 100;
    int32_t held = 0;
    copy->AsInt(&held);
    EXPECT_EQ(held, 7);
    EXPECT_EQ(count->GetIntValue(), 100);
}

TEST_F(PropertyTest, SettersConvertAndNotifyOncePerChange) {
    std::shared_ptr<IProperty> count = Handle("Count");
    // A setter's result says whether the value was accepted, not whether anything changed. Storing
    // 7 over 7 succeeds and sends no notice.
    EXPECT_TRUE(count->SetInt(7)) << "the value it already holds";
    EXPECT_EQ(object->m_notices, 0);

    EXPECT_TRUE(count->SetFloat(2.9f));
    EXPECT_EQ(object->m_count, 2) << "converted by the variant";
    EXPECT_EQ(object->m_notices, 1);
    EXPECT_EQ(object->m_lastNotice, "Count");
    // Both calls convert to the 2 already stored, so the comparison has to happen after
    // conversion. The count stays at 1 through these and through the refused null string and vec2
    // that follow.
    EXPECT_TRUE(count->SetDouble(2.0));
    EXPECT_TRUE(count->SetCString("2"));
    EXPECT_EQ(object->m_notices, 1);
    EXPECT_FALSE(count->SetCString(nullptr));
    EXPECT_FALSE(count->SetVec2(vec2{1.0f, 1.0f})) << "no conversion from vec2 to int";
    EXPECT_EQ(object->m_notices, 1);

    EXPECT_TRUE(Handle("Hidden")->SetBool(true));
    // Checks the whole word and not just the bool: 0x3 has two bits set, so setting this field
    // must leave the other bit in place.
    EXPECT_EQ(object->GetCustomWord(), 0x3u);
    EXPECT_TRUE(Handle("Hidden")->SetInt(1)) << "already set";
    EXPECT_EQ(object->m_notices, 2);

    EXPECT_TRUE(Handle("Axis")->SetVec3(vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Handle("Tint")->SetColor(color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Handle("Title")->SetString("new"));
    EXPECT_EQ(object->m_title, "new");
    // Three accepted changes (Axis, Tint, Title) take the count from 2 to 5, one notice each.
    EXPECT_EQ(object->m_notices, 5);

    // Quaternions have no text form.
    EXPECT_FALSE(Handle("Rotation")->SetFromText("1:2:3:4"));
    EXPECT_EQ(object->m_notices, 5);

    // Events have no value.
    EXPECT_FALSE(Handle("Good Item Inserted", "Events")->SetString("x"));
}

// An owner whose interface lies before its reflected part: the cast to
// the interface moves the address the other way than for TFieldKinds.
class TOwnerFirst : public IPropertyOwner, public TFieldTarget {
public:
    uint32_t GetPropertyTag() const override { return m_tag; }
    void OnPropertyChanged(const std::shared_ptr<IProperty>&) override {}
    uint32_t m_tag = 0;
};

// The tag is remembered per class between calls: objects of several classes
// asked in turn (owners at different places, non-owners) each give their own.
TEST_F(PropertyTest, PropertyTagOfEachObjectWhateverItsClass) {
    object->m_tag = 3;
    auto derived = std::make_shared<TFieldKindsDerived>();
    derived->m_tag = 4;
    auto first = std::make_shared<TOwnerFirst>();
    first->m_tag = 6;
    auto second = std::make_shared<TOwnerFirst>();
    second->m_tag = 8;
    auto plain = std::make_shared<TFieldTarget>();
    // The order matters. The first pair repeats one object; first and second share a class but
    // hold 6 and 8, so remembering the tag's value per class, and not where to find it, would give
    // 6 twice. plain has no owner interface and must give 0 even right after an owner was asked.
    const std::pair<const CRttiClass*, uint32_t> cases[] = {
        {object.get(), 3},  {object.get(), 3}, {first.get(), 6}, {second.get(), 8}, {plain.get(), 0},
        {derived.get(), 4}, {first.get(), 6},  {plain.get(), 0}, {object.get(), 3}, {second.get(), 8},
    };
    for (const auto& [asked, tag] : cases)
        EXPECT_EQ(GetPropertyTag(*asked), tag);
}

TEST_F(PropertyTest, IdentifiersTakeTheHierarchyTag) {
    object->m_tag = 5;
    std::shared_ptr<IProperty> target = Handle("Target");
    // The identifier passed in has no tag; the object's tag 5 is stamped on as it is stored,
    // giving MakeId(8, 5). Setting from text takes the same stamp.
    EXPECT_TRUE(target->SetGuid(MakeId(8)));
    EXPECT_EQ(object->m_target.GetGuid(), MakeId(8, 5));
    EXPECT_EQ(object->m_notices, 1);
    EXPECT_TRUE(target->SetFromText(GuidToString(MakeId(9))));
    EXPECT_EQ(object->m_target.GetGuid(), MakeId(9, 5));

    std::shared_ptr<IProperty> targets = Handle("Targets");
    EXPECT_TRUE(targets->InsertElementId(0, MakeId(1)));
    // Setting a list from text replaces its content. The element inserted before is gone, so index
    // 1 holds the second identifier of the text, 3; appending would have left 2 there.
    EXPECT_TRUE(targets->SetFromText(GuidToString(MakeId(2)) + "|" + GuidToString(MakeId(3))));
    EXPECT_EQ(object->m_targets[1].GetGuid(), MakeId(3, 5));
    EXPECT_TRUE(targets->SetElementId(1, MakeId(4)));
    LORQ_GUID read;
    EXPECT_TRUE(targets->GetElementId(1, read));
    EXPECT_EQ(read, MakeId(4, 5));
    EXPECT_FALSE(Handle("Ints")->InsertElementId(0, MakeId(1))) << "identifiers only on reference lists";
}

TEST_F(PropertyTest, ListHandleElementOperations) {
    // Written straight to the member, which sends no notice, so the count below starts from 0.
    object->m_ints = {1, 2, 3, 4};
    std::shared_ptr<IProperty> ints = Handle("Ints");
    EXPECT_EQ(ints->GetElementCount(), 4);
    EXPECT_EQ(ints->GetStringValue(), "1|2|3|4");
    EXPECT_EQ(ints->GetIntValue(), 0) << "lists have no single value";
    EXPECT_FALSE(ints->SetInt(3));

    // The first element cannot move up and the last, index 3 of 4, cannot move down. Refused calls
    // must leave both the list and the notice count as they were.
    EXPECT_FALSE(ints->MoveElementUp(0));
    EXPECT_FALSE(ints->MoveElementDown(3));
    float f = 1.0f;
    // Element access takes a raw pointer plus a type code and wants the exact type, unlike the
    // single-value setters, which convert.
    EXPECT_FALSE(ints->SetElement(0, &f, VT_FLOAT)) << "value type mismatch";
    EXPECT_EQ(object->m_notices, 0);
    EXPECT_EQ(object->m_ints, (std::vector<int>{1, 2, 3, 4}));

    // Step by step from 1,2,3,4: set gives 10,2,3,4; move down 2,10,3,4; insert at the end
    // 2,10,3,4,0; text 2,10,3,4,5; erase index 2 2,10,4,5; remove last 2,10,4; resize 2,10,4,0.
    // Seven changes, seven notices.
    int v = 10;
    EXPECT_TRUE(ints->SetElement(0, &v, VT_INT32));
    EXPECT_TRUE(ints->MoveElementDown(0));
    EXPECT_TRUE(ints->InsertDefaultElement(4));
    EXPECT_TRUE(ints->SetElementFromText(4, "5"));
    EXPECT_TRUE(ints->EraseElement(2));
    EXPECT_TRUE(ints->RemoveLastElement());
    EXPECT_TRUE(ints->ResizeElements(4));
    EXPECT_EQ(object->m_ints, (std::vector<int>{2, 10, 4, 0}));
    EXPECT_EQ(object->m_notices, 7);

    int read = 0;
    EXPECT_TRUE(ints->GetElement(1, &read, VT_INT32));
    EXPECT_EQ(read, 10);
    EXPECT_FALSE(ints->GetElement(1, &read, VT_FLOAT));
    std::string text;
    EXPECT_TRUE(ints->GetElementText(2, text));
    EXPECT_EQ(text, "4");
    auto* list = dynamic_cast<cFieldPropertyBase*>(ints.get());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->InsertElementFromText(0, "-8"));
    EXPECT_EQ(object->m_ints.front(), -8);
    EXPECT_EQ(object->m_notices, 8) << "reads send no notice";

    EXPECT_TRUE(ints->SetFromText("7|8"));
    EXPECT_EQ(object->m_ints, (std::vector<int>{7, 8}));
    EXPECT_FALSE(ints->IsDefault());
}

TEST_F(PropertyTest, HandlesOutliveTheirObjectSafely) {
    std::shared_ptr<IProperty> count = Handle("Count");
    std::shared_ptr<IProperty> ints = Handle("Ints");
    // Drops the last strong pointer while two handles remain. From here setters return false,
    // value getters give zero, empty or null, and out parameters keep what they held, as the 17
    // below shows.
    object.reset();
    EXPECT_EQ(count->GetObject(), nullptr);
    EXPECT_FALSE(count->SetInt(3));
    EXPECT_EQ(count->GetIntValue(), 0);
    int32_t untouched = 17;
    count->GetInt(untouched);
    EXPECT_EQ(untouched, 17);
    EXPECT_EQ(count->GetValueCopy(), nullptr);
    EXPECT_FALSE(count->IsDefault());
    EXPECT_EQ(count->GetObjectClassName(), "");
    EXPECT_EQ(count->GetName(), "Count") << "the field still exists";
    EXPECT_EQ(count->GetExtraText(), "");
    EXPECT_FALSE(ints->InsertDefaultElement(0));
    EXPECT_EQ(ints->GetElementCount(), 0);
    EXPECT_EQ(ints->GetStringValue(), "");
}

TEST_F(PropertyTest, HandleOnAnObjectWithoutSelfNeverLocks) {
    RttiTest::EnsureRegistryComplete();
    // Lives on the stack with no shared_ptr owning it, so a handle can be made but can never lock
    // its object. It behaves like an orphaned one: reads give 0 although the member is 7, and
    // writes are refused.
    TFieldKinds local;
    std::shared_ptr<IProperty> count = local.FindProperty("Count", "");
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(count->SetInt(1));
    EXPECT_EQ(count->GetIntValue(), 0);
    EXPECT_EQ(local.m_count, 7);
}

TEST_F(PropertyTest, EqualityAndDefaults) {
    auto other = MakeKinds();
    std::shared_ptr<IProperty> otherCount = other->FindProperty("Count", "");
    // Keeps the handle alive for the raw pointer cast from it on the next line. Casting directly
    // from the temporary that Handle returns would leave that pointer dangling.
    std::shared_ptr<IProperty> keepA = Handle("Count");
    auto* a = dynamic_cast<cFieldPropertyBase*>(keepA.get());
    ASSERT_NE(a, nullptr);
    // Equality compares the field and its current value, not the owning object: two objects both
    // holding 7 match, and stop matching once one holds 1.
    EXPECT_TRUE(a->IsEqual(*otherCount));
    other->m_count = 1;
    EXPECT_FALSE(a->IsEqual(*otherCount));
    EXPECT_FALSE(a->IsEqual(*other->FindProperty("Mask", ""))) << "another field";
    EXPECT_TRUE(keepA->IsDefault());
    EXPECT_FALSE(otherCount->IsDefault());

    std::string text;
    EXPECT_TRUE(a->GetText(text));
    EXPECT_EQ(text, "7");

    GuidRemap remap;
    // Maps identifier 1 to 2. The target is set to 1 beforehand, so the remap through the handle
    // must rewrite the stored identifier to 2.
    remap.Add(MakeId(1), MakeId(2));
    object->m_target.AssignGuid(MakeId(1));
    std::shared_ptr<IProperty> keepTarget = Handle("Target");
    auto* target = dynamic_cast<cFieldPropertyBase*>(keepTarget.get());
    ASSERT_NE(target, nullptr);
    target->RemapReferences(remap);
    EXPECT_EQ(object->m_target.GetGuid(), MakeId(2));
}

} // namespace PropertyTest_
} // namespace FieldTest
