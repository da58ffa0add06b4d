/*
 * Fills and searches the item lists behind properties with a closed set of values. Items live in
 * parallel vectors: an add appends a name and a value text, and the numeric adds also append the
 * number, so one index leads to the same item in each as long as a list gets only the adds of its
 * kind. The search reads the property in the form the kind selects. The class choice is a text
 * list built by walking the type tree down from a base class.
 */
#include "scene/hierarchy/DropDownList.h"

#include "core/rtti/NumberText.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"

namespace Orvex {

namespace DropDownListCpp {
namespace {

// A class is added before its subclasses are visited. A null type, as after a failed class
// look-up, adds nothing.
void AddClassTree(IDropDownList& list, const CTypeInfo* type) {
    if (!type)
        return;
    const auto* cls = dynamic_cast<const CClassTypeInfo*>(type);
    if (cls && !cls->TestFlag4())
        list.AddTextItem(cls->GetName(), cls->GetName());
    for (const CTypeInfo* child = type->GetFirstChild(); child; child = child->GetNextSibling())
        AddClassTree(list, child);
}

} // namespace
} // namespace DropDownListCpp

int CDropDownList::FindValueIndex(const IProperty& property) const {
    int count = GetItemCount();
    if (m_kind >= VT_INT16 && m_kind <= VT_UINT32) {
        int32_t value = property.GetIntValue();
        // The second bound keeps the search inside the numbers: AddTextItem adds a name but no
        // number.
        for (int i = 0; i < count && static_cast<size_t>(i) < m_intValues.size(); ++i) {
            if (m_intValues[static_cast<size_t>(i)] == value)
                return i;
        }
    } else if (m_kind == VT_FLOAT || m_kind == VT_DOUBLE) {
        double value = property.GetDoubleValue();
        for (int i = 0; i < count && static_cast<size_t>(i) < m_doubleValues.size(); ++i) {
            // Exact comparison without a tolerance: a value that differs only by rounding is not
            // found.
            if (m_doubleValues[static_cast<size_t>(i)] == value)
                return i;
        }
    } else if (m_kind == VT_STRING) {
        std::string value = property.GetStringValue();
        for (int i = 0; i < count && static_cast<size_t>(i) < m_valueTexts.size(); ++i) {
            if (m_valueTexts[static_cast<size_t>(i)] == value)
                return i;
        }
    }
    return 0;
}

void CDropDownList::AddDoubleItem(double value, const std::string& name) {
    m_names.push_back(name);
    m_doubleValues.push_back(value);
    m_valueTexts.push_back(FormatNumberG(value));
}

void CDropDownList::AddTextItem(const std::string& valueText, const std::string& name) {
    m_names.push_back(name);
    m_valueTexts.push_back(valueText);
}

void CDropDownList::AddIntItem(int32_t value, const std::string& name) {
    m_names.push_back(name);
    m_intValues.push_back(value);
    m_valueTexts.push_back(OrvexFormat("%d", value));
}

void CDropDownList::ClearItems() {
    m_names.clear();
    m_intValues.clear();
    m_valueTexts.clear();
    m_doubleValues.clear();
}

std::shared_ptr<CDropDownList> CreateDropDownList(int32_t kind) {
    if (kind < VT_INT16 || kind > VT_STRING)
        return nullptr;
    return std::make_shared<CDropDownList>(kind);
}

void PropertySelectionValueHelper(IDropDownList& list, const std::string& baseClassName) {
    // Added before the registry check, so it is there even without a type system. In a list that
    // was empty it is item 0, which FindValueIndex also returns for a value it does not find.
    list.AddTextItem("...", "...");
    CRTTISystem* registry = CRTTISystem::Get();
    if (!registry)
        return;
    std::shared_ptr<CClassTypeInfo> base = registry->FindClass(baseClassName);
    DropDownListCpp::AddClassTree(list, base.get());
}

std::shared_ptr<CDropDownList> ChooseClassFamily(const std::string& baseClassName) {
    std::shared_ptr<CDropDownList> list = CreateDropDownList(VT_STRING);
    if (list)
        PropertySelectionValueHelper(*list, baseClassName);
    return list;
}

} // namespace Orvex
