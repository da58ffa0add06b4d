// The ground of the registration audits (the engine's and the game's
// classes, the mini-games'): classes looked up in the live registry by
// name, each problem noted as "<class> <member>: <what>", and the class
// table of names, bases and class flags.
#pragma once

#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace RegistrationAudit {

struct SClassRow {
    const char* name;
    const char* base;
    uint32_t flags;
};

// The pattern with its "%s" replaced by the name (a signature text).
inline std::string Spell(const char* pattern, const std::string& name) {
    std::string text = pattern;
    text.replace(text.find("%s"), 2, name);
    return text;
}

// One problem a line, for a test's failure message.
inline std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

class CAudit {
public:
    // Classes still to come are passed over, not reported.
    explicit CAudit(std::set<std::string> toCome = {}) : m_toCome(std::move(toCome)) {}

    const std::vector<std::string>& Problems() const { return m_problems; }
    int Checked() const { return m_checked; }

    // Each class exists by its name, with its base, its class flags and a
    // factory.
    void CheckClasses(const SClassRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const SClassRow& row = rows[i];
            std::shared_ptr<CClassTypeInfo> cls = Class(row.name);
            if (!cls)
                continue;
            ++m_checked;
            std::shared_ptr<CClassTypeInfo> base = cls->GetBaseClass();
            if (!base || base->GetName() != row.base)
                Fail(row.name, "(base)",
                     "bound to " + (base ? base->GetName() : std::string("nothing")) + ", not " + row.base);
            if (cls->GetClassFlags() != row.flags)
                Fail(row.name, "(class flags)",
                     "registered with " + std::to_string(cls->GetClassFlags()) + ", not " + std::to_string(row.flags));
            if (!cls->HasFactory())
                Fail(row.name, "(factory)", "cannot be made by name");
        }
    }

protected:
    // The registered class of that name; empty, and noted unless it is still
    // to come, when there is none.
    std::shared_ptr<CClassTypeInfo> Class(const std::string& name) {
        if (m_toCome.count(name))
            return nullptr;
        std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get() ? CRTTISystem::Get()->FindClass(name) : nullptr;
        if (!cls || cls->GetName() != name) {
            Fail(name, "(class)", "not registered");
            return nullptr;
        }
        return cls;
    }

    void Fail(const std::string& cls, const std::string& member, const std::string& what) {
        m_problems.push_back(cls + " " + member + ": " + what);
    }

    int m_checked = 0;

private:
    const std::set<std::string> m_toCome;
    std::vector<std::string> m_problems;
};

} // namespace RegistrationAudit
} // namespace Orvex
