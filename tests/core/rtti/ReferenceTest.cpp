#include "RttiTestSupport.h"

#include "core/rtti/ObjectMap.h"
#include "core/rtti/Reference.h"

#include <gtest/gtest.h>


namespace Orvex {
namespace ReferenceTest_ {

class TRefTarget : public CRttiClass {
    ORVEX_CLASS(TRefTarget, CRttiClass)
public:
    int m_value = 0;
};
ORVEX_REGISTER_CLASS(TRefTarget, 0) {}

class TRefDerived : public TRefTarget {
    ORVEX_CLASS(TRefDerived, TRefTarget)
};
ORVEX_REGISTER_CLASS(TRefDerived, 0) {}

class TRefOther : public CRttiClass {
    ORVEX_CLASS(TRefOther, CRttiClass)
};
ORVEX_REGISTER_CLASS(TRefOther, 0) {}

class ReferenceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }
    void TearDown() override { GetObjectMap()->Clear(); }

    template <class T>
    static std::shared_ptr<T> Make(const char* id) {
        auto object = RttiCast<T>(T::GetStaticTypeInfo()->CreateInstance(StringToGuid(id), ""));
        EXPECT_NE(object, nullptr);
        return object;
    }
    // What a hierarchy does with the objects it owns.
    static void Attach(const std::shared_ptr<CRttiClass>& object) {
        object->SetFlag(OBJECTFLAG_ATTACHED, true);
        SetObjectEntry(object);
    }
    static void Detach(const std::shared_ptr<CRttiClass>& object) {
        object->SetFlag(OBJECTFLAG_ATTACHED, false);
        RemoveObjectEntry(object);
    }
};

constexpr const char* kTargetId = "10:0:0:0:0:0:0:0:0:0:1";
constexpr const char* kOtherId = "11:0:0:0:0:0:0:0:0:0:1";

TEST_F(ReferenceTest, ResolvesToALiveObjectOfTheRightClass) {
    auto target = Make<TRefTarget>(kTargetId);
    auto derived = Make<TRefDerived>("12:0:0:0:0:0:0:0:0:0:1");
    auto other = Make<TRefOther>(kOtherId);
    Attach(target);
    Attach(derived);
    Attach(other);

    reference_ptr<TRefTarget> byText(kTargetId);
    EXPECT_EQ(byText.lock(), target);
    EXPECT_EQ(byText.lock(), target); // now from the cache

    reference_ptr<TRefTarget> toDerived(derived->GetId());
    EXPECT_EQ(toDerived.lock(), derived);

    // An object of another class, a missing object: empty, nothing cached.
    reference_ptr<TRefTarget> wrongClass(other->GetId());
    EXPECT_EQ(wrongClass.lock(), nullptr);
    reference_ptr<TRefDerived> baseObject(target->GetId());
    EXPECT_EQ(baseObject.lock(), nullptr);
    reference_ptr<TRefTarget> missing("99:0:0:0:0:0:0:0:0:0:1");
    EXPECT_EQ(missing.lock(), nullptr);
    reference_ptr<TRefTarget> null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.lock(), nullptr);

    // Any reflected object serves the interface references.
    reference_ptr<IHierarchyObject> any(other->GetId());
    EXPECT_EQ(any.lock(), other);
    reference_ptr<CRttiClass> root(other->GetId());
    EXPECT_EQ(root.lock(), other);
}

TEST_F(ReferenceTest, TagWordTellsIdentifiersApart) {
    auto target = Make<TRefTarget>(kTargetId);
    Attach(target);
    LORQ_GUID tagged = target->GetId();
    tagged.tag = 5;
    reference_ptr<TRefTarget> reference(tagged);
    EXPECT_FALSE(reference.IsNull());
    EXPECT_EQ(reference.lock(), nullptr);

    // A null identifier read into an object of a tagged hierarchy keeps the tag.
    CSimpleValue<reference_ptr<TRefTarget>> value;
    EXPECT_TRUE(value.SetFromText("0:0:0:0:0:0:0:0:0:0:0", 7));
    EXPECT_FALSE(value.Get().IsNull());
    EXPECT_EQ(value.Get().GetGuid().tag, 7u);
    EXPECT_EQ(value.Get().lock(), nullptr);
}

TEST_F(ReferenceTest, SurvivesTheTargetsDeath) {
    auto target = Make<TRefTarget>(kTargetId);
    Attach(target);
    reference_ptr<TRefTarget> reference(target);
    EXPECT_EQ(reference.GetGuid(), target->GetId());
    ASSERT_EQ(reference.lock(), target);

    const LORQ_GUID id = target->GetId();
    Detach(target);
    target.reset(); // the object is gone; the reference held no strong pointer
    EXPECT_EQ(reference.lock(), nullptr);
    EXPECT_EQ(reference.GetGuid(), id);

    // A new object under the same identifier is found again.
    auto replacement = Make<TRefTarget>(kTargetId);
    Attach(replacement);
    EXPECT_EQ(reference.lock(), replacement);
}

TEST_F(ReferenceTest, DetachedObjectsAreNotHandedOut) {
    auto target = Make<TRefTarget>(kTargetId);
    Attach(target);
    reference_ptr<TRefTarget> reference(target->GetId());
    ASSERT_EQ(reference.lock(), target);

    // Left its hierarchy but still alive (and still cached): not handed out.
    Detach(target);
    EXPECT_EQ(reference.lock(), nullptr);

    Attach(target);
    EXPECT_EQ(reference.lock(), target);

    // A cached object that took another identifier is not handed out either.
    LORQ_GUID renamed = StringToGuid("77:0:0:0:0:0:0:0:0:0:1");
    RemoveObjectEntry(target);
    target->SetId(renamed);
    SetObjectEntry(target);
    EXPECT_EQ(reference.lock(), nullptr);
}

TEST_F(ReferenceTest, ConstructionAndAssignmentFromObjects) {
    auto target = Make<TRefTarget>(kTargetId);
    // Not attached: construction gives a null reference...
    reference_ptr<TRefTarget> constructed(target);
    EXPECT_TRUE(constructed.IsNull());
    // ...assignment takes the identifier without the attachment test.
    reference_ptr<TRefTarget> assigned;
    assigned = target;
    EXPECT_EQ(assigned.GetGuid(), target->GetId());
    assigned = std::shared_ptr<TRefTarget>();
    EXPECT_TRUE(assigned.IsNull());

    auto derived = Make<TRefDerived>("12:0:0:0:0:0:0:0:0:0:1");
    Attach(derived);
    reference_ptr<TRefTarget> fromDerived = derived;
    EXPECT_EQ(fromDerived.lock(), derived);

    // Copies share identifier and cache; Reset and SetGuid drop both.
    reference_ptr<TRefTarget> copy = fromDerived;
    EXPECT_EQ(copy, fromDerived);
    EXPECT_EQ(copy.lock(), derived);
    copy.Reset();
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(copy.lock(), nullptr);
    copy.SetGuid(derived->GetId());
    EXPECT_EQ(copy.lock(), derived);

    // A reference of another class copied in through the base is still
    // checked against its own class.
    reference_ptr<TRefOther> otherClass;
    otherClass = static_cast<const base_reference_ptr&>(fromDerived);
    EXPECT_EQ(otherClass.GetGuid(), derived->GetId());
    EXPECT_EQ(otherClass.lock(), nullptr);
}

TEST_F(ReferenceTest, ReferenceValuesAndVariants) {
    auto target = Make<TRefTarget>(kTargetId);
    Attach(target);
    reference_ptr<TRefTarget> source(target);

    CSimpleValue<reference_ptr<TRefTarget>> value;
    EXPECT_TRUE(value.Get().IsNull());
    EXPECT_TRUE(value.SetValue(&source, 0));
    EXPECT_EQ(value.Get().lock(), target);
    std::string text;
    EXPECT_TRUE(value.ToText(text));
    EXPECT_EQ(text, kTargetId);
    EXPECT_TRUE(value.SetValue(&source, 3)); // the hierarchy tag is stamped
    EXPECT_EQ(value.Get().GetGuid().tag, 3u);
    EXPECT_EQ(value.Get().lock(), nullptr);

    auto clone = value.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<reference_ptr<TRefTarget>*>(clone->GetAddress())->GetGuid().tag, 3u);

    GuidRemap remap;
    LORQ_GUID moved = StringToGuid("20:0:0:0:0:0:0:0:0:0:1");
    remap.Add(value.Get().GetGuid(), moved);
    value.RemapReferences(remap);
    EXPECT_EQ(value.Get().GetGuid(), moved);

    CVariantImpl<reference_ptr<TRefTarget>> variant(&source);
    LORQ_GUID id;
    EXPECT_TRUE(variant.AsGuid(&id));
    EXPECT_EQ(id, target->GetId());
    EXPECT_TRUE(variant.AsText(&text));
    EXPECT_EQ(text, kTargetId);
    reference_ptr<IHierarchyObject> into;
    EXPECT_TRUE(variant.AsReference(&into));
    EXPECT_EQ(into.lock(), target);
    float number = 2.0f;
    EXPECT_FALSE(variant.AsFloat(&number));
    EXPECT_EQ(number, 2.0f);
}

} // namespace ReferenceTest_
} // namespace Orvex
