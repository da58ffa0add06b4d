// Registering fixed arrays as numbered fields ("Lock 1" to "Lock 3",
// "Symbol 0" to "Symbol 9", "Sickle Final Angle 1" to "Sickle Final Angle
// 6"): one reflected field per element, named from the list.
#pragma once

#include "core/rtti/ClassRegistration.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Orvex {

// The same, each field then given its flags, filter or description by the
// decoration, called with the field and its index.
// The fields under a group prefix ("Left Texts" + "." + name), when two
// arrays share their names.
template <class C, class E, size_t N, class Owner, class Decorate>
void RegisterFieldArray(ClassBuilder<C>& b, const char* prefix, const char* const (&names)[N],
                        std::array<E, N> Owner::*member, Decorate decorate) {
    static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the class or a base");
    const uint16_t first = b.OffsetOf(member);
    for (size_t i = 0; i < N; ++i) {
        const auto offset = static_cast<uint16_t>(first + i * sizeof(E));
        FieldDeclaration field = b.Add(FieldFactory<E>::Make(prefix, names[i], offset));
        decorate(field, i);
    }
}

template <class C, class E, size_t N, class Owner, class Decorate>
void RegisterFieldArray(ClassBuilder<C>& b, const char* const (&names)[N], std::array<E, N> Owner::*member,
                        Decorate decorate) {
    RegisterFieldArray(b, "", names, member, decorate);
}

template <class C, class E, size_t N, class Owner>
void RegisterFieldArray(ClassBuilder<C>& b, const char* const (&names)[N], std::array<E, N> Owner::*member) {
    RegisterFieldArray(b, names, member, [](FieldDeclaration&, size_t) {});
}

} // namespace Orvex
