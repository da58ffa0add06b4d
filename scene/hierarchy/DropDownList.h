// Value lists of properties with a closed set of values: each item has a
// display name, its value as text and, for numeric lists, the number.
//
// The list's kind is a value-type code: 5 to 8 (integers) keep int values,
// 9 and 10 (float, double) keep double values, 11 (string) keeps only the
// value texts. Index operations take indexes below GetItemCount.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IProperty;

class IDropDownList {
public:
    virtual ~IDropDownList() = default;
    virtual int GetItemCount() const = 0;
    virtual std::string GetItemName(int index) const = 0;
    // The index of the first item whose value equals the property's value
    // (read for the list's kind); 0 when none does.
    virtual int FindValueIndex(const IProperty& property) const = 0;
    virtual int32_t GetIntValue(int index) const = 0;
    virtual std::string GetValueText(int index) const = 0;
    virtual double GetDoubleValue(int index) const = 0;
    virtual void AddDoubleItem(double value, const std::string& name) = 0;
    virtual void AddTextItem(const std::string& valueText, const std::string& name) = 0;
    virtual void AddIntItem(int32_t value, const std::string& name) = 0;
    virtual void ClearItems() = 0;
    virtual int32_t GetKind() const = 0;
    virtual bool IsEditable() const = 0;
};

class CDropDownList final : public IDropDownList {
public:
    explicit CDropDownList(int32_t kind) : m_kind(kind) {}

    int GetItemCount() const override { return static_cast<int>(m_names.size()); }
    std::string GetItemName(int index) const override { return m_names[static_cast<size_t>(index)]; }
    int FindValueIndex(const IProperty& property) const override;
    int32_t GetIntValue(int index) const override { return m_intValues[static_cast<size_t>(index)]; }
    std::string GetValueText(int index) const override { return m_valueTexts[static_cast<size_t>(index)]; }
    double GetDoubleValue(int index) const override { return m_doubleValues[static_cast<size_t>(index)]; }
    void AddDoubleItem(double value, const std::string& name) override;
    void AddTextItem(const std::string& valueText, const std::string& name) override;
    void AddIntItem(int32_t value, const std::string& name) override;
    void ClearItems() override;
    int32_t GetKind() const override { return m_kind; }
    bool IsEditable() const override { return false; }

private:
    std::vector<std::string> m_names;
    std::vector<int32_t> m_intValues;
    std::vector<std::string> m_valueTexts;
    std::vector<double> m_doubleValues;
    int32_t m_kind = 0;
};

// A new empty list of that kind; empty for a kind below 5 or above 11.
std::shared_ptr<CDropDownList> CreateDropDownList(int32_t kind);

// Appends "..." and then, depth first from the class of that name, every
// class that is not hidden from listings (class flag 4), by class name.
// Hidden classes are left out but their subclasses are visited. A name of
// no registered class leaves only "...".
void PropertySelectionValueHelper(IDropDownList& list, const std::string& baseClassName);

// The editor's class choice of a list of child objects: a new text list
// (kind 11) filled by PropertySelectionValueHelper from the base class;
// empty when no list could be made.
std::shared_ptr<CDropDownList> ChooseClassFamily(const std::string& baseClassName);

} // namespace Orvex
