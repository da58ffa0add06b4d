// The reflected reference fields and script-callable methods of the
// hidden-object classes: each is registered with its target class or
// signature text, reads and writes the identifier's text form, and a bound
// method reaches its object through the engine root.
#include "HOTestSupport.h"

#include "core/rtti/Function.h"
#include "core/rtti/Guid.h"
#include "game/hiddenobject/HoMinigameBackground.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "game/hiddenobject/HoMinigameConfig.h"
#include "game/project/ProjectCustomMap.h"

namespace HOTest {
namespace {

class HOBindingsTest : public HOFixture {};

TEST_F(HOBindingsTest, ReferenceFieldsNameTheirTargetClassAndReadTheIdentifierText) {
    struct SRow {
        std::shared_ptr<CClassTypeInfo> owner;
        const char* className;
        const char* field;
        std::shared_ptr<CClassTypeInfo> target;
    };
    const SRow rows[] = {
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Minigame hierarchy", CProject_CustomMap::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Ho Minigame", CHoMinigameBase::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Required item 1", CHOItemBase::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Required item 2", CHOItemBase::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Required item 3", CHOItemBase::GetStaticTypeInfo()},
        {CHOItemBase::GetStaticTypeInfo(), "CHOItemBase", "InstanceOwner", CHOInstance::GetStaticTypeInfo()},
        {CHoMinigameBase::GetStaticTypeInfo(), "CHoMinigameBase", "HO Instance", CHOInstance::GetStaticTypeInfo()},
        {CHoMinigameBase::GetStaticTypeInfo(), "CHoMinigameBase", "Background Object",
         CHoMinigameBackground::GetStaticTypeInfo()},
        {CHoMinigameBase::GetStaticTypeInfo(), "CHoMinigameBase", "Config Object", CHoMinigameConfig::GetStaticTypeInfo()},
        {CHoMinigameBackground::GetStaticTypeInfo(), "CHoMinigameBackground", "Minigame",
         CHoMinigameBase::GetStaticTypeInfo()},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.field);
        std::shared_ptr<CClassField> field = row.owner->FindField(row.field, "");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetValueTypeInfo(), row.target);
        EXPECT_EQ(field->GetValueTypeRef().mode, 0x80u) << "a reference";

        auto object = Make<CRttiClass>(row.className, std::string("Holder") + row.field);
        ASSERT_TRUE(object);
        EXPECT_TRUE(field->IsDefault(object.get())) << "empty at first";
        const LORQ_GUID id = object->GetId();
        ASSERT_TRUE(field->SetFromText(object.get(), GuidToString(id), 0));
        std::string text;
        ASSERT_TRUE(field->GetText(object.get(), text));
        EXPECT_EQ(text, GuidToString(id));
        EXPECT_FALSE(field->IsDefault(object.get()));
        field->SetFromText(object.get(), "1:2:3", 0);
        ASSERT_TRUE(field->GetText(object.get(), text));
        EXPECT_EQ(text, GuidToString(LORQ_GUID{})) << "a malformed text is the empty reference";
    }
}

TEST_F(HOBindingsTest, BoundMethodsHaveTheirSignatureAndReachTheirObject) {
    struct SRow {
        std::shared_ptr<CClassTypeInfo> owner;
        const char* method;
    };
    const SRow rows[] = {
        {CHOInstance::GetStaticTypeInfo(), "StartHoGame"},
        {CHOInstance::GetStaticTypeInfo(), "OnMinigameLoaded"},
        {CHOItemBase::GetStaticTypeInfo(), "PickItem"},
        {CHOItemBase::GetStaticTypeInfo(), "PerformOnFinishedFlightToInventory"},
        {CHoMinigameBackground::GetStaticTypeInfo(), "ShowMinigameEnd"},
        {CHoMinigameBackground::GetStaticTypeInfo(), "HideMinigameEnd"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.method);
        std::shared_ptr<CFunctionDef> method = row.owner->FindFunction(row.method);
        ASSERT_TRUE(method);
        EXPECT_EQ(method->GetSignatureText(), std::string("0.void ") + row.method + "()");
        EXPECT_EQ(method->GetOwnerClass(), row.owner);
        EXPECT_EQ(method->GetArgumentCount(), 0);
    }

    // "StartHoGame" called by name through a trigger connection, in the
    // scene the player is in.
    m_hierarchy->Enter();
    auto inventory = Make<TInventory>("TInventory", "Inv");
    auto round = Make<CHOInstance>("CHOInstance", "Round");
    auto caller = Make<CHOItemBase>("CHOItemBase", "Caller");
    ASSERT_TRUE(caller->ConnectTrigger("On HO Item Found", round, "StartHoGame"));
    caller->SetOwner(round);
    round->SetRunning(true);
    caller->PickItem();
    EXPECT_TRUE(round->IsStarted());
    round->SetRunning(false);
    caller->FireTrigger("On HO Item Found");
    EXPECT_TRUE(round->IsStarted()) << "started through the connection";
    EXPECT_EQ(TakeJournal(), (Strings{"Inv starts Round"}));
}

} // namespace
} // namespace HOTest
