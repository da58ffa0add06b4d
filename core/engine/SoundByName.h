// Plays a sound script by name through the engine root's sound manager.
// Nothing plays for an empty name, without an engine root or without a
// sound manager.
#pragma once

#include <string>

namespace Orvex {

void PlaySoundByName(const std::string& name);

} // namespace Orvex
