// The editor's multi-object selection and value lists.
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "scene/hierarchy/DropDownList.h"
#include "scene/hierarchy/SchemaSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// A small class tree: TSelBase with two children, one grandchild, and an
// unrelated class; TSelHidden is left out of class lists.
class TSelBase : public CRttiClass {
    ORVEX_CLASS(TSelBase, CRttiClass)
public:
    int32_t m_alpha = 1;
    std::string m_title = "base";
};
// The order of these calls matters, since the tests expect "Alpha" before "Look.Title".
ORVEX_REGISTER_CLASS(TSelBase, 0) {
    b.Field("Alpha", &TSelBase::m_alpha);
    // With a group given, the full name becomes "Look.Title", and a lookup has to pass both the
    // name and the group.
    b.Field("Look", "Title", &TSelBase::m_title);
}

class TSelLeft : public TSelBase {
    ORVEX_CLASS(TSelLeft, TSelBase)
public:
    float m_left = 0.5f;
};
ORVEX_REGISTER_CLASS(TSelLeft, 0) { b.Field("Left Only", &TSelLeft::m_left); }

class TSelLeftLeaf : public TSelLeft {
    ORVEX_CLASS(TSelLeftLeaf, TSelLeft)
public:
    bool m_leaf = false;
};
ORVEX_REGISTER_CLASS(TSelLeftLeaf, 0) { b.Field("Leaf", &TSelLeftLeaf::m_leaf); }

class TSelRight : public TSelBase {
    ORVEX_CLASS(TSelRight, TSelBase)
public:
    int32_t m_right = 7;
};
ORVEX_REGISTER_CLASS(TSelRight, 0) { b.Field("Right Only", &TSelRight::m_right); }

// Has a field called "Alpha" just like TSelBase but shares only CRttiClass with it. This lets a
// test show that an equal name alone does not make a common property.
class TSelOther : public CRttiClass {
    ORVEX_CLASS(TSelOther, CRttiClass)
public:
    int32_t m_alpha = 3;
};
ORVEX_REGISTER_CLASS(TSelOther, 0) { b.Field("Alpha", &TSelOther::m_alpha); }

class TSelHidden : public CRttiClass {
    ORVEX_CLASS(TSelHidden, CRttiClass)
};
// The flag applies to this class alone; the child registered below with 0 still appears in class
// lists.
ORVEX_REGISTER_CLASS(TSelHidden, CLASSFLAG_NOT_LISTED) {}

class TSelHiddenChild : public TSelHidden {
    ORVEX_CLASS(TSelHiddenChild, TSelHidden)
};
ORVEX_REGISTER_CLASS(TSelHiddenChild, 0) {}

namespace SchemaSelectionTest_ {

// Collects the names in the selection's own order, so comparing the vectors checks order as well
// as content.
std::vector<std::string> FullNames(CSchemaSelection& selection) {
    std::vector<std::string> names;
    for (int i = 0; i < selection.GetPropertyCount(); ++i)
        names.push_back(selection.GetProperty(i)->GetFullName());
    return names;
}

class SchemaSelectionTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs on an
    // incomplete registry.
    void SetUp() override { ASSERT_TRUE(CompleteTypeRegistration()); }
};

TEST_F(SchemaSelectionTest, OneObjectOffersItsPropertiesInOrder) {
    auto selection = CreateSchemaSelection();
    auto left = std::make_shared<TSelLeft>();
    selection->AddObject(left);
    EXPECT_EQ(selection->GetClassName(), "TSelLeft");
    std::vector<std::string> expected;
    // The expected names come from the object itself, so inherited fields are covered without
    // listing them here.
    for (int i = 0; i < left->GetPropertyCount(); ++i)
        expected.push_back(left->GetProperty(i)->GetFullName());
    EXPECT_EQ(FullNames(*selection), expected);
    // The class's own field follows the inherited ones.
    EXPECT_EQ(expected.back(), "Left Only");

    // The same object again changes nothing; a second one of the class
    // keeps every property and gives each two handles.
    selection->AddObject(left);
    EXPECT_EQ(selection->GetObjectCount(), 1);
    auto left2 = std::make_shared<TSelLeft>();
    selection->AddObject(left2);
    EXPECT_EQ(FullNames(*selection), expected);
    // One handle per selected object, hence two for each property.
    for (int i = 0; i < selection->GetPropertyCount(); ++i)
        EXPECT_EQ(selection->GetProperty(i)->GetSubPropertyCount(), 2);
}

TEST_F(SchemaSelectionTest, SiblingsShowTheirCommonBaseAndUnrelatedMoveItUp) {
    auto selection = CreateSchemaSelection();
    auto left = std::make_shared<TSelLeftLeaf>();
    auto right = std::make_shared<TSelRight>();
    // The chains TSelLeftLeaf, TSelLeft, TSelBase and TSelRight, TSelBase first meet at TSelBase,
    // two levels above one object and one above the other.
    selection->AddObject(left);
    selection->AddObject(right);
    EXPECT_EQ(selection->GetCommonClass(), TSelBase::GetStaticTypeInfo());
    EXPECT_EQ(selection->GetClassName(), "TSelBase");
    EXPECT_TRUE(selection->IsKindOfClassName("TSelBase"));
    EXPECT_FALSE(selection->IsKindOfClassName("TSelLeft"));
    EXPECT_EQ(FullNames(*selection), (std::vector<std::string>{"Alpha", "Look.Title"}));
    EXPECT_NE(selection->FindProperty("Title", "Look"), nullptr);
    // The name alone is not enough for a grouped field: an empty group finds only ungrouped ones.
    EXPECT_EQ(selection->FindProperty("Title", ""), nullptr);
    EXPECT_EQ(selection->FindProperty("Left Only", ""), nullptr);

    // An object of another branch: only the root's fields remain.
    auto other = std::make_shared<TSelOther>();
    selection->AddObject(other);
    // TSelOther has an "Alpha" too, yet the common class moves up to CRttiClass and takes the
    // field out of the selection.
    EXPECT_EQ(selection->GetClassName(), "CRttiClass");
    EXPECT_EQ(selection->GetPropertyCount(), CRttiClass::GetStaticTypeInfo()->GetFieldCount());

    // Removing it brings the base's own fields back, each with a handle
    // per remaining object.
    selection->RemoveObject(other);
    EXPECT_EQ(selection->GetClassName(), "TSelBase");
    // Looked up again after the removal, since the property list changed with the common class.
    auto alpha = selection->FindProperty("Alpha", "");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetSubPropertyCount(), 2);
    auto title = selection->FindProperty("Title", "Look");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetSubPropertyCount(), 2);

    // Down to one leaf: its own fields come in as well.
    selection->RemoveObject(right);
    // With a single object left the common class is that object's own, so fields from both derived
    // levels return.
    EXPECT_EQ(selection->GetClassName(), "TSelLeftLeaf");
    EXPECT_NE(selection->FindProperty("Left Only", ""), nullptr);
    EXPECT_NE(selection->FindProperty("Leaf", ""), nullptr);
    EXPECT_EQ(selection->GetPropertyCount(), left->GetPropertyCount());

    selection->RemoveObject(left);
    EXPECT_EQ(selection->GetPropertyCount(), 0);
    EXPECT_EQ(selection->GetClassName(), "");
}

// The two objects belong to sibling classes and share "Alpha" through TSelBase. They start with
// different values so that it shows which one a read uses.
TEST_F(SchemaSelectionTest, ReadsFromTheFirstWritesToAll) {
    auto selection = CreateSchemaSelection();
    auto a = std::make_shared<TSelLeft>();
    auto b = std::make_shared<TSelRight>();
    a->m_alpha = 5;
    b->m_alpha = 9;
    selection->AddObject(a);
    selection->AddObject(b);
    // The cast also checks that the selection hands out its multi-object property and not that of
    // a single object.
    auto alpha = std::dynamic_pointer_cast<CPropertySelection>(selection->FindProperty("Alpha", ""));
    ASSERT_NE(alpha, nullptr);
    // The value comes from a, which was added first, and not the 9 held by b.
    EXPECT_EQ(alpha->GetIntValue(), 5);
    EXPECT_TRUE(alpha->ValuesDiffer());
    EXPECT_TRUE(alpha->SetInt(12));
    EXPECT_EQ(a->m_alpha, 12);
    EXPECT_EQ(b->m_alpha, 12);
    EXPECT_FALSE(alpha->ValuesDiffer());
    // The text is converted to the field's integer type and, like SetInt, reaches the second
    // object as well.
    EXPECT_TRUE(alpha->SetFromText("4"));
    EXPECT_EQ(b->m_alpha, 4);

    // A vanished object counts as different and is dropped on removal.
    b.reset();
    // The selection did not keep b alive. Only the 4 in a remains to be read, so the answer comes
    // from the missing object and not from unequal numbers.
    EXPECT_TRUE(alpha->ValuesDiffer());
    auto stranger = std::make_shared<TSelOther>();
    // The stranger was never selected, but the call still drops the vanished entry. With a alone,
    // the common class narrows from TSelBase to TSelLeft.
    selection->RemoveObject(stranger);
    EXPECT_EQ(selection->GetObjectCount(), 1);
    EXPECT_EQ(selection->GetClassName(), "TSelLeft");
}

TEST_F(SchemaSelectionTest, EmptySelectionAnswersDefaults) {
    auto selection = CreateSchemaSelection();
    // A null object is ignored and not counted.
    selection->AddObject(nullptr);
    EXPECT_EQ(selection->GetObjectCount(), 0);
    EXPECT_EQ(selection->GetCommonClass(), nullptr);
    EXPECT_EQ(selection->GetFunctionCount(), 0);
    EXPECT_EQ(selection->GetId(), LORQ_GUID{});
    std::vector<std::string> names;
    EXPECT_FALSE(selection->ListFunctionsOfType(nullptr, names));
    selection->WaitForLock();

    // Made without any sub-property, so each getter below has to answer from its own default.
    CPropertySelection empty;
    color c = empty.GetColorValue();
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(empty.GetPrecision(), 2);
    EXPECT_FLOAT_EQ(empty.GetStep(), 0.1f);
    EXPECT_EQ(empty.GetDisplayScale(), 1.0f);
    EXPECT_EQ(empty.GetKind(), 1);
    EXPECT_TRUE(empty.IsDefault());
    EXPECT_FALSE(empty.ValuesDiffer());
    EXPECT_EQ(empty.GetSubProperty(0), nullptr);
    // No field at all: no element count either, unlike a single value's 0.
    EXPECT_EQ(empty.GetElementCount(), -1);
    // The preset 77 shows that GetInt leaves its argument alone when there is nothing to read.
    int32_t untouched = 77;
    empty.GetInt(untouched);
    EXPECT_EQ(untouched, 77);

    // ClearSelection forgets everything.
    selection->AddObject(std::make_shared<TSelLeft>());
    selection->ClearSelection();
    EXPECT_EQ(selection->GetObjectCount(), 0);
    EXPECT_EQ(selection->GetPropertyCount(), 0);
    EXPECT_EQ(selection->GetTypeInfo(), nullptr);
}

TEST_F(SchemaSelectionTest, EngineRootCreatesSelectionsAndLists) {
    CLorq root;
    auto selection = root.CreateSchemaSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->GetObjectCount(), 0);
    // 4 and 12 lie just outside the range 5 to 11, for which lists are made; outside it the result
    // is null.
    EXPECT_EQ(root.CreateDropDownList(4), nullptr);
    EXPECT_EQ(root.CreateDropDownList(12), nullptr);
    for (int kind = 5; kind <= 11; ++kind) {
        auto list = root.CreateDropDownList(kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetKind(), kind);
    }
}

// --- value lists ----------------------------------------------------------------------

// The expected depth-first walk in the registry's order of subclasses.
void ExpectedTree(const CTypeInfo* type, std::vector<std::string>& out) {
    // The cast gives null for a type that is not a class. Such a type adds no name, but its
    // children are still walked.
    auto* cls = dynamic_cast<const CClassTypeInfo*>(type);
    // The flag leaves out this one name only; the recursion below goes on beneath it.
    if (cls && !cls->TestFlag4())
        out.push_back(cls->GetName());
    for (const CTypeInfo* child = type->GetFirstChild(); child; child = child->GetNextSibling())
        ExpectedTree(child, out);
}

std::vector<std::string> Names(const IDropDownList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        // In a class list the shown name and the stored text have to agree, so this helper checks
        // each item while collecting.
        EXPECT_EQ(list.GetItemName(i), list.GetValueText(i));
        names.push_back(list.GetItemName(i));
    }
    return names;
}

TEST_F(SchemaSelectionTest, ClassListsWalkTheSubtreeDepthFirst) {
    auto list = CreateDropDownList(VT_STRING);
    ASSERT_NE(list, nullptr);
    PropertySelectionValueHelper(*list, "TSelBase");
    std::vector<std::string> names = Names(*list);
    // The five are "...", TSelBase, TSelLeft, TSelLeftLeaf and TSelRight. ASSERT is needed because
    // the next lines index into the vector.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "...");
    EXPECT_EQ(names[1], "TSelBase");
    std::vector<std::string> expected{"..."};
    ExpectedTree(TSelBase::GetStaticTypeInfo().get(), expected);
    EXPECT_EQ(names, expected);
    // The leaf directly follows its parent.
    auto left = std::find(names.begin(), names.end(), "TSelLeft");
    ASSERT_NE(left, names.end());
    EXPECT_EQ(*(left + 1), "TSelLeftLeaf");

    // Emptied between fills, so each comparison sees the items of one class only.
    list->ClearItems();
    PropertySelectionValueHelper(*list, "TSelHidden");
    // The hidden class is missing from its own list while its child is present.
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"...", "TSelHiddenChild"}));

    list->ClearItems();
    PropertySelectionValueHelper(*list, "NoSuchClassAnywhere");
    // An unknown class name leaves just the leading "..." entry.
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"..."}));
}

TEST_F(SchemaSelectionTest, FindValueIndexComparesByKind) {
    auto object = std::make_shared<TSelRight>();
    object->m_title = "two";
    object->m_right = 30;

    auto texts = CreateDropDownList(VT_STRING);
    texts->AddTextItem("one", "One");
    texts->AddTextItem("two", "Two");
    // The match is on the stored value "two", not on the label "Two".
    EXPECT_EQ(texts->FindValueIndex(*object->FindProperty("Title", "Look")), 1);
    object->m_title = "three";
    // "three" is not in the list, and the answer is 0, the same index as a match with the first
    // item.
    EXPECT_EQ(texts->FindValueIndex(*object->FindProperty("Title", "Look")), 0);

    auto ints = CreateDropDownList(VT_INT32);
    ints->AddIntItem(10, "Ten");
    ints->AddIntItem(30, "Thirty");
    // The text of an integer item is made from its number; the label plays no part.
    EXPECT_EQ(ints->GetValueText(1), "30");
    EXPECT_EQ(ints->FindValueIndex(*object->FindProperty("Right Only", "")), 1);

    auto doubles = CreateDropDownList(VT_DOUBLE);
    doubles->AddDoubleItem(1234567.0, "Big");
    doubles->AddDoubleItem(0.5, "Half");
    // Six significant digits and a three-digit exponent, so 1234567 is rounded to 1.23457e+006.
    EXPECT_EQ(doubles->GetValueText(0), "1.23457e+006");
    auto left = std::make_shared<TSelLeft>();
    // The field is a float and the items are doubles. 0.5 is exact in both types, so the
    // comparison does not depend on rounding.
    EXPECT_EQ(doubles->FindValueIndex(*left->FindProperty("Left Only", "")), 1);
    EXPECT_EQ(doubles->GetDoubleValue(1), 0.5);
}

} // namespace SchemaSelectionTest_
} // namespace Orvex
