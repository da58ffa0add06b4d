// Interned signatures of methods, callables and triggers.
//
// The registry (CRTTISystem::GetFunctionType) hands out one CFunctionType per
// distinct signature, so signatures compare by identity. A signature is the
// return (mode word, type serial) and up to ten argument pairs.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvex {

class CFunctionType {
public:
    static constexpr int kMaxArguments = 10;

    virtual ~CFunctionType() = default;
    // True when other is present, has no more arguments than this one, the
    // same return, and its arguments equal this one's at the same positions:
    // a method of type other can serve a callable of this type.
    virtual bool IsCompatible(const CFunctionType* other) const = 0;
    // Identity: equal signatures are the same object.
    virtual bool IsSame(const CFunctionType* other) const { return other == this; }

    bool IsCompatible(const std::shared_ptr<CFunctionType>& other) const { return IsCompatible(other.get()); }
    bool IsSame(const std::shared_ptr<CFunctionType>& other) const { return IsSame(other.get()); }
};

class CFunctionTypeImpl final : public CFunctionType {
public:
    struct SPart {
        uint32_t mode = 0;
        uint32_t typeSerial = 0;
        bool operator==(const SPart&) const = default;
        auto operator<=>(const SPart&) const = default;
    };

    int argumentCount = 0;
    SPart result;
    SPart arguments[kMaxArguments];

    bool IsCompatible(const CFunctionType* other) const override;

    bool operator==(const CFunctionTypeImpl& other) const;
    bool operator<(const CFunctionTypeImpl& other) const;
};

} // namespace Orvex
