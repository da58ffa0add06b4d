// What the four base scene classes register: one table of fields (names,
// groups, flags, editor hints, help texts, defaults) and one of methods and
// events, checked against the registry, and every default read back from a
// freshly made object.
#include "SceneTestSupport.h"

#include "core/rtti/FunctionDef.h"
#include "core/rtti/TriggerDef.h"

namespace SceneTest {
namespace RegistrationTest_ {

using Strings = std::vector<std::string>;

constexpr int kNotGiven = -1;

struct FieldRow {
    const char* cls;
    const char* name;
    const char* group;
    uint32_t flags; // registration flags 0x1 and 0x2
    int precision;
    float step;
    int32_t valueType;
    const char* defaultText;
    const char* description;
};

const FieldRow kFields[] = {
    {"CVisibleObject", "Visible", "|General|Graphics", 0, kNotGiven, kNotGiven, VT_BOOL, "1",
     "This flag must be enabled for the object to be visible."},
    {"CHierarchyRoot", "FirstEnter", "", 1, kNotGiven, kNotGiven, VT_BOOL, "1", ""},
    {"CHierarchyRoot", "FirstEnterPassed", "", 1, kNotGiven, kNotGiven, VT_BOOL, "0", ""},
    {"CHierarchyObject2D", "Position", "Transformation", 0, 0, 1.0f, VT_VEC2, "0:0",
     "The position of the object relative to its parent."},
    {"CHierarchyObject2D", "Pivot", "Transformation", 0, 0, 1.0f, VT_VEC2, "0:0",
     "The position of the pivot of the object relative to its upper left corner. Position, rotation and scale is "
     "calculated relative to this point."},
    {"CHierarchyObject2D", "Scale", "Transformation", 0, 3, 0.05f, VT_VEC2, "1:1",
     "The scale of the object. The dimensions of this object and its children are multiplied by these values, X and "
     "Y for Width and Height respectively."},
    {"CHierarchyObject2D", "Rotation", "Transformation", 2, 2, 0.01f, VT_FLOAT, "0",
     "The rotation angle of this object in degrees, relative to the parent."},
    {"CHierarchyObject2D", "Width", "|General|Graphics", 0, 0, 1.0f, VT_FLOAT, "100", "Width of the object in pixels."},
    {"CHierarchyObject2D", "Height", "|General|Graphics", 0, 0, 1.0f, VT_FLOAT, "100",
     "Height of the object in pixels."},
    {"CHierarchyObject2D", "Color", "Graphics", 0, kNotGiven, kNotGiven, VT_COLOR, "1:1:1:1",
     "The color of the object expressed in RGBA. Select the color value from the pallete or edit the primaries "
     "directly."},
    {"CHierarchyObject2D", "Force Color", "Graphics", 0, kNotGiven, kNotGiven, VT_BOOL, "0",
     "Select this flag to enforce color value of this object and it's children. It must be enabled to allow fading "
     "the visibility on alpha channel."},
    {"CHierarchyObject2D", "Pivot In Center", "", 0, kNotGiven, kNotGiven, VT_BOOL, "0",
     "Automatically place and keep the pivot in the center of the object."},
};

struct ClassRow {
    const char* cls;
    const char* base;
    Strings methods;
    Strings events;
};

const ClassRow kClasses[] = {
    {"CHierarchyObject", "CRttiClass", {}, {}},
    {"CVisibleObject", "CHierarchyObject", {"Show", "Hide"}, {"OnShow", "OnHide"}},
    {"CHierarchyRoot", "CHierarchyObject", {}, {"OnLeaveLocation", "OnEnterLocation", "OnFirstEnterLocation"}},
    {"CHierarchyObject2D", "CVisibleObject", {}, {"OnFlightFinished"}},
};

std::shared_ptr<CClassTypeInfo> Class(const char* name) { return CRTTISystem::Get()->FindClass(name); }

class RegistrationTest : public SceneTest {};

TEST_F(RegistrationTest, TheBaseClassesRegisterExactlyTheirMethodsAndEvents) {
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.cls);
        std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->GetBaseClass(), nullptr);
        EXPECT_EQ(cls->GetBaseClass()->GetName(), row.base);

        Strings fields, methods, events;
        for (const auto& field : cls->GetOwnFields())
            fields.push_back(field->GetName());
        for (const auto& method : cls->GetFunctions())
            if (method->GetOwnerClass() == cls)
                methods.push_back(method->GetName());
        for (const auto& trigger : cls->GetTriggers())
            if (trigger->GetOwnerClass() == cls)
                events.push_back(trigger->GetName());

        Strings expectedFields;
        for (const FieldRow& field : kFields)
            if (std::string(field.cls) == row.cls)
                expectedFields.push_back(field.name);
        EXPECT_EQ(fields, expectedFields) << "own fields in registration order";
        EXPECT_EQ(methods, row.methods);
        EXPECT_EQ(events, row.events);
    }
    // The script methods take no script arguments ("Show" takes the event
    // record, which is not one).
    for (const char* name : {"Show", "Hide"})
        EXPECT_EQ(Class("CVisibleObject")->FindFunction(name)->GetArgumentCount(), 0) << name;
}

TEST_F(RegistrationTest, EveryFieldCarriesItsGroupFlagsHintsAndHelpText) {
    for (const FieldRow& row : kFields) {
        SCOPED_TRACE(std::string(row.cls) + "." + row.name);
        std::shared_ptr<CClassField> field = Class(row.cls)->FindOwnField(row.name, "");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetPrefix(), "");
        EXPECT_EQ(field->GetGroup(), row.group);
        EXPECT_EQ(field->GetFlags() & (FIELDFLAG_MARKED | FIELDFLAG_RADIANS), row.flags);
        EXPECT_EQ(field->GetValueType(), row.valueType);
        EXPECT_EQ(field->GetDescription(), row.description);
        if (row.precision != kNotGiven) {
            EXPECT_EQ(field->GetPrecision(), row.precision);
        }
        if (row.step != kNotGiven) {
            EXPECT_EQ(field->GetStep(), row.step);
        }
    }
}

TEST_F(RegistrationTest, EveryFieldReadsBackItsDefaultOnAFreshObject) {
    for (const char* name : {"CVisibleObject", "CHierarchyRoot", "CHierarchyObject2D"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<CClassTypeInfo> cls = Class(name);
        std::shared_ptr<CRttiClass> object = cls->CreateInstance(CreateObjectId(), "Made");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetName(), "Made") << "the factory names the object";
        for (const FieldRow& row : kFields) {
            if (!object->GetTypeInfo()->FindField(row.name, ""))
                continue;
            SCOPED_TRACE(row.name);
            std::shared_ptr<IProperty> property = object->FindProperty(row.name, "");
            ASSERT_NE(property, nullptr);
            EXPECT_EQ(property->GetStringValue(), row.defaultText);
            EXPECT_TRUE(property->IsDefault());
        }
        // Inherited fields included, nothing else differs from its default.
        for (const auto& field : cls->GetFields())
            EXPECT_TRUE(field->IsDefault(object.get())) << field->GetFullName();
    }
    // The editor shows radians as degrees.
    auto object2D = New<CHierarchyObject2D>("A");
    EXPECT_EQ(object2D->FindProperty("Rotation", "")->GetDisplayScale(), 57.32484f);
    EXPECT_EQ(object2D->FindProperty("Width", "")->GetDisplayScale(), 1.0f);
}

} // namespace RegistrationTest_
} // namespace SceneTest
