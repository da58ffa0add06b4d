/*
 * Exercises the class registry of the RTTI system with a small family of classes registered just
 * for the tests. The registration bodies run first and fill each class's tables of fields, methods
 * and triggers. The fixture then has the registry completed, and the tests query the finished type
 * objects by name, index and signature. Expected indices and counts come straight from the order
 * and number of the registration lines, so adding or moving a field, method or subclass changes
 * the numbers asserted further down. The registry is shared by all the tests, which is why those
 * that register extra classes unregister them again and those that count objects compare against a
 * starting value.
 */
#include "RttiTestSupport.h"

#include "core/rtti/FunctionDef.h"
#include "core/rtti/FunctionType.h"
#include "core/rtti/TriggerDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>


namespace Orvex {
namespace ClassRegistryTest_ {

using RttiTest::TByteWord;
using RttiTest::TLabel;
using RttiTest::TScore;

// --- methods and triggers made by hand (the engine's own templates are not
// needed to exercise the class tables) -------------------------------------

class TestMethod : public CFunctionDef {
public:
    TestMethod(const char* name, const char* ownerName, std::vector<EBasicType> arguments)
        : CFunctionDef(name, 0), m_ownerName(ownerName), m_argumentTypes(std::move(arguments)) {}
    bool Bind(IFunctionBase&, const LORQ_GUID&) override { return false; }
    // The signature is rebuilt from the plain argument list on each call. Clearing the records
    // first keeps a repeated call from appending the same arguments twice.
    bool Finalize() override {
        m_records.clear();
        for (EBasicType type : m_argumentTypes)
            m_records.emplace_back(0, GetBasicTypeInfo(type));
        // The owner is held as a name and looked up only here, because the method object is made
        // inside the owner's own registration body.
        std::shared_ptr<CTypeInfo> owner = CRTTISystem::Get()->FindType(m_ownerName);
        // The result is always void and the records follow the order of the argument list. An
        // empty list passes a count of 0, which gives "0.void Show()", while one Vec2 gives
        // "0.void Show(0.vec2)".
        return FinalizeSignature(STypeRef(0, GetBasicTypeInfo(EBasicType::Void)), m_records.data(),
                                 static_cast<int>(m_records.size()), owner);
    }

private:
    std::string m_ownerName;
    std::vector<EBasicType> m_argumentTypes;
    // Kept as a member so that the array handed to FinalizeSignature lives as long as the method
    // does.
    std::vector<STypeRef> m_records;
};

std::shared_ptr<CFunctionDef> MakeMethod(const char* name, const char* owner, std::vector<EBasicType> arguments) {
    auto method = std::make_shared<TestMethod>(name, owner, std::move(arguments));
    // The self handle can only be set once a shared_ptr owns the object, so this cannot move into
    // the constructor.
    method->SetSelf(method);
    return method;
}

class TestTriggerDef : public CTriggerDef {
public:
    explicit TestTriggerDef(const char* name) : CTriggerDef(name) {}
    bool Finalize() override {
        STypeRef result(0, GetBasicTypeInfo(EBasicType::Void));
        // The trigger passes no arguments. Since function types are interned, it ends up with the
        // same type object as "Show()" and "Hide()", and the trigger lists in
        // MethodAndTriggerTables rely on that match.
        m_functionType = CRTTISystem::Get()->GetFunctionType(result, nullptr, 0);
        return m_functionType != nullptr;
    }
};

std::shared_ptr<CTriggerDef> MakeTrigger(const char* name) {
    auto trigger = std::make_shared<TestTriggerDef>(name);
    trigger->SetSelf(trigger);
    return trigger;
}

// --- the test classes ---------------------------------------------------------

class TRttiShape : public CRttiClass {
    ORVEX_CLASS(TRttiShape, CRttiClass)
public:
    // This 5 is the class default of "Size" for the shape and for subclasses that leave it alone.
    // The default tests compare against it.
    TScore m_size{5};
    TLabel m_label{"shape"};
    TScore m_weight{1};
    std::string m_createdName;
    static FieldRef s_sizeField;

    // Stores the name given to CreateInstance, so a test can tell that the creation hook ran and
    // received it.
    void OnCreated(const std::string& name) override { m_createdName = name; }
};
FieldRef TRttiShape::s_sizeField;

// The order of these lines fixes the field indices: Size is 0, Info.Name 1, Weight 2 and
// Events.Clicked 3. Subclasses start their own fields at index 4.
ORVEX_REGISTER_CLASS(TRttiShape, 0) {
    // Applies to the fields below that name no group of their own. It is a different thing from
    // the name prefix in "Info.Name": "Shape" is not found by HasFieldGroup, whereas "Info" is.
    b.CurrentGroup("Shape");
    b.Field("Size", &TRttiShape::m_size).Desc("Edge length").Step(0.5f).Precision(3).Ref(s_sizeField);
    b.Field("Info", "Name", &TRttiShape::m_label).Flags(FIELDFLAG_FILE_NAME).Filter("Shape (*.shape)");
    // The file-name flag is put on a number on purpose. It has to be dropped when the value type
    // turns out not to be a string.
    b.Field("Weight", &TRttiShape::m_weight).Flags(FIELDFLAG_FILE_NAME).Group("Physics");
    b.Event("Events", "Clicked");
    b.GetClass()->AddFunction(MakeMethod("Show", "TRttiShape", {}));
    b.GetClass()->AddTrigger(MakeTrigger("OnStart"));
}

// Initialises the inherited size differently: its objects keep 10 as default.
class TRttiCircle : public TRttiShape {
    ORVEX_CLASS(TRttiCircle, TRttiShape)
public:
    // The assignment runs after the base part has set 5, so each finished circle starts at 10. The
    // field stays registered by TRttiShape only.
    TRttiCircle() { m_size.value = 10; }
    TScore m_radius{3};
};
ORVEX_REGISTER_CLASS(TRttiCircle, 0) { b.Field("Radius", &TRttiCircle::m_radius); }

// Leaves the inherited size at 5.
class TRttiTriangle : public TRttiShape {
    ORVEX_CLASS(TRttiTriangle, TRttiShape)
};
// An empty body still gives the class its four inherited fields, the "Show" method and the
// "OnStart" trigger.
ORVEX_REGISTER_CLASS(TRttiTriangle, 0) {}

// Registers its own "Size" over another member, and a "Show" of another
// signature.
class TRttiSquare : public TRttiShape {
    ORVEX_CLASS(TRttiSquare, TRttiShape)
public:
    TScore m_side{7};
};
ORVEX_REGISTER_CLASS(TRttiSquare, 0) {
    // Gets index 4 behind the inherited fields. The inherited "Size" remains at index 0, but a
    // search by name now ends at this one.
    b.Field("Size", &TRttiSquare::m_side);
    // Takes a Vec2 where the base method takes nothing, so the two "Show" methods have different
    // types and can both be reached from this class.
    b.GetClass()->AddFunction(MakeMethod("Show", "TRttiSquare", {EBasicType::Vec2}));
    b.GetClass()->AddFunction(MakeMethod("Hide", "TRttiSquare", {}));
}

class TRttiRoundedSquare : public TRttiSquare {
    ORVEX_CLASS(TRttiRoundedSquare, TRttiSquare)
};
// Adds nothing of its own. It serves as the third level below CRttiClass, and it still counts as a
// descendant despite the flag.
ORVEX_REGISTER_CLASS(TRttiRoundedSquare, CLASSFLAG_NOT_LISTED) {}

class TRttiLocked : public TRttiShape {
    ORVEX_CLASS(TRttiLocked, TRttiShape)
};
ORVEX_REGISTER_CLASS(TRttiLocked, CLASSFLAG_NO_INSTANCES) {}

// Too large for the prototype block: its prototype comes from the factory.
class TRttiHuge : public CRttiClass {
    ORVEX_CLASS(TRttiHuge, CRttiClass)
public:
    // Sized from the block constant itself, so the object stays too large for the block even if
    // that constant changes.
    char m_payload[CClassTypeInfo::kPrototypeBlockSize + 16] = {};
    TScore m_score{42};
};
ORVEX_REGISTER_CLASS(TRttiHuge, 0) { b.Field("Score", &TRttiHuge::m_score); }

// Each object gets a new serial: no object holds the class defaults.
class TRttiCounter : public CRttiClass {
    ORVEX_CLASS(TRttiCounter, CRttiClass)
public:
    static inline int s_constructed = 0;
    static inline int s_destroyed = 0;
    // The count is raised before it is stored: the first object holds serial 1, the second 2, and
    // so on. The prototype is such an object too, so a later object differs from the default it
    // left behind.
    TRttiCounter() : m_serial{++s_constructed} {}
    ~TRttiCounter() override { ++s_destroyed; }
    TScore m_serial;
};
ORVEX_REGISTER_CLASS(TRttiCounter, 0) { b.Field("Serial", &TRttiCounter::m_serial); }

// Flag-word slots and flag bits.
class TRttiFlags : public CRttiClass {
    ORVEX_CLASS(TRttiFlags, CRttiClass)
public:
    // Five words, one more than the four flag slots a class has. The last one is there to be
    // refused.
    TByteWord m_word0, m_word1, m_word2, m_word3, m_word4;
    static inline FieldRef s_storage[5];
    static inline FieldRef s_flags[9];
};
ORVEX_REGISTER_CLASS(TRttiFlags, 0) {
    // Must come before the flags below: they name their storage through s_storage[0], which this
    // line fills.
    b.Field("Word0", &TRttiFlags::m_word0).Flags(FIELDFLAG_FLAG_STORAGE).Ref(s_storage[0]);
    static const char* const kFlagNames[9] = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
    // Asks for nine bits of a word that has eight. F0 to F7 receive one each, and F8 finds none
    // left, so its reference stays empty.
    for (int i = 0; i < 9; ++i)
        b.Add(RttiTest::MakeFlag(b, kFlagNames[i], &TRttiFlags::m_word0)).Storage(s_storage[0]).Ref(s_flags[i]);
    b.Field("Word1", &TRttiFlags::m_word1).Flags(FIELDFLAG_FLAG_STORAGE).Ref(s_storage[1]);
    b.Field("Word2", &TRttiFlags::m_word2).Flags(FIELDFLAG_FLAG_STORAGE).Ref(s_storage[2]);
    b.Field("Word3", &TRttiFlags::m_word3).Flags(FIELDFLAG_FLAG_STORAGE).Ref(s_storage[3]);
    b.Field("Word4", &TRttiFlags::m_word4).Flags(FIELDFLAG_FLAG_STORAGE).Ref(s_storage[4]);
}

class TRttiFlagsChild : public TRttiFlags {
    ORVEX_CLASS(TRttiFlagsChild, TRttiFlags)
public:
    static inline FieldRef s_inheritedStorageFlag;
};
ORVEX_REGISTER_CLASS(TRttiFlagsChild, 0) {
    // Points at the storage field of the base class. The request is expected to fail and leave the
    // reference empty, without keeping the child class from being completed.
    b.Add(RttiTest::MakeFlag(b, "Child Flag", &TRttiFlags::m_word0))
        .Storage(TRttiFlags::s_storage[0])
        .Ref(s_inheritedStorageFlag);
}

// Two classes under one name: only one of them is registered.
class TRttiDuplicateA : public CRttiClass {
    ORVEX_CLASS(TRttiDuplicateA, CRttiClass)
};
// Both classes of this pair register under the same string. Which of them wins is left open, and
// the test accepts either.
ORVEX_REGISTER_CLASS_AS(TRttiDuplicateA, "TRttiDuplicate", 0) {}

class TRttiDuplicateB : public CRttiClass {
    ORVEX_CLASS(TRttiDuplicateB, CRttiClass)
};
ORVEX_REGISTER_CLASS_AS(TRttiDuplicateB, "TRttiDuplicate", 0) {}

class ClassRegistryTest : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so the tests can rely on
    // completed classes and a numbered tree.
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }

    // Dereferences the registry pointer without a check. The first test asserts that it is not
    // null before using this.
    static CRTTISystem& Registry() { return *CRTTISystem::Get(); }
};

TEST_F(ClassRegistryTest, ClassesAreFoundByExactName) {
    ASSERT_NE(CRTTISystem::Get(), nullptr);
    EXPECT_EQ(Registry().FindClass("TRttiCircle"), TRttiCircle::GetStaticTypeInfo());
    EXPECT_EQ(Registry().FindClass("CRttiClass"), CRttiClass::GetStaticTypeInfo());
    // Look-up respects case and does not trim: a lower-case spelling or one trailing space is
    // already a different name.
    EXPECT_EQ(Registry().FindClass("trtticircle"), nullptr);
    EXPECT_EQ(Registry().FindClass("TRttiCircle "), nullptr);
    // "int32" is a registered type but not a class, so FindClass gives null for it where FindType
    // finds it.
    EXPECT_EQ(Registry().FindClass("int32"), nullptr);
    std::shared_ptr<CTypeInfo> int32 = Registry().FindType("int32");
    ASSERT_NE(int32, nullptr);
    EXPECT_FALSE(int32->IsClass());
    EXPECT_EQ(int32->GetValueType(), VT_INT32);
    EXPECT_EQ(int32->GetPropertyKind(), 2);
    EXPECT_TRUE(TRttiCircle::GetStaticTypeInfo()->IsCompleted());
    EXPECT_EQ(TRttiCircle::GetStaticTypeInfo()->GetSize(), sizeof(TRttiCircle));
    EXPECT_TRUE(CRttiClass::GetStaticTypeInfo()->TestFlag4());
}

TEST_F(ClassRegistryTest, IsKindOfIsOneRangeTestAlongTheTree) {
    struct Case {
        const std::shared_ptr<CClassTypeInfo>& cls;
        const std::shared_ptr<CClassTypeInfo>& base;
        // Steps from the class up to the base, or -1 when the base is not among its ancestors. The
        // expected IsKindOf answer is read from the sign, so one number covers both calls.
        int distance;
    };
    const Case cases[] = {
        {TRttiCircle::GetStaticTypeInfo(), TRttiCircle::GetStaticTypeInfo(), 0},
        {TRttiCircle::GetStaticTypeInfo(), TRttiShape::GetStaticTypeInfo(), 1},
        {TRttiCircle::GetStaticTypeInfo(), CRttiClass::GetStaticTypeInfo(), 2},
        {TRttiRoundedSquare::GetStaticTypeInfo(), TRttiShape::GetStaticTypeInfo(), 2},
        {TRttiRoundedSquare::GetStaticTypeInfo(), CRttiClass::GetStaticTypeInfo(), 3},
        {TRttiShape::GetStaticTypeInfo(), TRttiCircle::GetStaticTypeInfo(), -1},  // a subclass
        {TRttiCircle::GetStaticTypeInfo(), TRttiSquare::GetStaticTypeInfo(), -1}, // a sibling
        {TRttiRoundedSquare::GetStaticTypeInfo(), TRttiCircle::GetStaticTypeInfo(), -1},
        {TRttiHuge::GetStaticTypeInfo(), TRttiShape::GetStaticTypeInfo(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->GetName() + " / " + c.base->GetName());
        EXPECT_EQ(c.cls->IsKindOf(c.base.get()), c.distance >= 0);
        EXPECT_EQ(c.cls->GetDistance(c.base.get()), c.distance);
    }
    std::shared_ptr<CTypeInfo> int32 = Registry().FindType("int32");
    EXPECT_FALSE(TRttiCircle::GetStaticTypeInfo()->IsKindOf(int32.get()));
    EXPECT_FALSE(int32->IsKindOf(CRttiClass::GetStaticTypeInfo().get()));
    EXPECT_TRUE(TRttiCircle::GetStaticTypeInfo()->IsKindOfName("TRttiShape"));
    EXPECT_FALSE(TRttiShape::GetStaticTypeInfo()->IsKindOfName("TRttiCircle"));

    // The circle, triangle, square and locked classes are direct children. TRttiRoundedSquare sits
    // below the square, so it adds to the descendants only, making five.
    EXPECT_EQ(TRttiShape::GetStaticTypeInfo()->GetChildCount(), 4);
    EXPECT_EQ(TRttiShape::GetStaticTypeInfo()->GetDescendantCount(), 5);
    std::set<std::string> children;
    // The walk ends at the first null child. The names go into a set because the order of the
    // children is not part of what is checked.
    for (int i = 0; auto child = TRttiShape::GetStaticTypeInfo()->GetChildClass(i); ++i)
        children.insert(child->GetName());
    EXPECT_EQ(children, (std::set<std::string>{"TRttiCircle", "TRttiTriangle", "TRttiSquare", "TRttiLocked"}));
    EXPECT_EQ(TRttiShape::GetStaticTypeInfo()->GetChildClass(4), nullptr);
    EXPECT_EQ(TRttiShape::GetStaticTypeInfo()->GetChildClass(-1), nullptr);
}

TEST_F(ClassRegistryTest, ObjectsAreCreatedByClassNameAndCounted) {
    std::shared_ptr<CClassTypeInfo> cls = Registry().FindClass("TRttiCircle");
    ASSERT_NE(cls, nullptr);
    // Other tests create circles as well, so the counts are compared with these starting values
    // instead of fixed numbers.
    const int created = cls->GetCreatedCount();
    const int live = cls->GetLiveCount();
    const int baseCreated = TRttiShape::GetStaticTypeInfo()->GetCreatedCount();

    LORQ_GUID id = StringToGuid("1:2:3:4:5:6:7:8:9:10:11");
    std::shared_ptr<CRttiClass> object = cls->CreateInstance(id, "circle one");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassName(), "TRttiCircle");
    EXPECT_TRUE(object->IsA<TRttiShape>());
    EXPECT_TRUE(object->IsSameType(cls.get()));
    EXPECT_FALSE(object->IsSameType(TRttiShape::GetStaticTypeInfo().get()));
    EXPECT_EQ(object->GetId(), id);
    EXPECT_EQ(object->GetSelf(), object);
    auto circle = RttiCast<TRttiCircle>(object);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_createdName, "circle one");
    EXPECT_EQ(RttiCast<TRttiSquare>(object), nullptr);
    {
        // A handle given up moves into the result only when the cast succeeds.
        std::shared_ptr<IHierarchyObject> handle = object;
        // The failed cast must leave the handle as it was. If it emptied it, the caller would lose
        // the object just by asking for the wrong class.
        EXPECT_EQ(RttiCast<TRttiSquare>(std::move(handle)), nullptr);
        ASSERT_EQ(handle, object);
        // At this point object, circle and handle share the instance. The cast below passes the
        // share of handle on to moved, so the total has to stay the same; a cast that copied and
        // kept the source would raise it by one.
        const long uses = object.use_count();
        std::shared_ptr<TRttiCircle> moved = RttiCast<TRttiCircle>(std::move(handle));
        EXPECT_EQ(moved, circle);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(object.use_count(), uses);
        EXPECT_EQ(RttiPointerCast<TRttiCircle>(object.get()), circle.get());
        EXPECT_EQ(RttiPointerCast<TRttiSquare>(object.get()), nullptr);
        EXPECT_EQ(RttiPointerCast<TRttiCircle>(static_cast<CRttiClass*>(nullptr)), nullptr);
    }
    EXPECT_EQ(cls->GetCreatedCount(), created + 1);
    EXPECT_EQ(cls->GetLiveCount(), live + 1);

    std::shared_ptr<CRttiClass> second = cls->CreateInstance(GetNullObjectId(), "");
    EXPECT_EQ(cls->GetLiveCount(), live + 2);
    // Both handles refer to the first object, so the live count drops only after circle has been
    // released too.
    object.reset();
    circle.reset();
    EXPECT_EQ(cls->GetLiveCount(), live + 1);
    second.reset();
    EXPECT_EQ(cls->GetLiveCount(), live);
    // The created count only grows: two objects were made, and their destruction does not take it
    // back.
    EXPECT_EQ(cls->GetCreatedCount(), created + 2);
    // Counting is per exact class.
    EXPECT_EQ(TRttiShape::GetStaticTypeInfo()->GetCreatedCount(), baseCreated);
}

TEST_F(ClassRegistryTest, ClassWithoutInstancesCreatesNothing) {
    std::shared_ptr<CClassTypeInfo> cls = TRttiLocked::GetStaticTypeInfo();
    EXPECT_TRUE(cls->IsCompleted());
    EXPECT_EQ(cls->CreateInstance(CreateObjectId(), "x"), nullptr);
    // The class reaches the completed state without an object being made through its factory, and
    // the refused request above is not counted either.
    EXPECT_EQ(cls->GetCreatedCount(), 0);
    EXPECT_EQ(cls->GetLiveCount(), 0);
}

TEST_F(ClassRegistryTest, PrototypesAreBuiltAndDestroyed) {
    // A prototype that does not fit the block is made by the factory and
    // released again.
    std::shared_ptr<CClassTypeInfo> huge = TRttiHuge::GetStaticTypeInfo();
    EXPECT_TRUE(huge->IsCompleted());
    // A lower bound, because other tests may already have created further objects of this class.
    // The live count below can be exact, since it must return to 0 once they are gone.
    EXPECT_GE(huge->GetCreatedCount(), 1);
    EXPECT_EQ(huge->GetLiveCount(), 0);
    std::shared_ptr<CClassField> score = huge->FindField("Score", "");
    ASSERT_NE(score, nullptr);
    auto object = huge->CreateInstance(GetNullObjectId(), "");
    // The prototype is already gone, as the live count of 0 shows, yet the default of 42 can still
    // be compared. The class therefore keeps the default value apart from the object it was read
    // from.
    EXPECT_TRUE(score->IsDefault(object.get()));

    // Prototypes built in place are destroyed in place.
    EXPECT_GE(TRttiCounter::s_constructed, 1);
    // The two counts agree only while no TRttiCounter is alive, so a prototype left undestroyed
    // would show up here as a difference of one.
    EXPECT_EQ(TRttiCounter::s_constructed, TRttiCounter::s_destroyed);
}

TEST_F(ClassRegistryTest, SubclassListsBaseFieldsFirstAndOwnFieldsAfter) {
    std::shared_ptr<CClassTypeInfo> circle = TRttiCircle::GetStaticTypeInfo();
    std::vector<std::string> names;
    for (int i = 0; i < circle->GetFieldCount(); ++i) {
        // A field's index is its position in the full list, inherited fields included.
        EXPECT_EQ(circle->GetField(i)->GetIndex(), i);
        names.push_back(circle->GetField(i)->GetFullName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Size", "Info.Name", "Weight", "Events.Clicked", "Radius"}));
    EXPECT_EQ(circle->GetField(circle->GetFieldCount()), nullptr);
    EXPECT_EQ(circle->GetField(-1), nullptr);
    // Inherited fields are shared, not copied. A change made to a field object through the base is
    // therefore seen by the subclasses as well.
    EXPECT_EQ(circle->GetField(0), TRttiShape::GetStaticTypeInfo()->GetField(0)); // the same field object
    EXPECT_EQ(circle->GetOwnFields().size(), 1u);

    // Stored fields leave out the event field (never read nor written).
    std::vector<std::string> stored;
    // Stored fields have their own numbering without gaps: leaving out Events.Clicked puts Radius
    // at stored index 3, although its field index is 4.
    for (int i = 0; i < circle->GetStoredFieldCount(); ++i)
        stored.push_back(circle->GetStoredField(i)->GetFullName());
    EXPECT_EQ(stored, (std::vector<std::string>{"Size", "Info.Name", "Weight", "Radius"}));

    // Look-up by name and group prefix.
    std::shared_ptr<CClassField> name = circle->FindField("Name", "Info");
    ASSERT_NE(name, nullptr);
    // The prefix can be given separately or as part of the name. The bare "Name" with an empty
    // prefix matches nothing, as the next line checks.
    EXPECT_EQ(circle->FindField("Info.Name", ""), name);
    EXPECT_EQ(circle->FindField("Name", ""), nullptr);
    // FindOwnField looks at the fields registered by the class itself and does not climb to the
    // base, where this one was registered.
    EXPECT_EQ(circle->FindOwnField("Name", "Info"), nullptr);
    EXPECT_TRUE(circle->HasFieldGroup("Info"));
    EXPECT_FALSE(circle->HasFieldGroup("Shape"));

    // An own field with a base field's name is the one found; both stay listed.
    std::shared_ptr<CClassTypeInfo> square = TRttiSquare::GetStaticTypeInfo();
    // Four inherited fields plus the square's own "Size", which is not merged with the inherited
    // one.
    ASSERT_EQ(square->GetFieldCount(), 5);
    EXPECT_EQ(square->FindField("Size", ""), square->GetField(4));
    EXPECT_EQ(square->GetField(0)->GetFullName(), "Size");
    // The replacement is passed on: a class below the square finds the square's "Size" as well,
    // not that of the shape.
    EXPECT_EQ(TRttiRoundedSquare::GetStaticTypeInfo()->FindField("Size", ""), square->GetField(4));
}

TEST_F(ClassRegistryTest, FieldLinesApplyTheirOptions) {
    std::shared_ptr<CClassTypeInfo> shape = TRttiShape::GetStaticTypeInfo();
    std::shared_ptr<CClassField> size = shape->FindField("Size", "");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetDescription(), "Edge length");
    EXPECT_EQ(size->GetStep(), 0.5f);
    EXPECT_EQ(size->GetPrecision(), 3);
    EXPECT_EQ(size->GetGroup(), "Shape"); // the current group
    EXPECT_EQ(size->GetKind(), 2);
    EXPECT_EQ(size->GetValueType(), VT_INT32);
    EXPECT_EQ(size->GetOwnerClass(), shape);
    // The reference was filled by the Ref option in the registration body. It has to lead to the
    // very field object the class lists, not to an equal one.
    EXPECT_TRUE(TRttiShape::s_sizeField.Matches(size));
    EXPECT_EQ(TRttiShape::s_sizeField.lock(), size);
    EXPECT_FALSE(TRttiShape::s_sizeField.Matches(shape->FindField("Weight", "")));

    // A string field keeps the file-name flag and takes its kind once the
    // value type is known; other fields drop it.
    std::shared_ptr<CClassField> name = shape->FindField("Name", "Info");
    EXPECT_EQ(name->GetKind(), 12);
    EXPECT_TRUE(name->GetFlags() & FIELDFLAG_FILE_NAME);
    EXPECT_EQ(name->GetFileFilter(), "Shape (*.shape)");
    std::shared_ptr<CClassField> weight = shape->FindField("Weight", "");
    EXPECT_FALSE(weight->GetFlags() & FIELDFLAG_FILE_NAME);
    EXPECT_EQ(weight->GetKind(), 2);
    EXPECT_EQ(weight->GetGroup(), "Physics"); // its own group wins

    std::shared_ptr<CClassField> clicked = shape->FindField("Clicked", "Events");
    ASSERT_NE(clicked, nullptr);
    // Declared the short way, an event is an action list: no value editor,
    // the action hook.
    EXPECT_EQ(clicked->GetFlags(), 0x3A0u);
    EXPECT_EQ(clicked->GetKind(), 1);
    EXPECT_TRUE(HasObjectListHook(*clicked, kActionListHook));
    EXPECT_TRUE(clicked->IsDefault(nullptr));
    // The current group set while TRttiShape was registered does not carry over to the
    // registration of a subclass.
    EXPECT_EQ(TRttiCircle::GetStaticTypeInfo()->FindField("Radius", "")->GetGroup(), "");
}

TEST_F(ClassRegistryTest, DefaultsAreJudgedAgainstTheObjectsOwnClass) {
    // "Size" belongs to TRttiShape; the circle initialises it to 10, the
    // triangle leaves it at 5. Each class keeps its own default, so a value
    // that differs from the object's own class default is never taken for a
    // default (and so never dropped when the object is saved).
    std::shared_ptr<CClassField> size = TRttiShape::GetStaticTypeInfo()->FindField("Size", "");
    // This cast is unchecked. It is right only because "Size" was registered on a TScore member
    // with the Int32 type; changing either means changing the cast.
    auto& sizeOf = static_cast<RttiTest::TestField<TScore, EBasicType::Int32>&>(*size);

    auto circle = TRttiCircle::GetStaticTypeInfo()->CreateInstance(GetNullObjectId(), "");
    auto triangle = TRttiTriangle::GetStaticTypeInfo()->CreateInstance(GetNullObjectId(), "");
    auto shape = TRttiShape::GetStaticTypeInfo()->CreateInstance(GetNullObjectId(), "");
    ASSERT_TRUE(circle && triangle && shape);

    EXPECT_TRUE(size->IsDefault(circle.get()));
    EXPECT_TRUE(size->IsDefault(triangle.get()));
    EXPECT_TRUE(size->IsDefault(shape.get()));

    // The values are crossed over: the triangle gets 10, the circle's default, and the circle gets
    // 5, the shape's default. Judged by the class that registered the field, the circle's 5 would
    // wrongly pass as a default.
    sizeOf.Member(triangle.get()).value = 10;
    sizeOf.Member(circle.get()).value = 5;
    EXPECT_FALSE(size->IsDefault(triangle.get()));
    EXPECT_FALSE(size->IsDefault(circle.get()));

    const IValue* circleDefault = size->GetDefault(circle.get());
    ASSERT_NE(circleDefault, nullptr);
    // GetDefault follows the class of the object, not the value it holds now: the circle still
    // reports 10 after its member was set to 5.
    EXPECT_EQ(static_cast<const RttiTest::TestValue<TScore>*>(circleDefault)->Get().value, 10);
    EXPECT_EQ(static_cast<const RttiTest::TestValue<TScore>*>(size->GetDefault(triangle.get()))->Get().value, 5);
    // Without an object the owner class's default answers.
    EXPECT_EQ(static_cast<const RttiTest::TestValue<TScore>*>(size->GetDefault(nullptr))->Get().value, 5);

    // A fresh object of every class holds its class defaults...
    void* memory = ::operator new(CClassTypeInfo::kPrototypeBlockSize);
    // The calls share one raw block as scratch space. No constructed object may remain in it,
    // since it is released afterwards with operator delete, which runs no destructors. TRttiHuge
    // does not fit, and its check has to succeed all the same.
    EXPECT_TRUE(TRttiCircle::GetStaticTypeInfo()->CheckDefaults(memory, CClassTypeInfo::kPrototypeBlockSize));
    EXPECT_TRUE(TRttiTriangle::GetStaticTypeInfo()->CheckDefaults(memory, CClassTypeInfo::kPrototypeBlockSize));
    EXPECT_TRUE(TRttiHuge::GetStaticTypeInfo()->CheckDefaults(memory, CClassTypeInfo::kPrototypeBlockSize));
    // ...unless its constructor makes each object different.
    EXPECT_FALSE(TRttiCounter::GetStaticTypeInfo()->CheckDefaults(memory, CClassTypeInfo::kPrototypeBlockSize));
    ::operator delete(memory);
}

TEST_F(ClassRegistryTest, FlagWordSlotsAndFlagBits) {
    std::shared_ptr<CClassTypeInfo> cls = TRttiFlags::GetStaticTypeInfo();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::shared_ptr<CClassField> storage = TRttiFlags::s_storage[i].lock();
        ASSERT_NE(storage, nullptr);
        // Slots are handed out in the order of registration, so Word0 gets slot 0 and Word3 slot
        // 3.
        EXPECT_EQ(storage->GetFlagSlot(), i);
    }
    // A refused field leaves its reference empty and is missing from the class, so it cannot be
    // found by name either.
    EXPECT_EQ(TRttiFlags::s_storage[4].lock(), nullptr); // a fifth storage field is refused
    EXPECT_EQ(cls->FindField("Word4", ""), nullptr);

    // A 1-byte storage word hands out eight bits.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        std::shared_ptr<CClassField> flag = TRttiFlags::s_flags[i].lock();
        ASSERT_NE(flag, nullptr);
        // Bits are given out from the lowest up in the order the flags were added: F0 gets mask 1,
        // F3 gets 8 and F7 gets 128.
        EXPECT_EQ(flag->GetBitMask(), 1u << i);
    }
    EXPECT_EQ(TRttiFlags::s_flags[8].lock(), nullptr);
    // Flag fields are not stored.
    for (int i = 0; i < cls->GetStoredFieldCount(); ++i)
        EXPECT_FALSE(cls->GetStoredField(i)->GetFlags() & FIELDFLAG_FLAG_BIT);

    // The slots are the class's own: a subclass has no bits of its base's
    // storage word to hand out.
    EXPECT_EQ(TRttiFlagsChild::s_inheritedStorageFlag.lock(), nullptr);
    EXPECT_TRUE(TRttiFlagsChild::GetStaticTypeInfo()->IsCompleted());
}

TEST_F(ClassRegistryTest, OnlyOneClassOfADuplicatedNameIsRegistered) {
    std::shared_ptr<CClassTypeInfo> a = TRttiDuplicateA::GetStaticTypeInfo();
    std::shared_ptr<CClassTypeInfo> b = TRttiDuplicateB::GetStaticTypeInfo();
    std::shared_ptr<CClassTypeInfo> found = Registry().FindClass("TRttiDuplicate");
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found == a || found == b);
    std::shared_ptr<CClassTypeInfo> loser = found == a ? b : a;
    EXPECT_TRUE(found->IsRegistered());
    EXPECT_FALSE(loser->IsRegistered());
    // A class that was not registered takes no place in the tree. Kinship is answered from the
    // tree numbering, so such a class is not even a kind of itself.
    EXPECT_EQ(loser->GetTreeIndex(), -1);
    EXPECT_FALSE(loser->IsKindOf(CRttiClass::GetStaticTypeInfo().get()));
    EXPECT_FALSE(loser->IsKindOf(loser.get()));
}

// A class made at run time, bound below TRttiShape.
bool BindToShape(const std::shared_ptr<CClassTypeInfo>& cls) {
    // Sets the base when the class is bound, which is what places the run-time class below the
    // shape.
    cls->SetBaseType(TRttiShape::GetStaticTypeInfo());
    return true;
}
bool RegisterNothing(const std::shared_ptr<CClassTypeInfo>&, CRttiClass*) { return true; }
// Passed by address when a class is created. At namespace scope it outlives the type objects that
// the tests make from it.
const SClassRegistrationTable kDynamicTable{&BindToShape, &RegisterNothing};

TEST_F(ClassRegistryTest, UnregisteringRestoresTheTree) {
    std::shared_ptr<CClassTypeInfo> shape = TRttiShape::GetStaticTypeInfo();
    const int descendants = shape->GetDescendantCount();
    const int rootDescendants = CRttiClass::GetStaticTypeInfo()->GetDescendantCount();

    auto dynamic = CClassTypeInfo::Create("TRttiDynamic", 8, nullptr, nullptr, &kDynamicTable, 0);
    ASSERT_TRUE(Registry().RegisterType(dynamic.get()));
    // Registering alone is not enough: the range test and the descendant counts depend on the
    // numbering, so the tree is numbered again before they are asked.
    Registry().NumberClassTree();
    EXPECT_EQ(Registry().FindClass("TRttiDynamic"), dynamic);
    EXPECT_TRUE(dynamic->IsKindOf(shape.get()));
    EXPECT_EQ(shape->GetDescendantCount(), descendants + 1);
    EXPECT_EQ(dynamic->GetChildClass(0), nullptr);
    // Completing it needs a prototype, and it has no way to make one.
    EXPECT_FALSE(dynamic->Complete(nullptr, 0));

    EXPECT_TRUE(Registry().UnregisterType(dynamic.get()));
    EXPECT_EQ(Registry().FindType("TRttiDynamic"), nullptr);
    EXPECT_FALSE(dynamic->IsRegistered());
    // The count is back to its old value without another call to NumberClassTree here, so
    // UnregisterType has to bring the tree up to date itself.
    EXPECT_EQ(shape->GetDescendantCount(), descendants);
    EXPECT_EQ(CRttiClass::GetStaticTypeInfo()->GetDescendantCount(), rootDescendants);
    EXPECT_FALSE(dynamic->IsKindOf(shape.get()));
    // The remaining classes still answer by range.
    EXPECT_TRUE(TRttiRoundedSquare::GetStaticTypeInfo()->IsKindOf(shape.get()));
    EXPECT_TRUE(TRttiCircle::GetStaticTypeInfo()->IsKindOf(CRttiClass::GetStaticTypeInfo().get()));
    EXPECT_FALSE(TRttiHuge::GetStaticTypeInfo()->IsKindOf(shape.get()));
}

// Sets no base, so a class created with this table is not placed below CRttiClass.
bool BindNothing(const std::shared_ptr<CClassTypeInfo>&) { return true; }
const SClassRegistrationTable kRootTable{&BindNothing, &RegisterNothing};

TEST_F(ClassRegistryTest, OldClassNamesResolveToTheirReplacements) {
    const std::pair<const char*, const char*> replaced[] = {
        {"CShowHideTutorialAction", "CHideTutorialAction"},
        {"CNewSafeLock", "CNewSafeLockMinigame"},
        {"CScene2D", "CNonWideScene2D"},
    };
    for (const auto& [oldName, newName] : replaced) {
        SCOPED_TRACE(oldName);
        // Use the program's class when it has one; otherwise stand one in.
        std::shared_ptr<CClassTypeInfo> standIn;
        std::shared_ptr<CClassTypeInfo> target = Registry().FindClass(newName);
        if (!target) {
            standIn = CClassTypeInfo::Create(newName, 8, nullptr, nullptr, &kRootTable, 0);
            ASSERT_TRUE(Registry().RegisterType(standIn.get()));
            target = standIn;
        }
        // Only FindClass translates an old name. FindType takes the name literally and finds
        // nothing.
        EXPECT_EQ(Registry().FindClass(oldName), target);
        EXPECT_EQ(Registry().FindType(oldName), nullptr);
        // Removes only a class this test registered itself. A class the program already had must
        // stay in the registry.
        if (standIn)
            Registry().UnregisterType(standIn.get());
    }
    Registry().NumberClassTree();
}

TEST_F(ClassRegistryTest, FunctionTypesAreInterned) {
    STypeRef voidType(0, GetBasicTypeInfo(EBasicType::Void));
    // Eleven entries, because ten arguments are the most a function type takes: a count of 10
    // still gives a type and 11 gives null.
    STypeRef args[11];
    for (STypeRef& arg : args)
        arg = STypeRef(0, GetBasicTypeInfo(EBasicType::Vec2));
    auto a = Registry().GetFunctionType(voidType, args, 2);
    auto b = Registry().GetFunctionType(voidType, args, 2);
    ASSERT_NE(a, nullptr);
    // Equal signatures yield the same object, which lets function types be compared by pointer.
    EXPECT_EQ(a, b);
    auto one = Registry().GetFunctionType(voidType, args, 1);
    EXPECT_NE(one, a);
    EXPECT_TRUE(a->IsCompatible(one));  // one argument is a prefix of two
    EXPECT_FALSE(one->IsCompatible(a)); // but not the other way round
    EXPECT_TRUE(a->IsSame(b));
    EXPECT_EQ(Registry().GetFunctionType(voidType, args, 10) != nullptr, true);
    EXPECT_EQ(Registry().GetFunctionType(voidType, args, 11), nullptr);

    STypeRef pointer(0x10, GetBasicTypeInfo(EBasicType::DragGesture));
    // The text is the flag word in decimal, a dot and the type name, so 0x10 appears as 16.
    EXPECT_EQ(pointer.GetText(), "16.SDragGestureEventInfo");
    auto byPointer = Registry().GetFunctionType(voidType, &pointer, 1);
    EXPECT_NE(byPointer, one);
    // A default-made reference names no type. It has an empty text and is refused both as a result
    // and as an argument.
    STypeRef missing;
    EXPECT_EQ(missing.GetText(), "");
    EXPECT_EQ(Registry().GetFunctionType(missing, nullptr, 0), nullptr);
    EXPECT_EQ(Registry().GetFunctionType(voidType, &missing, 1), nullptr);
}

TEST_F(ClassRegistryTest, MethodAndTriggerTables) {
    std::shared_ptr<CClassTypeInfo> shape = TRttiShape::GetStaticTypeInfo();
    std::shared_ptr<CClassTypeInfo> square = TRttiSquare::GetStaticTypeInfo();
    std::shared_ptr<CFunctionDef> baseShow = shape->FindFunction("Show");
    ASSERT_NE(baseShow, nullptr);
    EXPECT_EQ(baseShow->GetSignatureText(), "0.void Show()");

    // Both "Show" methods are listed; the subclass's is found by name; the
    // base's by its exact type; the base's also serves a type with more
    // arguments than it takes.
    EXPECT_EQ(square->GetFunctionCount(), 3);
    std::shared_ptr<CFunctionDef> squareShow = square->FindFunction("Show");
    ASSERT_NE(squareShow, nullptr);
    EXPECT_EQ(squareShow->GetSignatureText(), "0.void Show(0.vec2)");
    // Overriding goes by name alone: the argument lists differ, and the base method is linked
    // nevertheless.
    EXPECT_EQ(squareShow->GetOverridden(), baseShow);
    EXPECT_EQ(square->FindFunction("Show", baseShow->GetFunctionType()), baseShow);
    EXPECT_EQ(square->FindFunction("Show", squareShow->GetFunctionType()), squareShow);
    EXPECT_EQ(square->FindFunctionBySignature("0.void Show()"), baseShow);
    EXPECT_EQ(square->FindFunctionBySignature("0.void Show(0.vec2)"), squareShow);
    STypeRef voidType(0, GetBasicTypeInfo(EBasicType::Void));
    STypeRef two[2] = {STypeRef(0, GetBasicTypeInfo(EBasicType::Vec2)),
                       STypeRef(0, GetBasicTypeInfo(EBasicType::Bool))};
    auto vec2Bool = Registry().GetFunctionType(voidType, two, 2);
    // Both methods could serve (vec2, bool), since "Show()" takes none of the arguments and
    // "Show(vec2)" takes the first. The subclass's method is preferred.
    EXPECT_EQ(square->FindFunction("Show", vec2Bool), squareShow);
    auto boolOnly = Registry().GetFunctionType(voidType, &two[1], 1);
    // With a lone bool the square's method no longer fits, because its first argument is a vec2.
    // The search goes on to the base method, which takes nothing.
    EXPECT_EQ(square->FindFunction("Show", boolOnly), baseShow);
    EXPECT_EQ(shape->FindFunction("Hide"), nullptr);
    EXPECT_EQ(square->GetFunction(3), nullptr);
    EXPECT_EQ(squareShow->GetArgument(1), nullptr);
    EXPECT_EQ(squareShow->GetArgument(-1), nullptr);
    EXPECT_EQ(squareShow->GetArgument(0)->GetText(), "0.vec2");
    EXPECT_EQ(squareShow->GetOwnerClass(), square);

    // Object-level answers through the object's class.
    auto object = square->CreateInstance(GetNullObjectId(), "");
    EXPECT_EQ(object->GetFunctionCount(), 3);
    std::vector<std::string> names;
    EXPECT_TRUE(object->ListFunctionsOfType(baseShow->GetFunctionType(), names));
    // "Show" is in the list because of the inherited method without arguments; the square's own
    // version does not have this type.
    EXPECT_EQ(names, (std::vector<std::string>{"Show", "Hide"}));
    names.clear();
    EXPECT_FALSE(object->ListFunctionsOfType(nullptr, names));
    // Listing is stricter than FindFunction: the same (vec2, bool) type found a "Show" above, but
    // here a method with fewer arguments does not count. The list is also left empty, which the
    // exact comparison after the next successful call depends on.
    EXPECT_FALSE(object->ListFunctionsOfType(vec2Bool, names));

    std::shared_ptr<CTriggerDef> onStart = square->FindTriggerDef("OnStart");
    ASSERT_NE(onStart, nullptr);
    // An inherited trigger keeps the class that registered it as its owner.
    EXPECT_EQ(onStart->GetOwnerClass(), shape);
    EXPECT_EQ(object->GetTriggerDefCount(), 1);
    EXPECT_EQ(object->GetTriggerDef(0), onStart);
    EXPECT_EQ(object->GetTriggerDef(1), nullptr);
    EXPECT_TRUE(object->ListTriggerDefsForFunction(baseShow, names));
    EXPECT_EQ(names, (std::vector<std::string>{"OnStart"}));
    names.clear();
    // The trigger supplies no arguments, so a method that needs a Vec2 cannot be attached to it.
    EXPECT_FALSE(object->ListTriggerDefsForFunction(squareShow, names));
    EXPECT_TRUE(object->ListFunctionsForTriggerDef(onStart, names));
    EXPECT_EQ(names, (std::vector<std::string>{"Show", "Hide"}));
}

TEST_F(ClassRegistryTest, ObjectRootAnswersThroughItsClass) {
    auto object = TRttiCircle::GetStaticTypeInfo()->CreateInstance(CreateObjectId(), "");
    EXPECT_EQ(object->GetPropertyCount(), 5);
    EXPECT_EQ(object->GetPropertyKind(0), 2);
    EXPECT_EQ(object->GetPropertyKind(1), 12);
    // Five properties have indices 0 to 4. One past the end gives kind 0 instead of failing.
    EXPECT_EQ(object->GetPropertyKind(5), 0);
    EXPECT_TRUE(object->HasPropertyGroup("Info"));
    EXPECT_TRUE(object->IsKindOf(CRttiClass::GetStaticTypeInfo().get()));
    EXPECT_EQ(object->GetName(), "");

    EXPECT_FALSE(object->IsAttached());
    object->SetMarked(true);
    EXPECT_TRUE(object->IsMarked());
    EXPECT_FALSE(object->IsAttached());
    // SetFlag and ClearFlags take a mask of the whole word, while TestFlags takes the value of its
    // top byte. Setting 0x03000000 therefore answers to 0x01 and 0x02, and clearing 0x01000000
    // takes away just the 0x01.
    object->SetFlag(0x03000000, true);
    EXPECT_TRUE(object->TestFlags(0x01));
    EXPECT_TRUE(object->TestFlags(0x02));
    EXPECT_FALSE(object->TestFlags(0x04));
    object->ClearFlags(0x01000000);
    EXPECT_FALSE(object->TestFlags(0x01));
    // The mark is kept apart from these bits and survives both changes.
    EXPECT_TRUE(object->IsMarked());
}

TEST_F(ClassRegistryTest, PrototypeHasNoSelfReference) {
    // Raw storage needs the alignment asked for here, since an unsigned char array on its own
    // guarantees none that would suit the class.
    alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) unsigned char memory[sizeof(TRttiCircle)];
    auto* prototype = new (memory) TRttiCircle();
    // The object was built directly in the buffer and not through CreateInstance, so no shared_ptr
    // owns it and there is no handle to give out.
    EXPECT_EQ(prototype->GetSelf(), nullptr);
    // Placement new leaves destruction to the caller. Without this call the members would not be
    // destroyed when the buffer goes out of scope.
    prototype->~TRttiCircle();
}

} // namespace ClassRegistryTest_
} // namespace Orvex
