// The editor's file filters of mini-game fields naming images and sounds.
#pragma once

namespace Orvex {

inline constexpr const char* kMinigameImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";
inline constexpr const char* kMinigameSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

} // namespace Orvex
