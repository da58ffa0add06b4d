// The reflected reference fields and script-callable methods of the
// hidden-object classes: each is registered with its target class or
// signature text, reads and writes the identifier's text form, and a bound
// method reaches its object through the engine root. The inventory's
// particle-effect references load back from both saved forms.
#include "HOTestSupport.h"

#include "core/rtti/Function.h"
#include "core/rtti/Guid.h"
#include "effects/ParticleEffect2D.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HoMinigameBackground.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "game/hiddenobject/HoMinigameConfig.h"
#include "game/project/ProjectCustomMap.h"
#include "scene/hierarchy/SavedForms.h"

namespace HOTest {
namespace {

class HOBindingsTest : public HOFixture {};

// Each row is checked from two sides: what the field is registered as, and how it behaves on a new
// object of its owning class. The ASSERT lines end the whole test rather than the row, because the
// lines after them use the pointers they check.
TEST_F(HOBindingsTest, ReferenceFieldsNameTheirTargetClassAndReadTheIdentifierText) {
    // The owner is held twice: as type info, to look the field up, and as class name, because Make
    // creates objects by name.
    struct SRow {
        std::shared_ptr<CClassTypeInfo> owner;
        const char* className;
        const char* field;
        std::shared_ptr<CClassTypeInfo> target;
    };
    const SRow rows[] = {
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Minigame hierarchy",
         CProject_CustomMap::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Ho Minigame", CHoMinigameBase::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Required item 1", CHOItemBase::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Required item 2", CHOItemBase::GetStaticTypeInfo()},
        {CHOInstance::GetStaticTypeInfo(), "CHOInstance", "Required item 3", CHOItemBase::GetStaticTypeInfo()},
        {CHOItemBase::GetStaticTypeInfo(), "CHOItemBase", "InstanceOwner", CHOInstance::GetStaticTypeInfo()},
        {CHoMinigameBase::GetStaticTypeInfo(), "CHoMinigameBase", "HO Instance", CHOInstance::GetStaticTypeInfo()},
        {CHoMinigameBase::GetStaticTypeInfo(), "CHoMinigameBase", "Background Object",
         CHoMinigameBackground::GetStaticTypeInfo()},
        {CHoMinigameBase::GetStaticTypeInfo(), "CHoMinigameBase", "Config Object",
         CHoMinigameConfig::GetStaticTypeInfo()},
        {CHoMinigameBackground::GetStaticTypeInfo(), "CHoMinigameBackground", "Minigame",
         CHoMinigameBase::GetStaticTypeInfo()},
        {CHOInventory::GetStaticTypeInfo(), "CHOInventory", "Flying item particle",
         CParticleEffect2D::GetStaticTypeInfo()},
        {CHOInventory::GetStaticTypeInfo(), "CHOInventory", "Inv Item found FX",
         CParticleEffect2D::GetStaticTypeInfo()},
        {CHOInventory::GetStaticTypeInfo(), "CHOInventory", "Punishment FX", CParticleEffect2D::GetStaticTypeInfo()},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.field);
        std::shared_ptr<CClassField> field = row.owner->FindField(row.field, "");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetValueTypeInfo(), row.target);
        // 0x80 is 128 in decimal, so the text checked next begins with the same mode number,
        // followed by a dot and the target's name.
        EXPECT_EQ(field->GetValueTypeRef().mode, 0x80u) << "a reference";
        EXPECT_EQ(field->GetValueTypeRef().GetText(), "128." + row.target->GetName());

        // Several rows share a class, so the field name is added to keep the object names apart,
        // as in "HolderRequired item 1".
        auto object = Make<CRttiClass>(row.className, std::string("Holder") + row.field);
        ASSERT_TRUE(object);
        std::shared_ptr<IProperty> property = object->FindProperty(row.field, "");
        ASSERT_TRUE(property);
        EXPECT_EQ(property->GetTargetClass(), row.target) << "the editor offers the target's class";
        EXPECT_TRUE(field->IsDefault(object.get())) << "empty at first";
        // The object's own identifier serves as the value. It need not name an object of the
        // target class, since only the text form is compared here and the reference is never
        // resolved.
        const LORQ_GUID id = object->GetId();
        ASSERT_TRUE(field->SetFromText(object.get(), GuidToString(id), 0));
        std::string text;
        ASSERT_TRUE(field->GetText(object.get(), text));
        EXPECT_EQ(text, GuidToString(id));
        EXPECT_FALSE(field->IsDefault(object.get()));
        // The field still holds a valid identifier at this point, so reading back the empty one
        // proves that the malformed text replaced the old value and was not simply ignored. The
        // return value is left unchecked.
        field->SetFromText(object.get(), "1:2:3", 0);
        ASSERT_TRUE(field->GetText(object.get(), text));
        EXPECT_EQ(text, GuidToString(LORQ_GUID{})) << "a malformed text is the empty reference";
    }
}

// The stored reference is the target's identifier alone: a hierarchy file
// and a saved game that hold the three effects load back to them.
TEST_F(HOBindingsTest, TheParticleEffectReferencesSurviveBothSavedForms) {
    using SavedForms::EForm;
    // The two arrays run in parallel: field i is given effect i. The array of members read after
    // loading must keep the same order.
    const char* const fields[] = {"Flying item particle", "Inv Item found FX", "Punishment FX"};
    const char* const effects[] = {"Trail", "Entry", "Sparks"};
    // Each pass builds, saves, unloads and loads its own hierarchy, so neither form depends on
    // what the other left behind.
    for (EForm form : {EForm::Document, EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        std::shared_ptr<CHierarchy> cellar = NewHierarchy("Cellar");
        auto inventory = Make<CHOInventory>("CHOInventory", "Inventory", nullptr, cellar);
        for (size_t i = 0; i < std::size(fields); ++i) {
            // The effect is made in the same hierarchy as the inventory, so one save holds both
            // the reference and its target.
            auto effect = Make<CParticleEffect2D>("CParticleEffect2D", effects[i], nullptr, cellar);
            Set(inventory, fields[i], GuidToString(effect->GetId()));
        }
        const std::vector<uint8_t> bytes = SavedForms::Save(*cellar, form);
        // The source is unloaded before anything is loaded, so the references have to resolve
        // without it.
        cellar->Unload();

        std::shared_ptr<CHierarchy> loaded = HierarchyFixture::NewHierarchy();
        SavedForms::Load(*loaded, bytes, form);
        ASSERT_TRUE(loaded->GetRoot());
        auto again = SceneCast<CHOInventory>(loaded->GetRoot()->FindChild("Inventory"));
        ASSERT_TRUE(again);
        // Pointers to the members, in the order of the field names, let one loop check all three
        // without copying the references.
        const reference_ptr<CParticleEffect2D>* references[] = {&again->m_flyingItemParticle, &again->m_invItemFoundFx,
                                                                &again->m_punishmentFx};
        for (size_t i = 0; i < std::size(fields); ++i) {
            // The reference is resolved in two ways, through ResolveParticle, which gives the
            // general 2D object, and through the typed lock below. Both have to end at the same
            // object.
            std::shared_ptr<CHierarchyObject2D> effect = CHOInventory::ResolveParticle(*references[i]);
            ASSERT_TRUE(effect) << fields[i];
            EXPECT_EQ(effect->GetName(), effects[i]);
            EXPECT_EQ(effect, references[i]->lock()) << "the class test of the declared type agrees";
        }
        loaded->Unload();
    }
}

// The first half checks how the methods are registered, the second calls one of them through a
// trigger connection.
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
        // The expected text is built from the name: for PickItem it is "0.void PickItem()".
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
    // The connection names its method as text, so the call depends on "StartHoGame" being
    // registered under exactly that name.
    ASSERT_TRUE(caller->ConnectTrigger("On HO Item Found", round, "StartHoGame"));
    caller->SetOwner(round);
    round->SetRunning(true);
    caller->PickItem();
    EXPECT_TRUE(round->IsStarted());
    // Running is switched off before the trigger is fired by hand, so that the start seen
    // afterwards is the connection's work and not left over from the pick.
    round->SetRunning(false);
    caller->FireTrigger("On HO Item Found");
    EXPECT_TRUE(round->IsStarted()) << "started through the connection";
    // The whole journal is compared, so a second entry would fail the test: the round is seen
    // started twice, yet the inventory is told of one start.
    EXPECT_EQ(TakeJournal(), (Strings{"Inv starts Round"}));
}

} // namespace
} // namespace HOTest
