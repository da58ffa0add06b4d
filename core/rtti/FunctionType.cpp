/*
 * Compares signatures in two ways: a one-sided compatibility test that lets a method ignore
 * trailing arguments, and an exact equality with a matching strict order.
 */
#include "core/rtti/FunctionType.h"

namespace Orvex {

bool CFunctionTypeImpl::IsCompatible(const CFunctionType* other) const {
    if (!other)
        return false;
    // The cast is unchecked: other has to be a CFunctionTypeImpl.
    const auto* impl = static_cast<const CFunctionTypeImpl*>(other);
    // With two arguments here, a signature taking only the first one passes; one taking three
    // fails.
    if (impl->argumentCount > argumentCount || !(impl->result == result))
        return false;
    for (int i = 0; i < impl->argumentCount; ++i) {
        if (!(impl->arguments[i] == arguments[i]))
            return false;
    }
    return true;
}

bool CFunctionTypeImpl::operator==(const CFunctionTypeImpl& other) const {
    if (argumentCount != other.argumentCount || !(result == other.result))
        return false;
    // Slots past argumentCount are compared too, so unused ones must keep their zero defaults for
    // equal signatures to match.
    for (int i = 0; i < kMaxArguments; ++i) {
        if (!(arguments[i] == other.arguments[i]))
            return false;
    }
    return true;
}

bool CFunctionTypeImpl::operator<(const CFunctionTypeImpl& other) const {
    if (argumentCount != other.argumentCount)
        return argumentCount < other.argumentCount;
    if (result != other.result)
        return result < other.result;
    for (int i = 0; i < kMaxArguments; ++i) {
        if (arguments[i] != other.arguments[i])
            return arguments[i] < other.arguments[i];
    }
    return false;
}

} // namespace Orvex
