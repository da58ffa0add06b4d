/*
 * Instantiates the list value here for the four plain element types.
 */
#include "core/rtti/VectorValue.h"

namespace Orvex {

template class CVectorValue<int>;
template class CVectorValue<float>;
template class CVectorValue<vec2>;
template class CVectorValue<std::string>;

} // namespace Orvex
