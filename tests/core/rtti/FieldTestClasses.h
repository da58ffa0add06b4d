// Reflected test classes with one field of every kind, shared by the field,
// list and property-handle tests. Registered in FieldTestClasses.cpp.
#pragma once

#include "RttiTestSupport.h"

#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "core/rtti/Reference.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace FieldTest {

using namespace Orvex;

class TFieldTarget : public CRttiClass {
    ORVEX_CLASS(TFieldTarget, CRttiClass)
};

class TOtherTarget : public CRttiClass {
    ORVEX_CLASS(TOtherTarget, CRttiClass)
};

class TWidgetLike : public CRttiClass {
    ORVEX_CLASS(TWidgetLike, CRttiClass)
};

// The record an indirect field reaches through a pointer member.
struct SPivotBody {
    int32_t pad = 0;
    vec2 pivot{4.0f, 5.0f};
};

// Every field kind, with non-zero initialisers where the type has them. It
// also answers the property handles' questions: its tag and the notices.
class TFieldKinds : public CRttiClass, public IPropertyOwner {
    ORVEX_CLASS(TFieldKinds, CRttiClass)
public:
    TFieldKinds() { m_customWord = 0x2; } // "Locked" set, "Hidden" clear

    bool m_visible = true;
    int m_count = 7;
    unsigned int m_mask = 5;
    float m_speed = 1.5f;
    std::string m_title = "title";
    std::string m_image;
    vec2 m_position{1.0f, 2.0f};
    vec3 m_axis{0.0f, 0.0f, 1.0f};
    color m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    quaternion m_rotation{0.0f, 0.0f, 0.0f, 1.0f};
    reference_ptr<TFieldTarget> m_target;
    SPivotBody* m_body = nullptr;
    std::vector<int> m_ints;
    std::vector<float> m_floats;
    std::vector<vec2> m_points;
    std::vector<std::string> m_names;
    std::vector<reference_ptr<TFieldTarget>> m_targets;
    std::vector<std::shared_ptr<TWidgetLike>> m_widgets;

    static FieldRef s_countField;
    static FieldRef s_speedField;

    // IPropertyOwner
    uint32_t GetPropertyTag() const override { return m_tag; }
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        ++m_notices;
        m_lastNotice = property ? property->GetFullName() : std::string("(none)");
    }

    // A setter that announces its change, as engine classes do.
    void SetCount(int count) {
        m_count = count;
        SendPropertyChanged(*this, s_countField.lock());
    }

    uint32_t m_tag = 0;
    int m_notices = 0;
    std::string m_lastNotice;
};

// Overrides an inherited member's initial value: its own default.
class TFieldKindsDerived : public TFieldKinds {
    ORVEX_CLASS(TFieldKindsDerived, TFieldKinds)
public:
    TFieldKindsDerived() {
        m_count = 9;
        m_customWord = 0x1;
    }
};

// A class whose flag fields take their bits from a flags-word field.
class TFlagStorage : public CRttiClass {
    ORVEX_CLASS(TFlagStorage, CRttiClass)
public:
    uint32_t m_word = 0x2;
    static FieldRef s_wordField;
};

// A reference to the scene-object interface.
class TInterfaceRef : public CRttiClass {
    ORVEX_CLASS(TInterfaceRef, CRttiClass)
public:
    reference_ptr<IHierarchyObject> m_any;
};

inline std::shared_ptr<TFieldKinds> MakeKinds() {
    RttiTest::EnsureRegistryComplete();
    return std::make_shared<TFieldKinds>();
}

inline std::shared_ptr<CClassField> KindsField(const char* fullName) {
    RttiTest::EnsureRegistryComplete();
    return TFieldKinds::GetStaticTypeInfo()->FindFieldByFullName(fullName);
}

// The bytes a field writes for an object.
inline std::vector<uint8_t> WriteBytes(const CClassField& field, const CRttiClass& object, int32_t* result = nullptr) {
    CMemoryStreamWriter writer;
    int32_t written = field.WriteBinary(&object, writer);
    if (result)
        *result = written;
    return writer.GetData();
}

// An identifier with recognisable parts and a tag word.
inline LORQ_GUID MakeId(int32_t first, uint32_t tag = 0) {
    LORQ_GUID id;
    id.data1 = first;
    id.data2 = 2;
    id.data3 = 3;
    for (int i = 0; i < 8; ++i)
        id.data4[i] = static_cast<uint8_t>(4 + i);
    id.tag = tag;
    return id;
}

} // namespace FieldTest
