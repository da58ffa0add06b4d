// One walk over the whole registry: every class of the program (engine,
// game and test classes alike) must register, complete and keep its tables
// consistent.
#include "RttiTestSupport.h"

#include "core/rtti/FunctionDef.h"
#include "core/rtti/TriggerDef.h"

#include <gtest/gtest.h>

#include <set>


namespace Orvex {
namespace RegistryWalkTest_ {

TEST(RegistryWalkTest, EveryTypeIsRegisteredCompletedAndConsistent) {
    // Completion has to come first, since the walk reads tree indices and descendant counts that
    // belong to the completed registry. The call repeats no work when another suite of the same
    // program has already made it.
    RttiTest::EnsureRegistryComplete();
    CRTTISystem* registry = CRTTISystem::Get();
    ASSERT_NE(registry, nullptr);

    // clang-format off
    const char* valueTypes[] = {"void",   "bool",  "byte",  "char",  "int16", "uint16",     "int32",
                                "uint32", "float", "double", "TNone", "string", "vec2",       "vec3",
                                "color",  "quaternion", "SDragGestureEventInfo", "SGrabGestureEventInfo"};
    // clang-format on
    for (const char* name : valueTypes) {
        std::shared_ptr<CTypeInfo> type = registry->FindType(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_FALSE(type->IsClass()) << name;
    }

    // Collected over all registered types, so a tree index shared by two unrelated types is found
    // as well.
    std::set<int32_t> indices;
    size_t classes = 0;
    for (const std::shared_ptr<CTypeInfo>& type : registry->GetRegisteredTypes()) {
        SCOPED_TRACE(type->GetName());
        EXPECT_TRUE(type->IsRegistered());
        EXPECT_TRUE(type->IsCompleted());
        EXPECT_EQ(registry->FindType(type->GetName()), type);
        EXPECT_TRUE(indices.insert(type->GetTreeIndex()).second) << "tree index used twice";
        // A type is a kind of itself, which is why the subtree loop below has to leave out the
        // type being examined.
        EXPECT_TRUE(type->IsKindOf(type.get()));

        // The subclasses hold exactly the indices below the class's own.
        std::set<int32_t> subtree;
        for (const std::shared_ptr<CTypeInfo>& other : registry->GetRegisteredTypes()) {
            if (other != type && other->IsKindOf(type.get()))
                subtree.insert(other->GetTreeIndex());
        }
        // Size, lowest and highest index together prove a gapless block. A type with index 7 and 3
        // descendants needs the set 4, 5, 6: three entries, the first 7 - 3, the last 7 - 1.
        EXPECT_EQ(static_cast<int32_t>(subtree.size()), type->GetDescendantCount());
        if (!subtree.empty()) {
            EXPECT_EQ(*subtree.begin(), type->GetTreeIndex() - type->GetDescendantCount());
            EXPECT_EQ(*subtree.rbegin(), type->GetTreeIndex() - 1);
        }
        if (std::shared_ptr<CTypeInfo> base = type->GetBaseType()) {
            EXPECT_EQ(type->GetDistance(base.get()), 1);
            EXPECT_EQ(type->GetDepth(), base->GetDepth() + 1);
        }

        // Value types end here. The static cast below performs no check of its own and relies on
        // this test.
        if (!type->IsClass())
            continue;
        ++classes;
        auto cls = std::static_pointer_cast<CClassTypeInfo>(type);
        EXPECT_TRUE(cls->IsKindOf(CRttiClass::GetStaticTypeInfo().get()));
        EXPECT_EQ(registry->FindClass(cls->GetName()), cls);

        std::set<std::string> fieldNames;
        for (const auto& field : cls->GetOwnFields())
            EXPECT_TRUE(fieldNames.insert(field->GetFullName()).second) << "field " << field->GetFullName();
        // This loop also meets inherited fields, so the owner may be the class itself or one of
        // its bases; the position must still equal the stored index.
        for (int i = 0; i < cls->GetFieldCount(); ++i) {
            std::shared_ptr<CClassField> field = cls->GetField(i);
            EXPECT_EQ(field->GetIndex(), i) << field->GetFullName();
            std::shared_ptr<CClassTypeInfo> owner = field->GetOwnerClass();
            EXPECT_TRUE(owner && cls->IsKindOf(owner.get())) << field->GetFullName();
        }
        std::set<std::string> signatures;
        for (const auto& method : cls->GetFunctions()) {
            // Entries owned by another class are left out, so a signature repeated from a base is
            // no duplicate. Overloads pass too, because the signature text is compared and not the
            // bare name.
            if (method->GetOwnerClass() == cls) {
                EXPECT_TRUE(signatures.insert(method->GetSignatureText()).second) << method->GetSignatureText();
            }
        }
        std::set<std::string> triggerNames;
        for (const auto& trigger : cls->GetTriggers()) {
            if (trigger->GetOwnerClass() == cls) {
                EXPECT_TRUE(triggerNames.insert(trigger->GetName()).second) << trigger->GetName();
            }
        }
    }
    // Without a class in the registry the checks above would pass without having tested anything.
    EXPECT_GT(classes, 0u);

    // Nothing that was ever constructed stays out unnoticed: every
    // descriptor of the global list is registered, except classes whose name
    // another class already took.
    for (CTypeInfo* type = CTypeInfo::GetTypeListHead(); type; type = type->GetNextInTypeList()) {
        if (type->IsRegistered())
            continue;
        // An unregistered descriptor is accepted if a different descriptor holds its name; an
        // empty look-up fails.
        std::shared_ptr<CTypeInfo> holder = registry->FindType(type->GetName());
        EXPECT_TRUE(holder && holder.get() != type) << type->GetName() << " is not registered";
    }
}

} // namespace RegistryWalkTest_
} // namespace Orvex
