// Builders for binary texture-atlas tables (chunk headers with computed
// lengths, strings, floats), for the atlas tests and the fuzz target's seed
// corpus. Header-only. Not engine code.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AtlasTestWriter {

inline std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

inline std::string F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

// A 32-bit length and the bytes.
inline std::string Str(const std::string& text) { return U32(static_cast<uint32_t>(text.size())) + text; }

// Header (type, version, length of the whole chunk) and body.
inline std::string Chunk(uint8_t type, const std::string& body, uint8_t version = 1) {
    std::string s;
    s += static_cast<char>(type);
    s += static_cast<char>(version);
    s += U32(static_cast<uint32_t>(6 + body.size()));
    return s + body;
}

inline std::string Join(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& part : parts)
        s += part;
    return s;
}

inline std::string Texture(const std::string& name, float left, float right, float top, float bottom,
                           bool flipped = false, uint8_t version = 1) {
    return Chunk(4, Str(name) + F32(left) + F32(right) + F32(top) + F32(bottom) + std::string(1, flipped ? 1 : 0),
                 version);
}

inline std::string Group(const std::string& texture, float width, float height,
                         const std::vector<std::string>& children) {
    return Chunk(3, Str(texture) + F32(width) + F32(height) + U32(static_cast<uint32_t>(children.size())) +
                        Join(children));
}

inline std::string Pack(const std::vector<std::string>& children) {
    return Chunk(2, U32(static_cast<uint32_t>(children.size())) + Join(children));
}

inline std::string File(const std::vector<std::string>& children) {
    return Chunk(1, U32(static_cast<uint32_t>(children.size())) + Join(children));
}

// A table with one texture group of two images (one flipped), and a second
// group of one.
inline std::string SampleTable() {
    return File({Pack(
        {Group("atlas0.png", 1024, 512,
               {Texture("images/sky.png", 10, 110.4f, 0, 50.5f), Texture("images/door.png", 0, 64, 100, 200, true)}),
         Group("atlas1.png", 256, 256, {Texture("ui/button.png", 0, 32, 0, 16)})})});
}

} // namespace AtlasTestWriter
