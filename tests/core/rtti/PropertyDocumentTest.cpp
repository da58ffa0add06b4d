// The property document form: "PROPERTY" elements, per-device variants,
// "TRIGGERS" with the stored connections, the flag filters, the class hooks
// and documents written by another version of a class.
#include "FieldTestClasses.h"
#include "core/engine/XmlMirrorTestSupport.h"

#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/PropertyDocument.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace PropertyDocumentTest_ {

using FieldTest::TFieldKinds;

// Receives the events of the document objects.
class TPdHandler : public CRttiClass {
    ORVEX_CLASS(TPdHandler, CRttiClass)
public:
    int m_calls = 0;
    std::vector<vec2> m_positions;
    void Count() { ++m_calls; }
    void OnPosition(vec2 position) { m_positions.push_back(position); }
};
ORVEX_REGISTER_CLASS(TPdHandler, 0) {
    b.Method("Count", &TPdHandler::Count);
    b.Method("OnPosition", &TPdHandler::OnPosition);
}

// A class that has nothing to do with the document objects.
class TPdStranger : public CRttiClass {
    ORVEX_CLASS(TPdStranger, CRttiClass)
public:
    int m_value = 0;
    static FieldRef s_valueField;
};
FieldRef TPdStranger::s_valueField;
ORVEX_REGISTER_CLASS(TPdStranger, 0) { b.Field("Value", &TPdStranger::m_value).Ref(s_valueField); }

// Every field kind (inherited), fields with each filter flag, dotted names,
// three events and the two property hooks.
class TPdObject : public TFieldKinds {
    ORVEX_CLASS(TPdObject, TFieldKinds)
public:
    int m_noWrite = 1;
    int m_noWrite2 = 1;
    int m_forced = 3;
    int m_forcedNoWrite = 3;
    int m_noRead = 1;
    int m_noRead2 = 1;
    int m_cell = 0;
    int m_gridCell = 0;
    float m_scale = 1.0f;

    static FieldRef s_noReadField;
    static FieldRef s_forcedField;

    struct Unhandled {
        std::string name, group, text;
        bool operator==(const Unhandled&) const = default;
    };
    std::vector<Unhandled> m_unhandled;

    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override {
        if (!group.empty())
            return nullptr;
        if (name == "Old Count") // renamed scalar, inherited field
            return s_countField.lock();
        if (name == "Point") // one element of "Points" per property
            return TFieldKinds::GetStaticTypeInfo()->FindFieldByFullName("Points");
        if (name == "Old Target") // one element of "Targets" per property
            return TFieldKinds::GetStaticTypeInfo()->FindFieldByFullName("Targets");
        if (name == "All Names") { // the whole "Names" list
            flag = true;
            return TFieldKinds::GetStaticTypeInfo()->FindFieldByFullName("Names");
        }
        if (name == "Old Never Read")
            return s_noReadField.lock();
        if (name == "Foreign") // a field of another class: never applied here
            return TPdStranger::s_valueField.lock();
        return nullptr;
    }
    bool OnUnhandledProperty(const std::string& name, const std::string& group, const std::string& text) override {
        m_unhandled.push_back({name, group, text});
        return true;
    }
};
FieldRef TPdObject::s_noReadField;
FieldRef TPdObject::s_forcedField;
ORVEX_REGISTER_CLASS(TPdObject, 0) {
    b.Field("Never Written", &TPdObject::m_noWrite).Flags(FIELDFLAG_NO_WRITE);
    b.Field("Never Written 2", &TPdObject::m_noWrite2).Flags(FIELDFLAG_NO_WRITE_2);
    b.Field("Forced", &TPdObject::m_forced).Flags(FIELDFLAG_ALWAYS_WRITE).Ref(s_forcedField);
    b.Field("Forced Hidden", &TPdObject::m_forcedNoWrite).Flags(FIELDFLAG_ALWAYS_WRITE | FIELDFLAG_NO_WRITE_2);
    b.Field("Never Read", &TPdObject::m_noRead).Flags(FIELDFLAG_NO_READ).Ref(s_noReadField);
    b.Field("Never Read 2", &TPdObject::m_noRead2).Flags(FIELDFLAG_NO_READ_2);
    b.Field("Cell", &TPdObject::m_cell);
    b.Field("Layout.Grid", "Cell", &TPdObject::m_gridCell);
    b.Field("Layout", "Scale", &TPdObject::m_scale);
    b.Trigger<void()>("OnStart");
    b.Trigger<void(vec2)>("OnClick");
    b.Trigger<void()>("OnEnd");
}

const LORQ_GUID kHandlerId = StringToGuid("61:0:0:0:0:0:0:0:0:0:1");
const LORQ_GUID kSecondHandlerId = StringToGuid("62:0:0:0:0:0:0:0:0:0:1");

class PropertyDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }
    void TearDown() override {
        for (const auto& object : m_registered)
            RemoveObjectEntry(object);
    }

    // Defined with the element implementation it compares against.
    void ExpectParsedAndMirrorReadAlike(const std::string& children);

    template <class T>
    std::shared_ptr<T> Make(const LORQ_GUID& id = LORQ_GUID()) {
        auto object = RttiCast<T>(T::GetStaticTypeInfo()->CreateInstance(id, ""));
        EXPECT_NE(object, nullptr);
        return object;
    }
    // An object reachable through its identifier (connection targets).
    template <class T>
    std::shared_ptr<T> MakeRegistered(const LORQ_GUID& id) {
        auto object = Make<T>(id);
        if (object) {
            SetObjectEntry(object);
            m_registered.push_back(object);
        }
        return object;
    }

    static std::string Save(const IXMLNode& node) {
        std::string text;
        node.Save(text);
        return text;
    }
    static std::shared_ptr<IXMLNode> Parse(const std::string& text) { return ParseXML(std::string(text)); }
    // An "OBJECT" element holding the given children.
    static std::shared_ptr<IXMLNode> Doc(const std::string& children) {
        return Parse("<OBJECT>" + children + "</OBJECT>");
    }
    static std::shared_ptr<IXMLNode> Write(CRttiClass& object) {
        std::shared_ptr<IXMLNode> element = CreateXMLNode();
        element->SetName("OBJECT");
        EXPECT_TRUE(object.WriteNodes(element));
        return element;
    }
    static std::string Text(const CRttiClass& object, const char* fullName) {
        std::shared_ptr<CClassField> field = object.GetTypeInfo()->FindFieldByFullName(fullName);
        std::string text;
        EXPECT_NE(field, nullptr) << fullName;
        if (field) {
            EXPECT_TRUE(field->GetText(&object, text)) << fullName;
        }
        return text;
    }
    static void Set(CRttiClass& object, const char* fullName, const char* text) {
        std::shared_ptr<CClassField> field = object.GetTypeInfo()->FindFieldByFullName(fullName);
        ASSERT_NE(field, nullptr) << fullName;
        ASSERT_TRUE(field->SetFromText(&object, text, 0)) << fullName;
    }
    // "NAME" of every "PROPERTY" child, in order.
    static std::vector<std::string> PropertyNames(const IXMLNode& element) {
        std::vector<std::string> names;
        for (unsigned i = 0; i < element.GetChildCount(); ++i) {
            auto child = element.GetChild(i);
            if (child->IsName("PROPERTY"))
                names.push_back(child->GetAttribute("NAME"));
        }
        return names;
    }
    static std::vector<std::string> TriggerNames(const CRttiClass& object) {
        std::vector<std::string> names;
        for (int i = 0; i < object.GetTriggerCount(); ++i)
            names.push_back(object.GetTriggerAt(i)->GetName());
        return names;
    }

    std::vector<std::shared_ptr<IHierarchyObject>> m_registered;
};

// ---------------------------------------------------------------------------
// Round trip
// ---------------------------------------------------------------------------

TEST_F(PropertyDocumentTest, EveryFieldKindAndTheConnectionsSurviveATextRoundTrip) {
    auto handler = MakeRegistered<TPdHandler>(kHandlerId);
    auto second = MakeRegistered<TPdHandler>(kSecondHandlerId);
    auto source = Make<TPdObject>();

    // clang-format off
    const std::vector<std::pair<const char*, const char*>> values = {
        {"Visible", "0"},
        {"Count", "-42"},
        {"Mask", "-1"},
        {"Motion.Speed", "1.23457e+006"},
        {"Title", "a <b> & \"c\" 'd' </PROPERTY>"},
        {"Image", "pic.png"},
        {"Position", "3.5:-4"},
        {"Axis", "1:2:3"},
        {"Tint", "0.5:0.25:0:1"},
        {"Target", "1:2:3:4:5:6:7:8:9:10:11"},
        {"Hidden", "1"},
        {"Locked", "0"},
        {"Ints", "5|-3"},
        {"Floats", "0.5|1.23457e+006"},
        {"Points", "1:2|3.5:-4"},
        {"Names", "ab|c"},
        {"Targets", "1:2:3:4:5:6:7:8:9:10:11|0:0:0:0:0:0:0:0:0:0:1"},
        {"Cell", "4"},
        {"Layout.Grid.Cell", "5"},
        {"Layout.Scale", "0.25"},
    };
    // clang-format on
    for (const auto& [name, text] : values)
        Set(*source, name, text);

    // Connections in this order give the trigger list OnStart, OnClick, OnEnd
    // (newest first); OnStart also keeps an unbound connection.
    ASSERT_TRUE(source->ConnectTrigger("OnEnd", handler, "Count"));
    ASSERT_TRUE(source->ConnectTrigger("OnClick", handler, "OnPosition"));
    ASSERT_TRUE(source->ConnectTrigger("OnStart", handler, "Count"));
    ASSERT_TRUE(source->ConnectTrigger("OnStart", second, "Count"));
    source->FindTrigger("OnStart")->AddEmptyHandler();
    ASSERT_EQ(TriggerNames(*source), (std::vector<std::string>{"OnStart", "OnClick", "OnEnd"}));

    const std::string text = Save(*Write(*source));
    std::shared_ptr<IXMLNode> element = Parse(text);
    ASSERT_TRUE(element->IsName("OBJECT")) << text;

    // Layout: the written fields in class order, then the triggers from the
    // last of the list to the first.
    std::vector<std::string> expected;
    for (const auto& [name, value] : values)
        expected.push_back(name);
    expected.insert(expected.begin() + 17, "Forced");
    EXPECT_EQ(PropertyNames(*element), expected) << text;
    std::shared_ptr<IXMLNode> triggers = element->GetChild(element->GetChildCount() - 1);
    ASSERT_TRUE(triggers->IsName("TRIGGERS"));
    ASSERT_EQ(triggers->GetChildCount(), 3u);
    EXPECT_STREQ(triggers->GetChild(0)->GetAttribute("name"), "OnEnd");
    EXPECT_STREQ(triggers->GetChild(1)->GetAttribute("name"), "OnClick");
    std::shared_ptr<IXMLNode> onStart = triggers->GetChild(2);
    EXPECT_TRUE(onStart->IsName("TRIGGER"));
    EXPECT_STREQ(onStart->GetAttribute("name"), "OnStart");
    EXPECT_STREQ(onStart->GetAttribute("connections"), "3");
    ASSERT_EQ(onStart->GetChildCount(), 3u);
    std::shared_ptr<IXMLNode> bound = onStart->GetChild(0);
    EXPECT_TRUE(bound->IsName("FUNCTION"));
    EXPECT_STREQ(bound->GetAttribute("empty"), "0");
    EXPECT_EQ(bound->GetAttribute("GUID"), GuidToString(kHandlerId));
    EXPECT_EQ(bound->GetAttribute("ID"), handler->FindFunction("Count")->GetSignatureText());
    EXPECT_STREQ(bound->GetAttribute("Scope"), "TPdHandler");
    EXPECT_EQ(onStart->GetChild(1)->GetAttribute("GUID"), GuidToString(kSecondHandlerId));
    EXPECT_STREQ(onStart->GetChild(2)->GetAttribute("empty"), "1");
    EXPECT_FALSE(onStart->GetChild(2)->HasAttribute("ID"));

    // Read back into a fresh object.
    auto copy = Make<TPdObject>();
    EXPECT_TRUE(copy->ReadNodes(element, GuidRemap()));
    for (const auto& [name, value] : values)
        EXPECT_EQ(Text(*copy, name), value) << name;
    EXPECT_TRUE(copy->m_unhandled.empty());
    EXPECT_EQ(copy->m_notices, 0) << "reading sends no property notices";

    EXPECT_EQ(TriggerNames(*copy), (std::vector<std::string>{"OnStart", "OnClick", "OnEnd"}));
    std::shared_ptr<CTrigger> copied = copy->FindTrigger("OnStart");
    ASSERT_EQ(copied->GetHandlerCount(), 3);
    EXPECT_EQ(copied->GetHandler(2)->GetFunctionDef(), nullptr) << "the unbound connection keeps its place";
    EXPECT_EQ(copy->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 1);
    EXPECT_EQ(second->m_calls, 1);
    EXPECT_EQ(copy->FireTrigger("OnEnd"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 2);
    EXPECT_EQ(FireTriggerWith(*copy, "OnClick", vec2{7.0f, 8.0f}), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_positions, (std::vector<vec2>{{7.0f, 8.0f}}));

    // Written again, the copy gives the same document.
    EXPECT_EQ(Save(*Write(*copy)), text);
}

// ---------------------------------------------------------------------------
// Which fields are written and read
// ---------------------------------------------------------------------------

TEST_F(PropertyDocumentTest, DefaultsAndWriteFilteredFieldsStayOut) {
    auto object = Make<TPdObject>();
    std::shared_ptr<IXMLNode> element = Write(*object);
    // A fresh object: only the forced field, and no "TRIGGERS" element.
    EXPECT_EQ(PropertyNames(*element), std::vector<std::string>{"Forced"});
    EXPECT_EQ(element->GetChildCount(), 1u);
    EXPECT_STREQ(element->GetChild(0u)->GetText(), "3");

    // Changed write-filtered fields stay out, even with the forced bit.
    object->m_noWrite = 10;
    object->m_noWrite2 = 11;
    object->m_forcedNoWrite = 12;
    object->m_noRead = 13; // read-filtered fields are written
    object->SetCount(object->m_count + 1);
    element = Write(*object);
    EXPECT_EQ(PropertyNames(*element), (std::vector<std::string>{"Count", "Forced", "Never Read"}));

    // A subclass judges defaults against its own prototype.
    auto derived = Make<FieldTest::TFieldKindsDerived>();
    EXPECT_TRUE(PropertyNames(*Write(*derived)).empty());
    derived->m_count = 7; // the base's default, not the subclass's
    EXPECT_EQ(PropertyNames(*Write(*derived)), std::vector<std::string>{"Count"});

    // A trigger instance without connections writes no "TRIGGERS".
    ASSERT_NE(object->GetTrigger("OnStart"), nullptr);
    element = Write(*object);
    EXPECT_EQ(element->GetChildByName("TRIGGERS"), nullptr);

    // Only the second of three triggers has connections: one "TRIGGER".
    auto handler = MakeRegistered<TPdHandler>(kHandlerId);
    ASSERT_NE(object->GetTrigger("OnEnd"), nullptr);
    ASSERT_TRUE(object->ConnectTrigger("OnClick", handler, "OnPosition"));
    ASSERT_EQ(object->GetTriggerCount(), 3);
    element = Write(*object);
    std::shared_ptr<IXMLNode> triggers = element->GetChildByName("TRIGGERS");
    ASSERT_NE(triggers, nullptr);
    ASSERT_EQ(triggers->GetChildCount(), 1u);
    EXPECT_STREQ(triggers->GetChild(0u)->GetAttribute("name"), "OnClick");

    EXPECT_FALSE(object->WriteNodes(nullptr));
}

TEST_F(PropertyDocumentTest, NamesMatchByFullNameAndReadFiltersHold) {
    struct Case {
        const char* name;  // the "NAME" attribute, nullptr for none
        const char* field; // the field it must reach, nullptr for none
    } cases[] = {
        {"Cell", "Cell"},
        {"Layout.Grid.Cell", "Layout.Grid.Cell"}, // group "Layout.Grid", name "Cell"
        {"Layout.Scale", "Layout.Scale"},
        {"Motion.Speed", "Motion.Speed"},
        {"Speed", nullptr},     // the name alone is not the full name
        {"Grid.Cell", nullptr}, // a group that is no field's prefix
        {"cell", nullptr},      // names compare case-sensitively
        {"Layout.", nullptr},   // an empty name after the last dot
        {"", nullptr},
        {nullptr, nullptr},
        {"Never Read", nullptr},   // flag 0x100
        {"Never Read 2", nullptr}, // flag 0x400
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(no NAME)");
        auto object = Make<TPdObject>();
        auto fresh = Make<TPdObject>();
        const std::string attribute = c.name ? std::string(" NAME=\"") + c.name + "\"" : std::string();
        ASSERT_TRUE(object->ReadNodes(Doc("<PROPERTY" + attribute + ">77</PROPERTY>"), GuidRemap()));
        for (const auto& field : object->GetTypeInfo()->GetFields()) {
            std::string before, after;
            field->GetText(fresh.get(), before);
            field->GetText(object.get(), after);
            if (c.field && field->GetFullName() == c.field)
                EXPECT_EQ(after, "77") << field->GetFullName();
            else
                EXPECT_EQ(after, before) << field->GetFullName();
        }
        // Names no field matches reach the class's hook; empty names and
        // read-filtered fields do not.
        const bool reachesHook = c.name && !c.field && std::string(c.name).find("Never Read") != 0 &&
                                 !std::string(c.name).empty() && std::string(c.name).back() != '.';
        EXPECT_EQ(object->m_unhandled.size(), reachesHook ? 1u : 0u);
    }

    // The hook gets the name split at the last dot, and the text.
    auto object = Make<TPdObject>();
    object->ReadNodes(Doc("<PROPERTY NAME=\"a.b.c\">x y</PROPERTY><PROPERTY NAME=\"Gone\"/>"), GuidRemap());
    EXPECT_EQ(object->m_unhandled, (std::vector<TPdObject::Unhandled>{{"c", "a.b", "x y"}, {"Gone", "", ""}}));
}

// Reads the property elements into one object from the parser's own
// elements and into another through TXmlMirrorNode (the interface only): both
// must reach the same fields and the same hook calls.
void PropertyDocumentTest::ExpectParsedAndMirrorReadAlike(const std::string& children) {
    std::shared_ptr<IXMLNode> parsed = Doc(children);
    ASSERT_NE(CXMLNodeEx::From(*parsed), nullptr);
    auto mirror = std::make_shared<TXmlMirrorNode>(*parsed);
    auto fromParsed = Make<TPdObject>();
    auto fromMirror = Make<TPdObject>();
    ASSERT_TRUE(fromParsed->ReadNodes(parsed, GuidRemap()));
    ASSERT_TRUE(fromMirror->ReadNodes(mirror, GuidRemap()));
    for (const auto& field : fromParsed->GetTypeInfo()->GetFields()) {
        std::string a, b;
        field->GetText(fromParsed.get(), a);
        field->GetText(fromMirror.get(), b);
        EXPECT_EQ(a, b) << field->GetFullName();
    }
    EXPECT_EQ(fromParsed->m_unhandled, fromMirror->m_unhandled);
}

TEST_F(PropertyDocumentTest, ParsedElementsAndOtherElementsReadAlike) {
    // The parser's own elements are read without virtual calls; any other
    // implementation of the interface goes through it. Both must reach the
    // same fields and the same hook calls, object after object.
    const std::string documents[] = {
        "<PROPERTY NAME=\"Cell\">5</PROPERTY><PROPERTY NAME=\"Layout.Scale\">2.5</PROPERTY>"
        "<PROPERTY NAME=\"Motion.Speed\">-3</PROPERTY>",
        "<PROPERTY NAME=\"Cell\">6</PROPERTY><PROPERTY NAME=\"Gone\">x</PROPERTY>"
        "<PROPERTY NAME=\"Layout.\">1</PROPERTY><PROPERTY>2</PROPERTY><OTHER NAME=\"Cell\">9</OTHER>"
        "<PROPERTY NAME=\"Never Read\">4</PROPERTY><PROPERTY NAME=\"Layout.Grid.Cell\">7</PROPERTY>",
        "<PROPERTY NAME=\"Motion.Speed\">8</PROPERTY><PROPERTY NAME=\"a.b.c\">y z</PROPERTY>",
    };
    for (const std::string& children : documents) {
        SCOPED_TRACE(children);
        ExpectParsedAndMirrorReadAlike(children);
    }
}

TEST_F(PropertyDocumentTest, PropertiesAtTheirUsualPlaceReadAsAnyOther) {
    // Once objects of a class have shown their order, a property element
    // carrying only its name, at the place that name had, goes straight to
    // its field. Names that only start alike, elements with other
    // attributes, unknown names and unread fields at that place must read
    // as through the general reader (another element implementation).
    const std::string documents[] = {
        "<PROPERTY NAME=\"Cell\">1</PROPERTY><PROPERTY NAME=\"Layout.Scale\">2</PROPERTY>"
        "<PROPERTY NAME=\"Gone\">3</PROPERTY><PROPERTY NAME=\"Never Read\">4</PROPERTY>",
        "<PROPERTY NAME=\"Cell\">5</PROPERTY><PROPERTY NAME=\"Layout.Scale\">6</PROPERTY>"
        "<PROPERTY NAME=\"Gone\">7</PROPERTY><PROPERTY NAME=\"Never Read\">8</PROPERTY>",
        "<PROPERTY NAME=\"Cell\">9</PROPERTY><PROPERTY NAME=\"Layout.Scales\">10</PROPERTY>"
        "<PROPERTY NAME=\"Layout.Scale\">11</PROPERTY>",
        "<PROPERTY NAME=\"Cel\">21</PROPERTY><PROPERTY NAME=\"Layout.Scale\">22</PROPERTY>",
        "<PROPERTY NAME=\"Cell\" MULTIVALUED=\"1\"><VALUE>12</VALUE></PROPERTY>"
        "<PROPERTY NAME=\"Layout.Scale\" NOTE=\"x\">13</PROPERTY><PROPERTY NAME=\"Gone\">14</PROPERTY>",
        "<PROPERTY NAME=\"Layout.Scale\">15</PROPERTY><PROPERTY NAME=\"Cell\">16</PROPERTY>",
        "<PROPERTY NAME=\"Cell\">17</PROPERTY><PROPERTY NAME=\"Layout.Scale\">18</PROPERTY>"
        "<PROPERTY NAME=\"Gone\">19</PROPERTY><PROPERTY NAME=\"Never Read\">20</PROPERTY>",
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& children : documents) {
            SCOPED_TRACE(children);
            ExpectParsedAndMirrorReadAlike(children);
        }
    }
    // The last object's own values, not a neighbour's, and the unread field
    // left as made.
    auto object = Make<TPdObject>();
    ASSERT_TRUE(object->ReadNodes(Doc(documents[6]), GuidRemap()));
    EXPECT_EQ(object->m_cell, 17);
    EXPECT_FLOAT_EQ(object->m_scale, 18.0f);
    EXPECT_EQ(object->m_noRead, 1);
    ASSERT_EQ(object->m_unhandled.size(), 1u);
    EXPECT_EQ(object->m_unhandled[0].text, "19");
}

TEST_F(PropertyDocumentTest, ObjectsOfOneClassStoringTheirPropertiesDifferentlyReadEachRight) {
    // The reader remembers which field each place named for the last objects
    // of a class: other orders, unknown names and shorter or longer lists in
    // later objects must still reach the right fields (or the hook).
    const std::vector<std::vector<std::pair<std::string, std::string>>> documents = {
        {{"Cell", "1"}, {"Layout.Scale", "2"}, {"Motion.Speed", "3"}},
        {{"Cell", "4"}, {"Layout.Scale", "5"}, {"Motion.Speed", "6"}},
        {{"Motion.Speed", "7"}, {"Cell", "8"}},
        {{"Gone", "9"}, {"Layout.Scale", "10"}, {"Cell", "11"}, {"Layout.Grid.Cell", "12"}},
        {{"Cell", "13"}, {"Gone", "14"}, {"Motion.Speed", "15"}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& properties : documents) {
            std::string children;
            for (const auto& [name, value] : properties)
                children += "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
            SCOPED_TRACE(children);
            auto object = Make<TPdObject>();
            auto fresh = Make<TPdObject>();
            ASSERT_TRUE(object->ReadNodes(Doc(children), GuidRemap()));
            size_t unhandled = 0;
            for (const auto& [name, value] : properties) {
                if (name == "Gone")
                    ++unhandled;
                else
                    EXPECT_EQ(Text(*object, name.c_str()), value) << name;
            }
            EXPECT_EQ(object->m_unhandled.size(), unhandled);
            for (const auto& field : object->GetTypeInfo()->GetFields()) {
                bool stored = false;
                for (const auto& property : properties)
                    stored = stored || property.first == field->GetFullName();
                std::string before, after;
                field->GetText(fresh.get(), before);
                field->GetText(object.get(), after);
                if (!stored) {
                    EXPECT_EQ(after, before) << field->GetFullName();
                }
            }
        }
    }
}

TEST_F(PropertyDocumentTest, ReferencesReadThroughTheRemapTableWithTheObjectsTag) {
    auto object = Make<TPdObject>();
    object->m_tag = 5;
    const LORQ_GUID oldId = StringToGuid("70:0:0:0:0:0:0:0:0:0:1");
    const LORQ_GUID newId = StringToGuid("71:0:0:0:0:0:0:0:0:0:1");
    // Identifiers read from text are looked up as stored (tag word 0); the
    // object's tag then goes into the result.
    GuidRemap remap;
    remap.Add(oldId, newId);
    LORQ_GUID newTagged = newId;
    newTagged.tag = 5;
    const std::string other = "72:0:0:0:0:0:0:0:0:0:1";
    ASSERT_TRUE(object->ReadNodes(Doc("<PROPERTY NAME=\"Target\">" + GuidToString(oldId) +
                                      "</PROPERTY><PROPERTY NAME=\"Targets\">" + other + "|" + GuidToString(oldId) +
                                      "</PROPERTY>"),
                                  remap));
    EXPECT_EQ(object->m_target.GetGuid(), newTagged);
    ASSERT_EQ(object->m_targets.size(), 2u);
    LORQ_GUID otherTagged = StringToGuid(other);
    otherTagged.tag = 5;
    EXPECT_EQ(object->m_targets[0].GetGuid(), otherTagged);
    EXPECT_EQ(object->m_targets[1].GetGuid(), newTagged);
}

// ---------------------------------------------------------------------------
// Per-device variants
// ---------------------------------------------------------------------------

// The device profile a porting manager asks its engine root for.
class TestPortingContext : public IPortingContext {
public:
    std::shared_ptr<IDeviceTypeInfo> device;
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() const override { return device; }
    bool IsLeftHanded() const override { return false; }
};

TEST_F(PropertyDocumentTest, MultiValuedPropertyTakesTheVariantOfTheChosenGroup) {
    const std::string threeValues = "<VALUE>1</VALUE><VALUE GROUP=\"hd\">2</VALUE><VALUE>3</VALUE>";
    struct Case {
        std::string multivalued; // the attribute, "" for none
        std::string content;
        int32_t choice;
        const char* expected;
    } cases[] = {
        {"1", threeValues, -1, "3"}, // the last ungrouped value
        {"1", threeValues, 0, "2"},  // the chosen group
        {"10", threeValues, 0, "2"}, // only the first character counts
        {"1", "<VALUE GROUP=\"hd\">2</VALUE>", -1, ""},
        {"1", "<VALUE GROUP=\"\">4</VALUE><VALUE GROUP=\"hd\">2</VALUE>", -1, "4"}, // empty group: the default
        {"1", "<VALUE GROUP=\"hd\">2</VALUE><OTHER GROUP=\"sd\">9</OTHER>", 1, ""}, // out of range: the default
        {"1", "", 0, ""},
        {"0", "8", 0, "8"}, // not multi-valued: the text
        {"", "8", 0, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multivalued + " " + c.content);
        std::vector<std::string> asked;
        ScopedDeviceGroupChooser chooser([&](const std::vector<const char*>& groups) {
            for (const char* group : groups)
                asked.push_back(group);
            return c.choice;
        });
        auto object = Make<TPdObject>();
        object->m_title = "unset";
        const std::string attribute = c.multivalued.empty() ? "" : " MULTIVALUED=\"" + c.multivalued + "\"";
        ASSERT_TRUE(object->ReadNodes(Doc("<PROPERTY NAME=\"Title\"" + attribute + ">" + c.content + "</PROPERTY>"),
                                      GuidRemap()));
        EXPECT_EQ(object->m_title, c.expected);
        if (c.multivalued != "1" && c.multivalued != "10") {
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST_F(PropertyDocumentTest, MultiValuedPropertyFollowsTheCurrentDevicesGroupOrder) {
    TestPortingContext context;
    CPortingManager porting(&context);
    context.device = porting.GetDeviceByName("windows");
    ASSERT_NE(context.device, nullptr);
    porting.SetDeviceGroups(context.device, "hd,desktop");
    ScopedDeviceGroupChooser chooser(
        [&](const std::vector<const char*>& groups) { return porting.ChooseGroup(groups); });

    // The document lists "desktop" first; the device's list puts "hd" first.
    const std::string document = "<PROPERTY NAME=\"Layout.Scale\" MULTIVALUED=\"1\">"
                                 "<VALUE GROUP=\"phone\">0.5</VALUE>"
                                 "<VALUE GROUP=\"desktop\">1.5</VALUE>"
                                 "<VALUE GROUP=\"hd\">2</VALUE>"
                                 "<VALUE>1</VALUE></PROPERTY>";
    auto object = Make<TPdObject>();
    ASSERT_TRUE(object->ReadNodes(Doc(document), GuidRemap()));
    EXPECT_EQ(object->m_scale, 2.0f);

    porting.SetDeviceGroups(context.device, "desktop");
    ASSERT_TRUE(object->ReadNodes(Doc(document), GuidRemap()));
    EXPECT_EQ(object->m_scale, 1.5f);

    // A device none of whose groups is offered takes the ungrouped value.
    context.device = porting.GetDeviceByName("metro");
    ASSERT_NE(context.device, nullptr);
    ASSERT_TRUE(object->ReadNodes(Doc(document), GuidRemap()));
    EXPECT_EQ(object->m_scale, 1.0f);
}

TEST_F(PropertyDocumentTest, WithoutChooserOrEngineRootTheUngroupedValueWins) {
    ScopedDeviceGroupChooser none(nullptr);
    ASSERT_EQ(GetEngineRoot(), nullptr);
    auto object = Make<TPdObject>();
    ASSERT_TRUE(object->ReadNodes(
        Doc("<PROPERTY NAME=\"Cell\" MULTIVALUED=\"1\"><VALUE GROUP=\"hd\">2</VALUE><VALUE>6</VALUE></PROPERTY>"),
        GuidRemap()));
    EXPECT_EQ(object->m_cell, 6);
}

// ---------------------------------------------------------------------------
// Class hooks and documents of another version of a class
// ---------------------------------------------------------------------------

TEST_F(PropertyDocumentTest, ExtraPropertiesAreReadIntoTheFieldsTheHookNames) {
    auto object = Make<TPdObject>();
    const LORQ_GUID oldId = StringToGuid("80:0:0:0:0:0:0:0:0:0:1");
    const LORQ_GUID newId = StringToGuid("81:0:0:0:0:0:0:0:0:0:1");
    GuidRemap remap;
    remap.Add(oldId, newId);
    object->m_targets.emplace_back(oldId);

    ASSERT_TRUE(object->ReadNodes(Doc("<PROPERTY NAME=\"Old Count\">12</PROPERTY>"
                                      "<PROPERTY NAME=\"Point\">1:2</PROPERTY>"
                                      "<PROPERTY NAME=\"Point\">3:4</PROPERTY>"
                                      "<PROPERTY NAME=\"All Names\">x|y</PROPERTY>"
                                      "<PROPERTY NAME=\"Old Never Read\">50</PROPERTY>"
                                      "<PROPERTY NAME=\"Foreign\">51</PROPERTY>"),
                                  remap));
    EXPECT_EQ(object->m_count, 12) << "an alias of an inherited field";
    EXPECT_EQ(object->m_points, (std::vector<vec2>{{1.0f, 2.0f}, {3.0f, 4.0f}})) << "one element per property";
    EXPECT_EQ(object->m_names, (std::vector<std::string>{"x", "y"})) << "the whole list";
    EXPECT_EQ(object->m_noRead, 1) << "the read filter holds for extra properties";
    // The foreign field was not applied to this object; the hook heard of it.
    EXPECT_EQ(object->m_unhandled, (std::vector<TPdObject::Unhandled>{{"Foreign", "", "51"}}));
    EXPECT_EQ(object->m_count, 12);
}

TEST_F(PropertyDocumentTest, AppendedListElementsPassThroughTheRemapTable) {
    // Each "Old Target" adds one element to "Targets"; then every element,
    // those there before included, goes through the load's table.
    auto object = Make<TPdObject>();
    object->m_tag = 2;
    const LORQ_GUID first = StringToGuid("82:0:0:0:0:0:0:0:0:0:1");
    const LORQ_GUID second = StringToGuid("83:0:0:0:0:0:0:0:0:0:1");
    const LORQ_GUID renamed = StringToGuid("84:0:0:0:0:0:0:0:0:0:1");
    LORQ_GUID secondTagged = second;
    secondTagged.tag = 2;
    object->m_targets.emplace_back(first);
    GuidRemap remap;
    remap.Add(first, renamed);
    remap.Add(secondTagged, renamed);
    ASSERT_TRUE(object->ReadNodes(Doc("<PROPERTY NAME=\"Old Target\">" + GuidToString(second) + "</PROPERTY>"), remap));
    ASSERT_EQ(object->m_targets.size(), 2u);
    EXPECT_EQ(object->m_targets[0].GetGuid(), renamed);
    EXPECT_EQ(object->m_targets[1].GetGuid(), renamed);
}

TEST_F(PropertyDocumentTest, DocumentsOfAnotherVersionOfAClassReadWithoutComplaint) {
    auto handler = MakeRegistered<TPdHandler>(kHandlerId);
    ScopedLogCapture log;

    // Written by the richer class, read by its base: its own fields and
    // events are unknown there.
    auto rich = Make<TPdObject>();
    rich->m_cell = 9;
    rich->m_count = 11;
    rich->m_title = "kept";
    ASSERT_TRUE(rich->ConnectTrigger("OnStart", handler, "Count"));
    std::shared_ptr<IXMLNode> element = Parse(Save(*Write(*rich)));
    auto base = Make<TFieldKinds>();
    EXPECT_TRUE(base->ReadNodes(element, GuidRemap()));
    EXPECT_EQ(base->m_count, 11);
    EXPECT_EQ(base->m_title, "kept");
    EXPECT_EQ(base->GetTriggerCount(), 0);

    // Written by the base, read by the richer class: what is missing keeps
    // its default.
    auto poor = Make<TFieldKinds>();
    poor->m_count = 13;
    auto reader = Make<TPdObject>();
    EXPECT_TRUE(reader->ReadNodes(Parse(Save(*Write(*poor))), GuidRemap()));
    EXPECT_EQ(reader->m_count, 13);
    EXPECT_EQ(reader->m_forced, 3);
    EXPECT_EQ(reader->m_cell, 0);

    // Unknown elements, unknown triggers and unknown methods are passed
    // over; what follows them is still read.
    reader = Make<TPdObject>();
    const std::string id = GuidToString(kHandlerId);
    EXPECT_TRUE(reader->ReadNodes(Doc("<SCHEMA><PROPERTY NAME=\"Cell\">1</PROPERTY></SCHEMA>"
                                      "<TRIGGERS>"
                                      "<TRIGGER name=\"OnVanished\" connections=\"1\"><FUNCTION empty=\"0\" GUID=\"" +
                                      id +
                                      "\" ID=\"0.void Count()\"/></TRIGGER>"
                                      "<OTHER name=\"OnEnd\"/>"
                                      "<TRIGGER name=\"OnStart\" connections=\"2\">"
                                      "<FUNCTION empty=\"0\" GUID=\"" +
                                      id +
                                      "\" ID=\"0.void Gone()\" Scope=\"TPdHandler\"/>"
                                      "<FUNCTION empty=\"0\" GUID=\"" +
                                      id +
                                      "\" ID=\"0.void Count()\" Scope=\"TPdHandler\"/>"
                                      "</TRIGGER></TRIGGERS>"
                                      "<PROPERTY NAME=\"Cell\">2</PROPERTY>"),
                                  GuidRemap()));
    EXPECT_EQ(reader->m_cell, 2);
    EXPECT_EQ(TriggerNames(*reader), std::vector<std::string>{"OnStart"});
    std::shared_ptr<CTrigger> onStart = reader->FindTrigger("OnStart");
    ASSERT_EQ(onStart->GetHandlerCount(), 2);
    EXPECT_EQ(onStart->GetHandler(0)->GetFunctionDef(), nullptr) << "an unknown method stays as an unbound slot";
    EXPECT_EQ(reader->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 1);

    EXPECT_EQ(log.Count(), 0) << log.Text();
    EXPECT_FALSE(reader->ReadNodes(nullptr, GuidRemap()));
}

// ---------------------------------------------------------------------------
// Stored connections
// ---------------------------------------------------------------------------

TEST_F(PropertyDocumentTest, StoredConnectionsAreBoundedAndKeepTheirPositions) {
    auto handler = MakeRegistered<TPdHandler>(kHandlerId);
    auto object = Make<TPdObject>();
    std::shared_ptr<CTrigger> trigger = object->GetTrigger("OnEnd");
    ASSERT_NE(trigger, nullptr);
    const std::string id = GuidToString(kHandlerId);
    const std::string bound = "<FUNCTION empty=\"0\" GUID=\"" + id + "\" ID=\"0.void Count()\" Scope=\"TPdHandler\"/>";

    struct Case {
        std::string element;
        bool result;
        std::vector<bool> bound; // per connection read
    } cases[] = {
        // More announced than stored: what is there.
        {"<TRIGGER name=\"OnEnd\" connections=\"3\">" + bound + bound + "</TRIGGER>", true, {true, true}},
        // Fewer announced than stored: the count holds.
        {"<TRIGGER name=\"OnEnd\" connections=\"1\">" + bound + bound + "</TRIGGER>", true, {true}},
        {"<TRIGGER name=\"OnEnd\" connections=\"-4\">" + bound + "</TRIGGER>", true, {}},
        {"<TRIGGER name=\"OnEnd\">" + bound + "</TRIGGER>", true, {}},
        // Empty and unreadable connections keep their places.
        {"<TRIGGER name=\"OnEnd\" connections=\"4\"><FUNCTION empty=\"1\" GUID=\"" + id + "\" ID=\"0.void Count()\"/>" +
             bound + "<OTHER/><FUNCTION empty=\"0\" GUID=\"" + id + "\"/></TRIGGER>",
         true,
         {false, true, false, false}},
        // The method's class found by "Scope" when the target is not loaded;
        // by the live target's class otherwise.
        {"<TRIGGER name=\"OnEnd\" connections=\"1\"><FUNCTION empty=\"0\" GUID=\"" + id +
             "\" ID=\"0.void Count()\"/></TRIGGER>",
         true,
         {true}},
        {"<TRIGGER name=\"OnEnd\" connections=\"1\"><FUNCTION empty=\"0\" GUID=\"99:0:0:0:0:0:0:0:0:0:1\" "
         "ID=\"0.void Count()\" Scope=\"TPdHandler\"/></TRIGGER>",
         true,
         {true}},
        {"<TRIGGER name=\"OnEnd\" connections=\"1\"><FUNCTION empty=\"0\" GUID=\"99:0:0:0:0:0:0:0:0:0:1\" "
         "ID=\"0.void Count()\" Scope=\"NoSuchClass\"/></TRIGGER>",
         true,
         {false}},
        // A method whose signature does not serve the event stays unbound.
        {"<TRIGGER name=\"OnEnd\" connections=\"1\"><FUNCTION empty=\"0\" GUID=\"" + id +
             "\" ID=\"0.void OnPosition(0.vec2)\"/></TRIGGER>",
         true,
         {false}},
        // Another trigger's element, or another element: refused, emptied.
        {"<TRIGGER name=\"OnStart\" connections=\"1\">" + bound + "</TRIGGER>", false, {}},
        {"<EVENT name=\"OnEnd\" connections=\"1\">" + bound + "</EVENT>", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        trigger->AddEmptyHandler();
        EXPECT_EQ(ReadTriggerDocument(*trigger, *Parse(c.element), 0), c.result);
        ASSERT_EQ(trigger->GetHandlerCount(), static_cast<int>(c.bound.size()));
        for (size_t i = 0; i < c.bound.size(); ++i)
            EXPECT_EQ(trigger->GetHandler(static_cast<int>(i))->GetFunctionDef() != nullptr, c.bound[i]) << i;
    }

    // A connection read before its target exists reaches it once it is
    // registered.
    ASSERT_TRUE(ReadTriggerDocument(
        *trigger,
        *Parse("<TRIGGER name=\"OnEnd\" connections=\"1\"><FUNCTION empty=\"0\" GUID=\"99:0:0:0:0:0:0:0:0:0:1\" "
               "ID=\"0.void Count()\" Scope=\"TPdHandler\"/></TRIGGER>"),
        0));
    EXPECT_EQ(object->FireTrigger("OnEnd"), FIRE_NO_VALID_HANDLER);
    auto late = MakeRegistered<TPdHandler>(StringToGuid("99:0:0:0:0:0:0:0:0:0:1"));
    EXPECT_EQ(object->FireTrigger("OnEnd"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(late->m_calls, 1);

    // Unbound slots are written back as empty connections.
    trigger->AddEmptyHandler();
    std::shared_ptr<IXMLNode> written = CreateXMLNode();
    WriteTriggerDocument(*trigger, *written);
    written = Parse(Save(*written));
    EXPECT_TRUE(written->IsName("TRIGGER"));
    EXPECT_STREQ(written->GetAttribute("name"), "OnEnd");
    EXPECT_STREQ(written->GetAttribute("connections"), "2");
    ASSERT_EQ(written->GetChildCount(), 2u);
    EXPECT_STREQ(written->GetChild(0u)->GetAttribute("GUID"), "99:0:0:0:0:0:0:0:0:0:1");
    EXPECT_STREQ(written->GetChild(0u)->GetAttribute("empty"), "0");
    EXPECT_TRUE(written->GetChild(1u)->IsName("FUNCTION"));
    EXPECT_STREQ(written->GetChild(1u)->GetAttribute("empty"), "1");
    EXPECT_FALSE(written->GetChild(1u)->HasAttribute("GUID"));
}

TEST_F(PropertyDocumentTest, ConnectionsReadInATaggedHierarchyReachItsObjects) {
    // The objects of a hierarchy with tag byte 7 carry 7 in their
    // identifiers' tag word; the document does not store the tag.
    LORQ_GUID tagged = kHandlerId;
    tagged.tag = 7;
    auto handler = MakeRegistered<TPdHandler>(tagged);
    auto source = Make<TPdObject>();
    ASSERT_TRUE(source->ConnectTrigger("OnStart", handler, "Count"));
    std::shared_ptr<IXMLNode> element = Parse(Save(*Write(*source)));

    auto copy = Make<TPdObject>();
    copy->m_tag = 7;
    ASSERT_TRUE(copy->ReadNodes(element, GuidRemap()));
    std::shared_ptr<CTrigger> trigger = copy->FindTrigger("OnStart");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetHandler(0)->GetTargetId(), tagged);
    EXPECT_EQ(copy->FireTrigger("OnStart"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(handler->m_calls, 1);
}

} // namespace PropertyDocumentTest_
} // namespace Orvex
