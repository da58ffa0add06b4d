// The mini-game classes' reference and list fields as the live registry
// holds them, against the tables of what each class must register: the
// target and declaring class of every reference field and list, the type
// record, editor kind, value code, precision and step that adding the field
// gives it; and the text and binary forms of the number, point and widget
// lists through the fields of real classes.
//
// A class's own description holds where it differs from the shared tables:
// such rows carry a note. The other direction is checked too: a reference
// or list field of a mini-game class that names a mini-game class, or holds
// numbers, points or widgets, is listed here.
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ClassField.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyFixture.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "sweep/MinigameClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {
namespace MinigameFieldsTest_ {

using namespace OrvexSweep;

// --- the classes -------------------------------------------------------------------------------

// --- the tables --------------------------------------------------------------------------------

// Single references: the target class, the declaring class and its
// properties.
struct SReferenceRow {
    // The name the field's type record must give. The class has to be registered itself, or the
    // whole row is passed over after one report.
    const char* target;
    // The class that declares the properties, not one that merely inherits them: a field found
    // through a base class is reported with its real owner.
    const char* cls;
    // Full field names, compared exactly, so case and spaces count: "attached Pin" and "Skip
    // Attach Pin" are spelt as registered.
    std::vector<const char*> properties;
};

// One row for each pair of target and declaring class, so a class that refers to two others has
// two rows, as CBDControllButton does for its row and its minigame. The rows hold 83 properties
// together; the reference test relies on that total for its lower bound.
const std::vector<SReferenceRow> kReferences = {
    {"CMinigameObject", "CPicklockMinigame", {"Picklock 1", "Picklock 2", "Picklock 3", "Lock 1", "Lock 2", "Lock 3"}},
    {"CMinigameObject", "CTelescopeMinigame", {"Telescope moving panel"}},
    {"CMinigameObject",
     "CTableWareMinigame",
     {"Plates pile button", "Bowls pile button", "Cutlery to turn on1", "Cutlery to turn on2", "Cutlery to turn on3",
      "Cutlery to turn on4", "Cutlery to turn on5", "Cutlery to turn on6", "Cutlery to turn on7",
      "Cutlery to turn on8"}},
    {"CMinigameObject", "CBookCaseMinigame", {"Key object"}},
    {"CPadlockObject", "CPadlockMinigame", {"Padlock"}},
    {"CSequenceList", "CSequenceMinigame", {"Selected Sequence"}},
    {"CRotationStopPoint", "CRotateButton", {"Stop Point 0", "Stop Point 1", "Stop Point 2", "Stop Point 3"}},
    {"CRotatingIcon", "CRotationStopPoint", {"Rotating Icon", "Correct Icon"}},
    {"CMemoGem", "CMemoGateMinigame", {"Reference Gem"}},
    {"CPositionsMinigame", "CPositionsMinigameElement", {"Minigame"}},
    {"CPositionsMinigame", "CPositionMGCheckStateAction", {"Minigame"}},
    {"CMeter", "CMeterSlider", {"Connected Meter"}},
    {"CSeparateMGGameArea", "CSeparateMinigame", {"Area Object"}},
    {"CStatueObject", "CStatueObjectSlot", {"Start Object", "Required Object", "Cur Object"}},
    {"CStatueObjectSlot", "CStatueObject", {"Start Slot", "Current Slot"}},
    {"CGear2Pin", "CGear2Object", {"Skip Attach Pin", "attached Pin"}},
    {"CPathpoint", "CGear", {"Pathpoint to block"}},
    {"CPathpoint", "CGearsMinigame", {"Ball way from", "Ball way to"}},
    {"CPathpoint", "CBlock", {"Start pathpoint", "Correct pathpoint", "Next pathpoint"}},
    {"CPathpoint",
     "CBlocksRotator",
     {"Top Connected Pathpoint", "Bottom Connected Pathpoint", "Left Connected Pathpoint",
      "Right Connected Pathpoint"}},
    {"CBDBlocksRow", "CBDControllButton", {"Connected Row"}},
    {"CBallDropMinigame", "CBDControllButton", {"Connected Minigame"}},
    {"CBallDropMinigame", "CBDBall", {"Connected Minigame"}},
    {"CBallDropMinigame", "CBDBlocksRow", {"Connected Minigame"}},
    {"CDiceObject", "CDiceLink", {"First dice", "Second dice"}},
    {"CHarborMGShip", "CHarbor", {"Cur Ship", "Dest Ship"}},
    {"CHarbor", "CHarborMGShip", {"Current Harbor"}},
    {"CAutomatJoystick", "CAutomatMinigame", {"Joystick Reference"}},
    {"CStoryPartGAS", "CGearGAS", {"Connected Story Part"}},
    {"CGearGAS", "CGearButtonGAS", {"Connected Gear"}},
    {"CCircuitFragment", "CCircuitMinigame", {"Target 1", "Target 2", "Target 3"}},
    {"CCircuitFragment", "CCircuitConnector", {"Up Side", "Right Side", "Down Side", "Left Side"}},
    {"CGrogLadleObject", "CGrogMinigame", {"Ladle"}},
    {"CStarfishNotifier",
     "CStarfishMinigame",
     {"StarfishNotifier1a", "StarfishNotifier1b", "StarfishNotifier2a", "StarfishNotifier2b", "StarfishNotifier3a",
      "StarfishNotifier3b"}},
    {"CStarfishObject", "CStarfishNotifier", {"Starfish object"}},
    {"CMMHOPickItem", "CMatchManyMinigame", {"HO item template"}},
    {"CMMObject", "CMMTile", {"Gem", "current gem"}},
    {"CMMObject", "CMMObject", {"template_object"}},
    {"CMMObject", "CMMPowerExplosion", {"Object template"}},
    {"CMMShield", "CMMTile", {"Shield", "current shield"}},
    {"CMMTile", "CMMIsTileInGroupCondition", {"Target tile"}},
};

// The element kinds of lists.
enum class EElement { Reference, Float, Int, Point, Widget };

// One row of list fields that share an element kind. The kind decides whether a target is looked
// up and which values Expected gives for the comparison.
struct SListRow {
    // Reference rows need a target below. The other kinds leave it null: numbers and points are
    // compared by type name alone, and for widgets CheckLists looks up CWidget itself.
    EElement element;
    // The target of reference elements.
    const char* target;
    // As with single references, this is the declaring class; CheckNothingUnlisted builds its keys
    // from it too.
    const char* cls;
    // Compared character by character: "Current state " ends in a space, and trimming it would
    // make the lookup fail.
    std::vector<const char*> properties;
};

// Some rows are checked in one direction only. CMagicSquareMinigame and CSequenceList2, for
// example, are in neither name array of MinigameClasses.h, so the reverse sweep does not visit
// them, and reference lists to CWidget or CScenario are not demanded by it because those names are
// not among its targets.
const std::vector<SListRow> kLists = {
    {EElement::Reference, "CPathpoint", "CPathpoint", {"Next pathpoints"}},
    {EElement::Reference, "CRiddleLetter", "CRiddleMinigame", {"Letters"}},
    {EElement::Reference, "CPositionsMinigameElement", "CPositionsMinigame", {"Elements"}},
    {EElement::Reference, "CScenario", "CMeter", {"Proper Steps Scenarios"}},
    {EElement::Reference, "CSeparateMGGroupingObject", "CSeparateMinigame", {"Grouping Objects"}},
    {EElement::Reference, "CSeparateMGFloatingObject", "CSeparateMinigame", {"Floating Objects"}},
    {EElement::Reference, "CGear2Object", "CGears2Minigame", {"Finish Gears"}},
    {EElement::Reference, "CMinigameObject", "CCheckSolutionMinigame", {"Connectors"}},
    {EElement::Reference, "CMinigameObject", "CJigsawMinigame", {"blocksVec"}},
    {EElement::Reference, "CHarbor", "CHarbor", {"Links"}},
    {EElement::Reference, "CGearGAS", "CGearGAS", {"Connected Gears"}},
    {EElement::Reference, "CCirclesMinigameElement", "CIntersectingCirclesMinigame", {"Connected Elements"}},
    {EElement::Reference, "CCrossedWiresMGElement", "CCrossedWiresMGButton", {"ConnectedElements"}},
    {EElement::Reference, "CAdderElement", "CAdderConnector", {"Elements list"}},
    // Lists of references to widgets, an engine class.
    {EElement::Reference, "CWidget", "CSequenceObject2", {"symbols"}},
    {EElement::Reference, "CWidget", "CSequenceList", {"Sequence"}},
    {EElement::Reference, "CWidget", "CSequenceList2", {"Sequence"}},
    {EElement::Reference, "CWidget", "CCollectMoneyMinigame", {"Grab Closed Area"}},
    {EElement::Float, nullptr, "CRingsMinigame", {"Desired Degrees"}},
    {EElement::Float, nullptr, "CMapMinigame", {"Foot Rot"}},
    {EElement::Point, nullptr, "CPositionsMinigameElement", {"Slots"}},
    {EElement::Point, nullptr, "CPlaceAndToggleMinigame", {"Excluded Fields", "Start Fields"}},
    {EElement::Point, nullptr, "CJumpingBlocksBoard", {"First Group Fields", "Second Group Fields"}},
    {EElement::Point, nullptr, "CMapMinigame", {"Last Steps", "Good Steps"}},
    {EElement::Widget, nullptr, "CJigsawMinigame", {"blockHomeVec"}},
    {EElement::Int, nullptr, "CZPSwapSimilarMGElement", {"Features"}},
    {EElement::Int, nullptr, "CSwapSimilarMGElement", {"Features"}},
    {EElement::Int, nullptr, "CMagicSquareMinigame", {"Current state "}},
    {EElement::Int, nullptr, "CMagicRitualMinigame", {"End Sequence Colors"}},
    {EElement::Int, nullptr, "CMeter", {"Proper Steps Values"}},
    {EElement::Int, nullptr, "CPlaceAndToggleMinigame", {"GameState"}},
    {EElement::Int, nullptr, "CBDBlocksRow", {"Blocks In Row"}},
    {EElement::Int,
     nullptr,
     "CCirclesMinigameElement",
     {"Excluded Pieces", "Starting Piece Types", "Played Piece Types"}},
    {EElement::Int, nullptr, "CCipherSlideField2", {"Valid Positions"}},
};

// --- the audit ---------------------------------------------------------------------------------

constexpr uint32_t kReferenceMode = 0x80;
// Marks elements held through shared pointers, as in the widget lists. Together with the list bit
// it gives 0x120, or 288 in a problem text.
constexpr uint32_t kPointerMode = 0x20;
// Set for lists in addition to the element's own bit, so a list of references has mode 0x180,
// which is 384, and a plain float list has 0x100, which is 256.
constexpr uint32_t kListMode = 0x100;
// Belongs to the editor kind, not to the mode. It has the same value as kReferenceMode but is
// combined with a different number, so the two must not be swapped: a float list has kind 0x80 |
// 3, or 131.
constexpr int32_t kMultiValued = 0x80;

// What adding a field of a kind gives it: type record, editor kind, value
// code, precision and step.
struct SFinalised {
    // Compared as a whole, so an extra bit fails the check just as a lacking one does.
    uint32_t mode;
    // Must not be null when it reaches CheckFinalised, which compares it with a std::string and
    // appends it to the message.
    const char* type; // the basic type's name; the target's for references
    int32_t kind;
    int32_t code;
    uint8_t precision;
    // Compared exactly, without a tolerance, so it has to be the same float the field was given,
    // such as 0.1f for float lists.
    float step;
};

// Gives the values for list fields only. Single references have no list bit and no kMultiValued in
// their kind, so CheckReferences spells out its own expectation.
SFinalised Expected(EElement element, const char* target) {
    switch (element) {
    case EElement::Reference:
        // A list of references: mode 0x180 and kind 0x80 | 7, which is 135. The single form of the
        // same reference has mode 0x80 and kind 7, with the same code, precision and step.
        return {kListMode | kReferenceMode, target, kMultiValued | 7, 13, 2, 1.0f};
    case EElement::Float:
        // The one kind with a step of 0.1; the others step by 1.
        return {kListMode, "float", kMultiValued | 3, 9, 2, 0.1f};
    case EElement::Int:
        return {kListMode, "int32", kMultiValued | 2, 7, 2, 1.0f};
    case EElement::Point:
        return {kListMode, "vec2", kMultiValued | 8, 14, 2, 1.0f};
    case EElement::Widget:
        // Widget lists carry no kMultiValued and have value code 0. The kind of 0 holds for
        // writable fields; CheckLists changes it for read-only ones.
        return {kListMode | kPointerMode, "CWidget", 0, 0, 2, 1.0f};
    }
    // Each enumerator returns in the switch, so only a value from outside the enum gets here. The
    // null type name of this empty result could not be compared, so a new element kind needs a
    // case of its own.
    return {};
}

// Compares tables with the live registry and collects the differences as text instead of asserting
// on the spot. One run can thus report many mismatches, and the audit can be tested itself by
// comparing its problems with an expected list. Problems, the counter and the set of missing
// classes build up over all calls on one object, so a fresh audit is needed for a separate result.
class CFieldAudit {
public:
    // Classes named here are skipped without a problem. An empty set makes each unregistered class
    // a reported one.
    explicit CFieldAudit(std::set<std::string> toCome) : m_toCome(std::move(toCome)) {}

    // In the order the checks found them, which the self-test compares literally. The reference is
    // valid as long as the audit lives.
    const std::vector<std::string>& Problems() const { return m_problems; }
    // Counts properties, not rows, and leaves out those of rows passed over because a class was
    // not found. A test can use it to notice a run that skipped nearly everything.
    int Checked() const { return m_checked; }

    // Goes from the tables to the registry: each row's classes are resolved first, then each
    // property is looked up and compared. A field registered but not listed is left to
    // CheckNothingUnlisted.
    void CheckReferences(const std::vector<SReferenceRow>& rows) {
        for (const SReferenceRow& row : rows) {
            std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
            std::shared_ptr<CClassTypeInfo> target = Class(row.target);
            // Both classes were looked up before this test, so if both are missing, both are
            // reported. Going on without them would add a follow-on problem for each property.
            if (!cls || !target)
                continue;
            for (const char* name : row.properties) {
                // Counted before the lookup, so a property that turns out to be missing still
                // counts as checked.
                ++m_checked;
                std::shared_ptr<CClassField> field = Declared(*cls, name, "reference field");
                if (!field)
                    continue;
                // The check goes on after this, so a list registered in place of a single
                // reference can also be reported for its mode and kind.
                if (field->IsVector())
                    Fail(row.cls, name, "a list, not a single reference");
                // Read-only or not, a reference reads as kind 7.
                CheckFinalised(row.cls, name, *field, {kReferenceMode, row.target, 7, 13, 2, 1.0f}, target);
            }
        }
    }

    // Works like CheckReferences, but takes the expected values from the element kind and
    // tolerates rows without a target.
    void CheckLists(const std::vector<SListRow>& rows) {
        for (const SListRow& row : rows) {
            std::shared_ptr<CClassTypeInfo> cls = Class(row.cls);
            // Numbers and points get no descriptor, since their types are named rather than looked
            // up as classes. CheckFinalised then leaves out its test for the same descriptor and
            // compares the type's name alone.
            std::shared_ptr<CClassTypeInfo> target = row.element == EElement::Reference ? Class(row.target)
                                                     : row.element == EElement::Widget  ? Class("CWidget")
                                                                                        : nullptr;
            // Only a row that names a target is passed over for lacking it. A widget row names
            // none, so with CWidget unregistered that is reported once and the row's fields are
            // still checked by name.
            if (!cls || (row.target && !target))
                continue;
            for (const char* name : row.properties) {
                ++m_checked;
                std::shared_ptr<CClassField> field = Declared(*cls, name, "list field");
                if (!field)
                    continue;
                if (!field->IsVector())
                    Fail(row.cls, name, "not a list");
                // Made anew for each property, because the read-only case below alters it and must
                // not carry over to the next name.
                SFinalised expected = Expected(row.element, row.target);
                // A read-only widget list has editor kind 1 instead of 0. The kinds of the other
                // elements are not adjusted for the flag.
                if (row.element == EElement::Widget && (field->GetFlags() & FIELDFLAG_READ_ONLY))
                    expected.kind = 1;
                CheckFinalised(row.cls, name, *field, expected, target);
            }
        }
    }

    // The other way round: every field of the classes that refers to one of
    // them (or to a mini-game piece) or lists numbers, points or widgets is
    // in the tables.
    void CheckNothingUnlisted(const std::set<std::string>& classes, const std::vector<SReferenceRow>& references,
                              const std::vector<SListRow>& lists) {
        // Keys are the declaring class, a dot and the property, for example "CGear.Pathpoint to
        // block". The class has to be part of the key because names repeat: "Minigame" is a
        // property of two classes.
        std::set<std::string> listed;
        for (const SReferenceRow& row : references)
            for (const char* name : row.properties)
                listed.insert(std::string(row.cls) + "." + name);
        for (const SListRow& row : lists)
            for (const char* name : row.properties)
                listed.insert(std::string(row.cls) + "." + name);
        // CMinigameObject is in neither name array, yet fields such as the picklocks refer to it.
        // It is added as a target only, so its own fields are not swept.
        std::set<std::string> targets = classes;
        targets.insert("CMinigameObject");
        // The sweep is over the names given, so a class missing from MinigameClasses() is not
        // examined even if it is registered.
        for (const std::string& name : classes) {
            std::shared_ptr<CClassTypeInfo> cls = Class(name);
            if (!cls)
                continue;
            // The key below pairs the swept class with the field, so the walk has to keep to
            // fields the class declares; an inherited one would be looked for under the wrong
            // class.
            for (const std::shared_ptr<CClassField>& field : cls->GetOwnFields()) {
                const STypeRef& type = field->GetValueTypeRef();
                // A type record without a descriptor gives the empty name. That matches neither a
                // target nor a number type, so such a field is wanted only if it is a list of
                // pointers.
                std::shared_ptr<CTypeInfo> element = type.GetType();
                const std::string elementName = element ? element->GetName() : std::string();
                // The reference bit is tested first and covers single fields and lists alike.
                // Pointers and plain values count only as lists: a lone float is not wanted, a
                // float list is, and a list of another plain type, such as strings, is not.
                bool wanted = false;
                if (type.mode & kReferenceMode)
                    wanted = targets.count(elementName) != 0;
                else if (type.mode & kPointerMode)
                    wanted = field->IsVector();
                else if (field->IsVector())
                    wanted = elementName == "float" || elementName == "int32" || elementName == "vec2";
                if (wanted && !listed.count(name + "." + field->GetFullName()))
                    Fail(name, field->GetFullName(),
                         "registered (" + std::to_string(type.mode) + "." + elementName + ") but not in the tables");
            }
        }
    }

private:
    // Null means the row cannot be checked, either because the class is pending, which is silent,
    // or because it is not registered, which is recorded here. Callers therefore skip without
    // adding a problem of their own.
    std::shared_ptr<CClassTypeInfo> Class(const std::string& name) {
        if (m_toCome.count(name))
            return nullptr;
        // A registry that does not exist counts as a class not found, so the audit reports it
        // instead of failing on a null pointer.
        std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get() ? CRTTISystem::Get()->FindClass(name) : nullptr;
        if (!cls || cls->GetName() != name) {
            // The insertion succeeds only the first time, so a missing class is reported once per
            // audit however many rows name it. CPathpoint, for one, is the target of four rows of
            // kReferences.
            if (m_missing.insert(name).second)
                Fail(name, "(class)", "not registered");
            return nullptr;
        }
        return cls;
    }

    // The field of that name, declared by the class itself.
    std::shared_ptr<CClassField> Declared(const CClassTypeInfo& cls, const std::string& name, const char* what) {
        // A missing field is recorded here and null is returned, so the callers just go on to the
        // next property.
        std::shared_ptr<CClassField> field = cls.FindFieldByFullName(name);
        if (!field) {
            Fail(cls.GetName(), name, std::string("no such ") + what);
            return nullptr;
        }
        // Compared by the descriptor's address, not its name. A field with another owner is
        // reported but still returned, so its type and editor values are checked as well.
        std::shared_ptr<CClassTypeInfo> owner = field->GetOwnerClass();
        if (owner.get() != &cls)
            Fail(cls.GetName(), name, "declared by " + (owner ? owner->GetName() : std::string("nothing")));
        return field;
    }

    // Each value is tested on its own, so one field can add several problems. A float list checked
    // as an integer list differs in type name, kind, code and step, but not in mode or precision,
    // and gives four lines.
    void CheckFinalised(const std::string& cls, const std::string& name, const CClassField& field,
                        const SFinalised& expected, const std::shared_ptr<CClassTypeInfo>& target) {
        const STypeRef& type = field.GetValueTypeRef();
        // May be null, which is reported as "nothing" below.
        std::shared_ptr<CTypeInfo> described = type.GetType();
        if (type.mode != expected.mode)
            Fail(cls, name, "type record mode " + std::to_string(type.mode) + ", not " + std::to_string(expected.mode));
        // The second test runs only when the names agree. It catches a record that holds a
        // separate descriptor of the same name, which a comparison of names would let through.
        if (!described || described->GetName() != expected.type)
            Fail(cls, name,
                 "type record names " + (described ? described->GetName() : std::string("nothing")) + ", not " +
                     expected.type);
        else if (target && described.get() != target.get())
            Fail(cls, name, "type record holds another descriptor than the class's own");
        if (field.GetKind() != expected.kind)
            Fail(cls, name,
                 "editor kind " + std::to_string(field.GetKind()) + ", not " + std::to_string(expected.kind));
        if (field.GetValueType() != expected.code)
            Fail(cls, name,
                 "value code " + std::to_string(field.GetValueType()) + ", not " + std::to_string(expected.code));
        // The precision is an unsigned byte; std::to_string promotes it to int, so the text shows
        // a number and not a character.
        if (field.GetPrecision() != expected.precision)
            Fail(cls, name, "precision " + std::to_string(field.GetPrecision()));
        // std::to_string writes six decimals, which is why the self-test expects "step 0.100000,
        // not 1.000000".
        if (field.GetStep() != expected.step)
            Fail(cls, name, "step " + std::to_string(field.GetStep()) + ", not " + std::to_string(expected.step));
    }

    // Gives each problem the form "class member: what". AMissingMemberIsNamedWithItsClass compares
    // these texts literally, so a change of wording has to be made there too.
    void Fail(const std::string& cls, const std::string& member, const std::string& what) {
        m_problems.push_back(cls + " " + member + ": " + what);
    }

    const std::set<std::string> m_toCome;
    // Names already reported as unregistered; it only keeps Class from repeating itself and does
    // not affect which rows are skipped.
    std::set<std::string> m_missing;
    std::vector<std::string> m_problems;
    int m_checked = 0;
};

// Starts each line with a line break and an indent, so the problems stand below the assertion's
// own message. No problems give an empty text.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// The base of the tests that need no hierarchy: it makes sure the registry is complete before a
// class is looked up by name.
class MinigameFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The assertions here are fatal, and a fatal failure in SetUp keeps the test body from
        // running, so the bodies may use CRTTISystem::Get() without testing it.
        ASSERT_TRUE(CompleteTypeRegistration());
        ASSERT_NE(CRTTISystem::Get(), nullptr);
    }
};

TEST_F(MinigameFieldsTest, ReferenceFieldsNameTheirTargetsAndAreFinalisedAsReferences) {
    CFieldAudit audit(kStillToCome);
    audit.CheckReferences(kReferences);
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
    // Guards against passing by skipping. With all classes present 83 properties are counted, so
    // the test still passes with up to 12 of them passed over and fails from the 13th on.
    EXPECT_GT(audit.Checked(), 70);
}

TEST_F(MinigameFieldsTest, ListFieldsHoldTheirElementKindsAndAreFinalisedByKind) {
    CFieldAudit audit(kStillToCome);
    audit.CheckLists(kLists);
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
}

// Complements the two tests above: they find table rows the registry does not bear out, this one
// finds fields that no row mentions.
TEST_F(MinigameFieldsTest, NoReferenceOrNumberListOfAMinigameClassIsLeftOutOfTheTables) {
    CFieldAudit audit(kStillToCome);
    audit.CheckNothingUnlisted(MinigameClasses(), kReferences, kLists);
    EXPECT_TRUE(audit.Problems().empty()) << Join(audit.Problems());
}

// The audit itself: a listed member a class lacks is named with its class.
TEST_F(MinigameFieldsTest, AMissingMemberIsNamedWithItsClass) {
    // The pending set is left empty on purpose, so that kStillToCome cannot silence a problem this
    // test expects.
    CFieldAudit audit({});
    // One name that exists beside one that does not: the single expected line shows that the good
    // property adds nothing and that the bad one does not end the row.
    audit.CheckReferences({{"CPadlockObject", "CPadlockMinigame", {"Padlock", "Second Padlock"}}});
    // The second row asks for the existing float list as integers, to bring out the mismatch texts
    // of CheckFinalised.
    audit.CheckLists({{EElement::Float, nullptr, "CRingsMinigame", {"Desired Degrees", "Spare Degrees"}},
                      {EElement::Int, nullptr, "CRingsMinigame", {"Desired Degrees"}}});
    // The target exists and the declaring class does not, so the row yields one line for the class
    // and none for "Padlock".
    audit.CheckReferences({{"CPadlockObject", "TNeverRegistered", {"Padlock"}}});
    // The order is that of the calls above, then of the rows, then of the tests inside
    // CheckFinalised. Kind 131 is 0x80 | 3 for floats and 130 is 0x80 | 2 for integers.
    EXPECT_EQ(audit.Problems(),
              (std::vector<std::string>{"CPadlockMinigame Second Padlock: no such reference field",
                                        "CRingsMinigame Spare Degrees: no such list field",
                                        "CRingsMinigame Desired Degrees: type record names float, not int32",
                                        "CRingsMinigame Desired Degrees: editor kind 131, not 130",
                                        "CRingsMinigame Desired Degrees: value code 9, not 7",
                                        "CRingsMinigame Desired Degrees: step 0.100000, not 1.000000",
                                        "TNeverRegistered (class): not registered"}));

    // With empty tables, each field the sweep wants has to come out as unlisted.
    // CRotationStopPoint adds no line although it has two references, because their target
    // CRotatingIcon is not among the three names given.
    CFieldAudit unlisted({});
    unlisted.CheckNothingUnlisted({"CRingsMinigame", "CRotateButton", "CRotationStopPoint"}, {}, {});
    EXPECT_EQ(unlisted.Problems(),
              (std::vector<std::string>{
                  "CRingsMinigame Desired Degrees: registered (256.float) but not in the tables",
                  "CRotateButton Stop Point 0: registered (128.CRotationStopPoint) but not in the tables",
                  "CRotateButton Stop Point 1: registered (128.CRotationStopPoint) but not in the tables",
                  "CRotateButton Stop Point 2: registered (128.CRotationStopPoint) but not in the tables",
                  "CRotateButton Stop Point 3: registered (128.CRotationStopPoint) but not in the tables"}));
}

// --- the forms of number, point and widget lists through real classes ----------------------------

// An object of the class made by name outside any hierarchy, and the field
// of that name.
struct SObjectField {
    // Keeps the object alive for as long as this struct or a copy of it exists; the references
    // List returns point into it.
    std::shared_ptr<CRttiClass> object;
    std::shared_ptr<CClassField> field;

    bool FromText(const std::string& text) const { return field->SetFromText(object.get(), text, 0); }
    // The starting text is a marker: if GetText writes nothing, it comes back unchanged and the
    // test can tell that from an empty list's text.
    std::string Text() const {
        std::string text = "(untouched)";
        field->GetText(object.get(), text);
        return text;
    }
    // Returns the bytes written and, if asked, the count that WriteBinary itself reports, so that
    // a test can check one against the other.
    std::vector<uint8_t> Bytes(int32_t* answer = nullptr) const {
        CMemoryStreamWriter writer;
        const int32_t written = field->WriteBinary(object.get(), writer);
        if (answer)
            *answer = written;
        return writer.GetData();
    }
    // Each call reads from the start of the given bytes, which stand for the whole property, and
    // returns the number of bytes the field says it consumed.
    int32_t Read(const std::vector<uint8_t>& bytes) const {
        CMemoryStreamReader reader(bytes);
        return field->ReadBinary(object.get(), reader);
    }
    template <class T>
    std::vector<T>& List() const {
        // The cast is unchecked: T has to be the field's real element type, such as float for
        // "Desired Degrees", or the access is undefined. It reaches the object's own vector, so
        // tests can set and inspect the content without using the text or binary code they
        // examine.
        return *static_cast<std::vector<T>*>(field->GetAddress(object.get()));
    }
};

// Uses EXPECT because the fatal ASSERT forms need a function that returns void. After a failure it
// returns with empty members, so a caller has to test the result before using it.
SObjectField Made(const std::string& className, const std::string& property) {
    SObjectField made;
    std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(className);
    EXPECT_TRUE(cls) << className;
    if (!cls)
        return made;
    // The object gets an identifier of its own and takes the class name as its name.
    made.object = cls->CreateInstance(CreateObjectId(), className);
    made.field = cls->FindFieldByFullName(property);
    EXPECT_TRUE(made.object && made.field) << className << " \"" << property << "\"";
    return made;
}

// A float, an integer and a point list of real classes.
class MinigameListFormsTest : public MinigameFieldsTest {
protected:
    void SetUp() override {
        // An ASSERT that fails in the base SetUp leaves only that function. This wrapper stops
        // here too, before Made uses the registry.
        ASSERT_NO_FATAL_FAILURE(MinigameFieldsTest::SetUp());
        degrees = Made("CRingsMinigame", "Desired Degrees");
        features = Made("CSwapSimilarMGElement", "Features");
        slots = Made("CPositionsMinigameElement", "Slots");
        ASSERT_TRUE(degrees.field && features.field && slots.field);
    }

    // Returns void so that it may use ASSERT_EQ: on a difference in size it leaves before indexing
    // past the end. The calling test goes on after such a failure.
    void ExpectPoints(const std::vector<vec2>& expected) const {
        const std::vector<vec2>& list = slots.List<vec2>();
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].x, expected[i].x) << "point " << i;
            EXPECT_EQ(list[i].y, expected[i].y) << "point " << i;
        }
    }

    // GoogleTest builds a new fixture for each test, so these three objects are not shared between
    // tests and no list content carries over.
    SObjectField degrees;
    SObjectField features;
    SObjectField slots;
};

// Pins down the parsing rules: empty pieces between separators are dropped, so "1||2" gives two
// elements, while a piece that is no number still counts and becomes 0. Text that cannot be read
// is not refused; the call answers true for it as well.
TEST_F(MinigameListFormsTest, FloatListTextForms) {
    struct Case {
        const char* text;
        std::vector<float> list;
    } cases[] = {
        {"", {}},
        {"|", {}},
        {"1||2", {1.0f, 2.0f}},
        {"abc", {0.0f}},
        {"2.5e1|x", {25.0f, 0.0f}},
        {"1.5||2|", {1.5f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Three values are put in first, so that anything left over would show. The empty text has
        // to produce an empty list, not leave these in place.
        degrees.List<float>() = {7.0f, 8.0f, 9.0f};
        EXPECT_TRUE(degrees.FromText(c.text));
        EXPECT_EQ(degrees.List<float>(), c.list) << "the old content is gone";
    }
    degrees.List<float>() = {1.0f, 2.5f};
    // The separator stands between elements only, with none at the end, and 2.5 is written without
    // padding zeros.
    EXPECT_EQ(degrees.Text(), "1|2.5");
    // The engine's number texts write exponents of three digits.
    degrees.List<float>() = {0.5f, 100000.0f, 0.00001f};
    EXPECT_EQ(degrees.Text(), "0.5|100000|1e-005");
    degrees.List<float>().clear();
    EXPECT_EQ(degrees.Text(), "");
    // The default is the empty list. It is told by the number of elements and not by their values,
    // as the single 0 below shows.
    EXPECT_TRUE(degrees.field->IsDefault(degrees.object.get()));
    degrees.List<float>() = {0.0f};
    EXPECT_FALSE(degrees.field->IsDefault(degrees.object.get())) << "one element 0 is no default";
}

TEST_F(MinigameListFormsTest, IntAndPointListTextForms) {
    // Integers take the leading digits and ignore what follows: "3.9" is cut to 3 and "12abc"
    // gives 12. A piece with no digits, like "x", becomes 0 but keeps its place in the list.
    const std::pair<const char*, std::vector<int>> ints[] = {
        {"-1|7", {-1, 7}}, {"3.9", {3}}, {"12abc", {12}}, {"12abc|x", {12, 0}}};
    for (const auto& [text, list] : ints) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(features.FromText(text));
        EXPECT_EQ(features.List<int>(), list);
    }
    features.List<int>() = {-3};
    EXPECT_EQ(features.Text(), "-3");

    // A piece without a colon is no point and gives (0, 0), even when it is a number such as "3".
    // With a colon, an empty part counts as 0, so ":7" is (0, 7), and a third part is ignored, so
    // "3:4:5" is (3, 4).
    const std::pair<const char*, std::vector<vec2>> points[] = {
        {"1:2|3:4", {{1, 2}, {3, 4}}}, {"1.5", {{0, 0}}}, {"3", {{0, 0}}}, {"3:4:5", {{3, 4}}}, {":7", {{0, 7}}}};
    // The list is not emptied between the cases, so each text also has to replace the points of
    // the one before.
    for (const auto& [text, list] : points) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(slots.FromText(text));
        ExpectPoints(list);
    }
    slots.List<vec2>() = {{1, 2}, {3, 4}};
    EXPECT_EQ(slots.Text(), "1:2|3:4");
}

TEST_F(MinigameListFormsTest, ListEditingOnNumbersAndPoints) {
    CRttiClass* o = features.object.get();
    const CClassField& f = *features.field;
    // Refers to the vector inside the object, so it shows the effect of each editing call below;
    // assigning to it resets the content for the next step.
    std::vector<int>& list = features.List<int>();

    list = {1, 2};
    // The index may equal the count, here 2 for two elements, and the new element then goes to the
    // end.
    EXPECT_TRUE(f.InsertDefaultElement(o, 2));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 0})) << "at the count it appends";
    list = {1, 2};
    EXPECT_TRUE(f.InsertDefaultElement(o, 0));
    EXPECT_EQ(list, (std::vector<int>{0, 1, 2}));
    list = {1, 2};
    // The new element goes in front of the one at the index, so 9 at index 1 stands between 1 and
    // 2.
    EXPECT_TRUE(f.InsertElementFromText(o, 1, "9", 0));
    EXPECT_EQ(list, (std::vector<int>{1, 9, 2}));
    list = {5, 6};
    EXPECT_TRUE(f.InsertDefaultElement(o, 1));
    EXPECT_EQ(list, (std::vector<int>{5, 0, 6}));

    list = {1, 2, 3};
    // The last element cannot move down nor the first one up. Both calls answer false and leave
    // the order as it was.
    EXPECT_FALSE(f.MoveElementDown(o, 2));
    EXPECT_FALSE(f.MoveElementUp(o, 0));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    // Down means towards the higher index: the element at 0 changes places with its neighbour, and
    // {1, 2, 3} becomes {2, 1, 3}.
    EXPECT_TRUE(f.MoveElementDown(o, 0));
    EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));

    list.clear();
    EXPECT_TRUE(f.RemoveLastElement(o)) << "also on an empty list";
    list = {5};
    // Growing keeps the elements there are and fills up with zeros.
    EXPECT_TRUE(f.ResizeElements(o, 3));
    EXPECT_EQ(list, (std::vector<int>{5, 0, 0}));
    EXPECT_TRUE(f.ResizeElements(o, 0));
    EXPECT_TRUE(list.empty());

    slots.List<vec2>() = {{1, 2}};
    // The same rule for points: the new (0, 0) takes index 0 and the point (1, 2) moves up to 1.
    EXPECT_TRUE(slots.field->InsertDefaultElement(slots.object.get(), 0));
    ExpectPoints({{0, 0}, {1, 2}});
}

TEST_F(MinigameListFormsTest, NumberAndPointListBinaryForms) {

    int32_t answer = 0;
    degrees.List<float>() = {1.0f, -2.0f};
    // A count of four bytes, then four bytes for each float, low byte first: 1.0 is 0x3F800000 and
    // -2.0 is 0xC0000000. The count and the two floats make 4 + 2 * 4 = 12 bytes.
    EXPECT_EQ(degrees.Bytes(&answer), (std::vector<uint8_t>{0x02, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}));
    EXPECT_EQ(answer, 12);

    features.List<int>() = {1, 2};
    // Kept for the read below, which brings the written form back into a list of another length.
    const std::vector<uint8_t> ints = features.Bytes(&answer);
    EXPECT_EQ(ints, (std::vector<uint8_t>{0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0}));
    EXPECT_EQ(answer, 12);
    // Longer than the stored list, so a read that only overwrote the front would leave two nines
    // behind.
    features.List<int>() = {9, 9, 9, 9};
    EXPECT_EQ(features.Read(ints), 12);
    EXPECT_EQ(features.List<int>(), (std::vector<int>{1, 2})) << "read into a longer list, two elements stay";
    // A property that holds no count reads nothing and keeps the list.
    EXPECT_EQ(features.Read({}), 0);
    EXPECT_EQ(features.List<int>(), (std::vector<int>{1, 2}));

    slots.List<vec2>() = {{1.0f, 2.0f}};
    // A point is its x and then its y as floats, so one point after the count also makes 12 bytes.
    // The count is of points, not of floats.
    EXPECT_EQ(slots.Bytes(&answer), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}));
    EXPECT_EQ(answer, 12);
    slots.List<vec2>().clear();
    // The floats 0x40400000 and 0x40800000 are 3 and 4.
    EXPECT_EQ(slots.Read({1, 0, 0, 0, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40}), 12);
    ExpectPoints({{3, 4}});
}

// A damaged property: a stored count beyond the property's own bytes reads
// the elements that are there whole, and an element cut short is 0, never
// what the list held before.
TEST_F(MinigameListFormsTest, AListCutShortReadsItsWholeElementsAndZeros) {

    // Three floats stored, the property's chunk ending two bytes into the
    // third; the next property's bytes follow.
    const std::vector<uint8_t> stored{3, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0x40, 0x40, 0xEE, 0xEE};
    {
        // Five old values against a stored count of three: old content would show both in the
        // place of the cut element and beyond it.
        degrees.List<float>() = {5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
        CMemoryStreamReader file(stored);
        // The 14 bytes are 4 for the count, 8 for two whole floats and 2 of the third. The two
        // 0xEE bytes belong to what follows and lie outside.
        CBoundedStreamReader chunk(file, 14);
        ScopedLogCapture log;
        // Counts what was used, the count and two whole floats. The two bytes of the cut element
        // are not part of it.
        EXPECT_EQ(degrees.field->ReadBinary(degrees.object.get(), chunk), 12);
        EXPECT_EQ(degrees.List<float>(), (std::vector<float>{1.0f, -2.0f})) << "none of the old values stays";
        EXPECT_EQ(log.Count(), 1) << "the short list is logged";
        EXPECT_EQ(file.Tell(), 12) << "nothing beyond the chunk is read";
    }
    // A huge count with nothing behind it allocates nothing.
    {
        features.List<int>() = {4};
        ScopedLogCapture log;
        // The count bytes spell 0xFFFFFFF0, but only one integer follows, so the list ends up with
        // one element and 4 + 4 bytes are consumed.
        EXPECT_EQ(features.Read({0xF0, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}), 8);
        EXPECT_EQ(features.List<int>(), (std::vector<int>{7}));
    }
    // One element read alone (the older stored form of a list entry): cut
    // short, it is 0, whatever bytes arrived and whatever the list held.
    {
        features.List<int>() = {-1};
        CMemoryStreamReader cut(std::vector<uint8_t>{0x34, 0x12});
        // ReadElementBinary appends to the list instead of replacing it. It answers the two bytes
        // that arrived, but the element becomes 0 and not 0x1234 made up from them.
        EXPECT_EQ(features.field->ReadElementBinary(features.object.get(), cut), 2);
        EXPECT_EQ(features.List<int>(), (std::vector<int>{-1, 0}));

        degrees.List<float>().clear();
        CMemoryStreamReader cutFloat(std::vector<uint8_t>{0xFF, 0xFF, 0x7F});
        EXPECT_EQ(degrees.field->ReadElementBinary(degrees.object.get(), cutFloat), 3);
        EXPECT_EQ(degrees.List<float>(), (std::vector<float>{0.0f}));

        slots.List<vec2>().clear();
        // Here x is complete, the bytes of 1.0, and y is cut after two bytes. The point as a whole
        // becomes (0, 0), so a half-read point does not keep its x.
        CMemoryStreamReader cutPoint(std::vector<uint8_t>{0, 0, 0x80, 0x3F, 0, 0});
        EXPECT_EQ(slots.field->ReadElementBinary(slots.object.get(), cutPoint), 6);
        ExpectPoints({{0, 0}});

        CMemoryStreamReader whole(std::vector<uint8_t>{5, 0, 0, 0});
        // An element of full length is taken as it is and goes behind the two already in the list.
        EXPECT_EQ(features.field->ReadElementBinary(features.object.get(), whole), 4);
        EXPECT_EQ(features.List<int>(), (std::vector<int>{-1, 0, 5}));
    }
}

// Follows a widget list through all its forms: the widgets live in the object's memory only, so
// writing gives an empty list, and reading or setting text must leave the vector as it is. Editing
// by index and access to single elements still work.
TEST_F(MinigameFieldsTest, WidgetListsAreStoredAsCountZeroAndKeptOnRead) {
    const SObjectField homes = Made("CJigsawMinigame", "blockHomeVec");
    ASSERT_TRUE(homes.field);
    std::shared_ptr<CClassTypeInfo> widgetClass = CRTTISystem::Get()->FindClass("CWidget");
    ASSERT_TRUE(widgetClass);
    // Makes a separate widget on each call, with its own identifier, so that the comparisons with
    // the earlier list tell the three apart.
    auto strip = [&] { return std::dynamic_pointer_cast<CWidget>(widgetClass->CreateInstance(CreateObjectId(), "S")); };
    std::vector<std::shared_ptr<CWidget>>& list = homes.List<std::shared_ptr<CWidget>>();
    list = {strip(), strip(), strip()};
    // A copy of the pointers, so it serves as the reference for the comparisons and also as one
    // more owner in the use counts below.
    const std::vector<std::shared_ptr<CWidget>> before = list;

    int32_t answer = -1;
    // The list holds three widgets, yet the four bytes are a count of 0 with nothing behind them.
    EXPECT_EQ(homes.Bytes(&answer), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(answer, 4);
    // The stored count of 2 is not acted on: nothing is reported as consumed, and no entry is
    // added or removed.
    EXPECT_EQ(homes.Read({2, 0, 0, 0}), 0);
    EXPECT_EQ(list, before) << "a read keeps the widgets";
    CMemoryStreamReader one(std::vector<uint8_t>{1, 0, 0, 0});
    EXPECT_EQ(homes.field->ReadElementBinary(homes.object.get(), one), 0);
    EXPECT_EQ(list, before);

    // The marker from Text comes back, so GetText has not written anything, not even an empty
    // text.
    EXPECT_EQ(homes.Text(), "(untouched)") << "no text form";
    EXPECT_FALSE(homes.FromText("1:2:3:4:5:6:7:8:9:10:11"));
    EXPECT_FALSE(homes.field->AppendElementFromText(homes.object.get(), "x", 0));
    EXPECT_EQ(list, before);

    // Needs no form to read from, so it works here although text and binary input do not.
    EXPECT_TRUE(homes.field->InsertDefaultElement(homes.object.get(), 1));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1], nullptr) << "a default entry is an empty pointer";
    std::shared_ptr<CWidget> first;
    // The element is copied out as a shared pointer, so first becomes a further owner of the
    // widget.
    EXPECT_TRUE(homes.field->GetElement(homes.object.get(), 0, &first));
    EXPECT_EQ(first, before[0]);

    // The value of the property shares the widgets; releasing it leaves
    // them owned by the object.
    std::shared_ptr<IValue> value = homes.field->CreateValue();
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->SetValue(&list, 0));
    // The owners are the object's list, the value, before and first. A count of 3 would mean that
    // the value holds the widgets without sharing ownership.
    EXPECT_EQ(before[0].use_count(), 4) << "the object, the value and the two copies here";
    std::string text = "kept";
    // The value has no text form either, and it leaves the caller's string alone when it refuses.
    EXPECT_FALSE(value->ToText(text));
    EXPECT_EQ(text, "kept");
    value.reset();
    // Releasing the value gives up just its own share.
    EXPECT_EQ(before[0].use_count(), 3);
}

// --- the saved forms of real hierarchies -------------------------------------------------------

class MinigameFieldFormsTest : public OrvexTest::HierarchyFixture {
protected:
    // Each test starts with a new hierarchy, which the objects it makes go into and the saving
    // helpers below take as their source.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        m_hierarchy = NewHierarchy();
    }

    // One of three saved forms; this and ObjectStream are binary, Document is text. Each helper
    // writes into a stream of its own and returns the full content, so a test can search it or
    // damage a copy.
    static std::vector<uint8_t> Archive(CHierarchy& hierarchy) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        hierarchy.SaveBinary(stream);
        return stream->GetData();
    }
    // Starts at the root and is the counterpart of LoadObjectStream, which reads below the root of
    // a new hierarchy.
    static std::vector<uint8_t> ObjectStream(CHierarchy& hierarchy) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        hierarchy.WriteObjectStream(stream, hierarchy.GetRoot());
        return stream->GetData();
    }
    static std::string Document(CHierarchy& hierarchy) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        hierarchy.SaveDocument(stream);
        return std::string(stream->GetData().begin(), stream->GetData().end());
    }

    // Loads into a new hierarchy, so whatever a test finds there has come from the bytes and not
    // from the objects that were saved.
    std::shared_ptr<CHierarchy> LoadArchive(const std::vector<uint8_t>& bytes) {
        std::shared_ptr<CHierarchy> loaded = NewHierarchy();
        loaded->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        return loaded;
    }
    std::shared_ptr<CHierarchy> LoadObjectStream(const std::vector<uint8_t>& bytes) {
        std::shared_ptr<CHierarchy> loaded = NewHierarchy();
        loaded->ReadObjectStream(std::make_shared<CMemoryStreamReader>(bytes), loaded->GetRoot());
        return loaded;
    }

    // Returns the first object of that name, so the names within one test have to differ. Null
    // entries in the collected list are passed over.
    static std::shared_ptr<IHierarchyObject> Find(CHierarchy& hierarchy, const std::string& name) {
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        hierarchy.CollectAllObjects(all);
        for (const std::shared_ptr<IHierarchyObject>& object : all)
            if (object && object->GetName() == name)
                return object;
        return nullptr;
    }
    // A missing object and a missing property give the same marker text, so a failed load shows up
    // as a difference in text and not as a null access.
    static std::string Text(const std::shared_ptr<IHierarchyObject>& object, const std::string& property) {
        std::shared_ptr<IProperty> handle = object ? object->FindProperty(property, std::string()) : nullptr;
        return handle ? handle->GetStringValue() : std::string("(no property)");
    }
};

// Where the bytes occur in the form; the form's size when they do not.
size_t FindBytes(const std::vector<uint8_t>& form, const std::vector<uint8_t>& bytes) {
    // std::search answers the end of the form when nothing matches, and its distance from the
    // start is the size. Callers therefore have to test for less than the size before using the
    // result as an index.
    return static_cast<size_t>(std::search(form.begin(), form.end(), bytes.begin(), bytes.end()) - form.begin());
}

// The text and byte forms carried through a hierarchy's saved forms by the
// registered fields of real classes.
TEST_F(MinigameFieldFormsTest, ListsOfRealClassesComeBackFromEveryForm) {
    // One class for each list kind with a text form: floats, points and integers.
    auto rings = Make("CRingsMinigame", "Rings");
    auto element = Make("CPositionsMinigameElement", "Element");
    auto piece = Make("CSwapSimilarMGElement", "Piece");
    ASSERT_TRUE(rings && element && piece);
    Set(rings, "Desired Degrees", "1|-2|0.5");
    Set(element, "Slots", "1:2|3.5:-4");
    Set(piece, "Features", "-1|7|0");

    const std::string document = Document(*m_hierarchy);
    const std::vector<uint8_t> archive = Archive(*m_hierarchy);
    const std::vector<uint8_t> stream = ObjectStream(*m_hierarchy);
    // The document holds the list in its text form, the same text that was set.
    EXPECT_NE(document.find("1|-2|0.5"), std::string::npos);
    // The stored list: its count, then the floats.
    const std::vector<uint8_t> image{3, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F};
    // The image is 4 + 3 * 4 = 16 bytes, with 0.5 as 0x3F000000. Finding it in both binary forms
    // shows that they store the list alike.
    EXPECT_LT(FindBytes(archive, image), archive.size());
    EXPECT_LT(FindBytes(stream, image), stream.size());

    std::shared_ptr<CHierarchy> fromDocument = NewHierarchy();
    fromDocument->LoadDocumentNode(ParseXML(document.data(), document.size()), true);
    // The three loaded copies go through the same checks, so a form that loses a list or changes a
    // number's text fails here.
    for (const std::shared_ptr<CHierarchy>& loaded : {fromDocument, LoadArchive(archive), LoadObjectStream(stream)}) {
        EXPECT_EQ(Text(Find(*loaded, "Rings"), "Desired Degrees"), "1|-2|0.5");
        EXPECT_EQ(Text(Find(*loaded, "Element"), "Slots"), "1:2|3.5:-4");
        EXPECT_EQ(Text(Find(*loaded, "Piece"), "Features"), "-1|7|0");
    }
}

// A stored count that the property's chunk cannot hold, in both binary
// forms: the elements the chunk holds are read, and the rest of the file
// is read as written.
TEST_F(MinigameFieldFormsTest, AStoredCountBeyondThePropertysBytesReadsWhatIsThere) {
    // Two objects of one class with different values: the bytes of 1 and -2 identify the first,
    // and the second shows whether reading continues at the right place after the damaged
    // property.
    auto rings = Make("CRingsMinigame", "Rings");
    auto after = Make("CRingsMinigame", "After");
    ASSERT_TRUE(rings && after);
    Set(rings, "Desired Degrees", "1|-2");
    Set(after, "Desired Degrees", "4|8");
    const std::vector<uint8_t> image{2, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0};

    const std::vector<uint8_t> forms[] = {Archive(*m_hierarchy), ObjectStream(*m_hierarchy)};
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "archive" : "object stream");
        // A copy, so the form as saved stays unchanged.
        std::vector<uint8_t> form = forms[which];
        const size_t at = FindBytes(form, image);
        ASSERT_LT(at, form.size());
        // Turns the count from 2 into 0xFFFFFFF0, low byte first, and leaves the elements and the
        // length of the form as they are. The two floats are thus still there to be read.
        form[at] = 0xF0;
        form[at + 1] = form[at + 2] = form[at + 3] = 0xFF;
        ScopedLogCapture log;
        std::shared_ptr<CHierarchy> loaded = which == 0 ? LoadArchive(form) : LoadObjectStream(form);
        EXPECT_EQ(Text(Find(*loaded, "Rings"), "Desired Degrees"), "1|-2");
        // These values would be wrong or missing if the read had run on past the first property's
        // own bytes.
        EXPECT_EQ(Text(Find(*loaded, "After"), "Desired Degrees"), "4|8");
        // The log has to name the property, so that a damaged file can be traced to the field.
        EXPECT_NE(log.Text().find("Desired Degrees"), std::string::npos) << log.Text();
    }
}

// A widget list is written as a property with count 0 (a node with the
// empty text in a document) and reading it back changes nothing.
TEST_F(MinigameFieldFormsTest, AWidgetListIsWrittenWithCountZero) {
    auto jigsaw = Make<CHierarchyObject>("CJigsawMinigame", "Jigsaw");
    ASSERT_TRUE(jigsaw);
    // Taken from the class and not from the object, so the same field also serves to examine the
    // loaded copies below.
    std::shared_ptr<CClassField> field = jigsaw->GetTypeInfo()->FindFieldByFullName("blockHomeVec");
    ASSERT_TRUE(field);
    auto& list = *static_cast<std::vector<std::shared_ptr<CWidget>>*>(field->GetAddress(jigsaw.get()));
    auto strip = Make<CWidget>("CWidget", "Strip");
    ASSERT_TRUE(strip);
    // The same widget twice: the list is not empty, which is what makes the property appear in the
    // saved forms.
    list = {strip, strip};

    const std::string document = Document(*m_hierarchy);
    const size_t node = document.find("blockHomeVec");
    ASSERT_NE(node, std::string::npos) << "a list that holds widgets is written";
    const std::vector<uint8_t> archive = Archive(*m_hierarchy);
    std::shared_ptr<CHierarchy> fromArchive = LoadArchive(archive);
    std::shared_ptr<CHierarchy> fromStream = LoadObjectStream(ObjectStream(*m_hierarchy));
    std::shared_ptr<CHierarchy> fromDocument = NewHierarchy();
    fromDocument->LoadDocumentNode(ParseXML(document.data(), document.size()), true);
    for (const std::shared_ptr<CHierarchy>& loaded : {fromArchive, fromStream, fromDocument}) {
        // The field functions take a CRttiClass pointer, so the object found through the
        // hierarchy's interface has to be cast first.
        auto copy = std::dynamic_pointer_cast<CRttiClass>(Find(*loaded, "Jigsaw"));
        ASSERT_TRUE(copy);
        EXPECT_EQ(field->GetElementCount(copy.get()), 0u) << "nothing is read back into the list";
    }
    list.clear();
    // Shows that it was the content that caused the property to be written before: with the list
    // emptied, its name is gone from the document.
    EXPECT_EQ(Document(*m_hierarchy).find("blockHomeVec"), std::string::npos) << "an empty list is not written";
}

} // namespace MinigameFieldsTest_
} // namespace Orvex
