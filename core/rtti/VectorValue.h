// List values and the list text form.
//
// CVectorValue<T> is an IValue that owns a std::vector<T>: the value a list
// field hands out (CreateValue) and the editor carries apart from any
// object. Element types: int, float, vec2, std::string, reference_ptr<C>
// and std::shared_ptr<C> (live objects, no text form).
//
// List text: the elements' texts joined by "|", nothing escaped, no
// trailing separator; the empty list is the empty text. Reading splits at
// every "|" and skips empty pieces, so "a||b" gives two elements and an
// element that was empty (or held "|") does not survive the text form.
//
// Typed element pointers point at one T; for reference elements they point
// at a base_reference_ptr (any reference_ptr<C> converted to its base).
#pragma once

#include "core/rtti/Reference.h"
#include "core/rtti/Values.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvex {

// ---------------------------------------------------------------------------
// Element traits: text form of one list element
// ---------------------------------------------------------------------------

template <class T>
struct ListElementTraits {
    static constexpr bool kHasText = true;
    static constexpr bool kIsReference = false;
    // What typed element pointers point at.
    using Arg = T;

    static bool ToText(const T& value, std::string& out) { return ValueTraits<T>::ToText(value, out); }
    // A piece that does not parse gives the type's fallback value.
    static void FromText(const std::string& text, T& value) { ValueTraits<T>::FromText(text, value, 0); }
};

template <class C>
struct ListElementTraits<reference_ptr<C>> {
    static constexpr bool kHasText = true;
    static constexpr bool kIsReference = true;
    using Arg = base_reference_ptr;

    static bool ToText(const base_reference_ptr& value, std::string& out) {
        GuidToStringAlt(value.GetGuid(), out);
        return true;
    }
    // Tag word 0, no cached object; malformed text gives the null identifier.
    static void FromText(const std::string& text, base_reference_ptr& value) { value.SetFromText(text); }
};

// Lists of live objects: no text form, no stored form.
template <class C>
struct ListElementTraits<std::shared_ptr<C>> {
    static constexpr bool kHasText = false;
    static constexpr bool kIsReference = false;
    using Arg = std::shared_ptr<C>;

    static bool ToText(const std::shared_ptr<C>&, std::string&) { return false; }
    static void FromText(const std::string&, std::shared_ptr<C>&) {}
};

// ---------------------------------------------------------------------------
// List algorithms shared by list fields and list values
// ---------------------------------------------------------------------------

namespace ListOps {

template <class T>
using Arg = typename ListElementTraits<T>::Arg;

// Stamps a stored reference: no cached object, the caller's tag.
template <class T>
void Stamp(T& element, uint32_t tag) {
    if constexpr (ListElementTraits<T>::kIsReference) {
        element.DropCache();
        element.SetTag(tag);
    }
}

// Copies a typed element into a list element (a reference: identifier and
// cached object).
template <class T>
void Assign(T& target, const Arg<T>& source) {
    if constexpr (ListElementTraits<T>::kIsReference)
        static_cast<base_reference_ptr&>(target) = source;
    else
        target = source;
}

template <class T>
bool ToText(const std::vector<T>& list, std::string& out) {
    if constexpr (!ListElementTraits<T>::kHasText) {
        return false;
    } else {
        std::string text;
        std::string piece;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i)
                text += '|';
            piece.clear();
            ListElementTraits<T>::ToText(list[i], piece);
            text += piece;
        }
        out = std::move(text);
        return true;
    }
}

// Replaces the list by the elements of the text. References take the tag
// (after the table, when one is given, mapped the parsed identifier).
template <class T>
bool FromText(std::vector<T>& list, const std::string& text, uint32_t tag, const GuidRemap* remap) {
    if constexpr (!ListElementTraits<T>::kHasText) {
        return false;
    } else {
        list.clear();
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('|', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start) {
                T element{};
                ListElementTraits<T>::FromText(text.substr(start, end - start), element);
                if constexpr (ListElementTraits<T>::kIsReference) {
                    if (remap)
                        element.AssignGuid(remap->Map(element.GetGuid()));
                    element.SetTag(tag);
                }
                list.push_back(std::move(element));
            }
            start = end + 1;
        }
        return true;
    }
}

// Maps every reference element's whole identifier through the table;
// cached objects stay.
template <class T>
void Remap(std::vector<T>& list, const GuidRemap& remap) {
    if constexpr (ListElementTraits<T>::kIsReference) {
        for (T& element : list)
            element.AssignGuid(remap.Map(element.GetGuid()));
    }
}

// Puts element (already appended last) at index.
template <class T>
void RotateLastTo(std::vector<T>& list, size_t index) {
    if (index + 1 < list.size())
        std::rotate(list.begin() + static_cast<std::ptrdiff_t>(index), list.end() - 1, list.end());
}

template <class T>
bool InsertParsed(std::vector<T>& list, uint32_t index, const std::string& text, const uint32_t* tag) {
    if constexpr (!ListElementTraits<T>::kHasText) {
        return false;
    } else {
        if (index > list.size())
            return false;
        T element{};
        ListElementTraits<T>::FromText(text, element);
        if (tag)
            Stamp(element, *tag);
        list.push_back(std::move(element));
        RotateLastTo(list, index);
        return true;
    }
}

template <class T>
bool InsertCopy(std::vector<T>& list, uint32_t index, const void* element, const uint32_t* tag) {
    if (!element || index > list.size())
        return false;
    T copy{};
    Assign(copy, *static_cast<const Arg<T>*>(element));
    if (tag)
        Stamp(copy, *tag);
    list.push_back(std::move(copy));
    RotateLastTo(list, index);
    return true;
}

template <class T>
bool InsertDefault(std::vector<T>& list, uint32_t index) {
    if (index > list.size())
        return false;
    list.emplace_back();
    RotateLastTo(list, index);
    return true;
}

template <class T>
bool SetParsed(std::vector<T>& list, uint32_t index, const std::string& text, const uint32_t* tag) {
    if constexpr (!ListElementTraits<T>::kHasText) {
        return false;
    } else {
        if (index >= list.size())
            return false;
        T element{};
        ListElementTraits<T>::FromText(text, element);
        if (tag)
            Stamp(element, *tag);
        list[index] = std::move(element);
        return true;
    }
}

template <class T>
bool SetCopy(std::vector<T>& list, uint32_t index, const void* element, const uint32_t* tag) {
    if (!element || index >= list.size())
        return false;
    Assign(list[index], *static_cast<const Arg<T>*>(element));
    if (tag)
        Stamp(list[index], *tag);
    return true;
}

template <class T>
bool GetText(const std::vector<T>& list, uint32_t index, std::string& out) {
    if constexpr (!ListElementTraits<T>::kHasText) {
        return false;
    } else {
        if (index >= list.size())
            return false;
        return ListElementTraits<T>::ToText(list[index], out);
    }
}

template <class T>
bool GetCopy(const std::vector<T>& list, uint32_t index, void* out) {
    if (!out || index >= list.size())
        return false;
    *static_cast<Arg<T>*>(out) = list[index];
    return true;
}

template <class T>
bool RemoveLast(std::vector<T>& list) {
    if (!list.empty())
        list.pop_back();
    return true;
}

template <class T>
bool Erase(std::vector<T>& list, uint32_t index) {
    if (index >= list.size())
        return false;
    list.erase(list.begin() + index);
    return true;
}

template <class T>
bool MoveDown(std::vector<T>& list, uint32_t index) {
    if (static_cast<size_t>(index) + 1 >= list.size())
        return false;
    std::swap(list[index], list[index + 1]);
    return true;
}

template <class T>
bool MoveUp(std::vector<T>& list, uint32_t index) {
    if (index == 0 || index >= list.size())
        return false;
    std::swap(list[index - 1], list[index]);
    return true;
}

} // namespace ListOps

// ---------------------------------------------------------------------------
// CVectorValue<T>
// ---------------------------------------------------------------------------

template <class T>
class CVectorValue : public IValue {
public:
    CVectorValue() = default;
    explicit CVectorValue(std::vector<T> list) : m_list(std::move(list)) {}

    // Copies the given std::vector<T>; reference elements keep the source's
    // cached objects and take the tag.
    bool SetValue(const void* source, uint32_t tag) override {
        if (!source)
            return false;
        std::vector<T> copy = *static_cast<const std::vector<T>*>(source);
        if constexpr (ListElementTraits<T>::kIsReference) {
            for (T& element : copy)
                element.SetTag(tag);
        }
        m_list = std::move(copy);
        return true;
    }
    void* GetAddress() override { return &m_list; }
    std::shared_ptr<IValue> Clone() const override { return std::make_shared<CVectorValue<T>>(m_list); }
    void RemapReferences(const GuidRemap& remap) override { ListOps::Remap(m_list, remap); }
    bool SetFromText(const std::string& text, uint32_t tag) override {
        return ListOps::FromText(m_list, text, tag, nullptr);
    }
    bool ToText(std::string& out) const override { return ListOps::ToText(m_list, out); }

    // Element operations take no tag: a parsed reference keeps tag word 0,
    // a given one is stored as it is (cached object included).
    bool GetElementText(uint32_t index, std::string& out) const override {
        return ListOps::GetText(m_list, index, out);
    }
    bool AppendElementFromText(const std::string& text) override {
        return ListOps::InsertParsed(m_list, static_cast<uint32_t>(m_list.size()), text, nullptr);
    }
    bool RemoveLastElement() override { return ListOps::RemoveLast(m_list); }
    bool InsertDefaultElement(uint32_t index) override { return ListOps::InsertDefault(m_list, index); }
    bool InsertElementFromText(uint32_t index, const std::string& text) override {
        return ListOps::InsertParsed(m_list, index, text, nullptr);
    }
    bool SetElementFromText(uint32_t index, const std::string& text) override {
        return ListOps::SetParsed(m_list, index, text, nullptr);
    }
    bool ResizeElements(uint32_t count) override {
        m_list.resize(count);
        return true;
    }
    bool EraseElement(uint32_t index) override { return ListOps::Erase(m_list, index); }
    bool MoveElementDown(uint32_t index) override { return ListOps::MoveDown(m_list, index); }
    bool MoveElementUp(uint32_t index) override { return ListOps::MoveUp(m_list, index); }
    uint32_t GetElementCount() const override { return static_cast<uint32_t>(m_list.size()); }
    bool GetElement(uint32_t index, void* out) const override { return ListOps::GetCopy(m_list, index, out); }
    bool AppendElement(const void* element) override {
        return ListOps::InsertCopy(m_list, static_cast<uint32_t>(m_list.size()), element, nullptr);
    }
    bool InsertElement(uint32_t index, const void* element) override {
        return ListOps::InsertCopy(m_list, index, element, nullptr);
    }
    bool SetElement(uint32_t index, const void* element) override {
        return ListOps::SetCopy(m_list, index, element, nullptr);
    }

    std::vector<T>& Get() { return m_list; }
    const std::vector<T>& Get() const { return m_list; }

private:
    std::vector<T> m_list;
};

extern template class CVectorValue<int>;
extern template class CVectorValue<float>;
extern template class CVectorValue<vec2>;
extern template class CVectorValue<std::string>;

} // namespace Orvex
