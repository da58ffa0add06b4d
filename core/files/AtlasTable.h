// The two stored forms of a texture-atlas table, read into entries.
//
// Binary form ("atlas.orvexatlas"): a tree of chunks, all numbers
// little-endian. Every chunk starts with a 6-byte header: type (u8: 1 file,
// 2 pack, 3 texture group, 4 texture), version (u8, 1 for every type) and
// length (i32, bytes of the whole chunk, header included). Bodies:
//   file          count (u32), then that many pack chunks
//   pack          count (u32), then that many texture-group chunks
//   texture group atlas texture name (u32 length + bytes), atlas width W and
//                 height H (f32), count (u32), then that many texture chunks
//   texture       image name (string), left, right, top, bottom (f32, pixels
//                 of the atlas texture), flipped (u8, non-zero for true)
// A chunk of another type or version than expected at its place is skipped
// by its length and still counts towards its parent's count.
//
// XML form ("atlas.xml"): a top-level "AtlasData" element holding
// "AtlasPack" elements, which hold "AtlasTexture" elements (attribute
// "filename": the atlas texture), which hold empty "Texture" elements with
// "filename", "atlas_width", "atlas_height", "left", "right", "top",
// "bottom" and "flipped". Element and attribute names match case-sensitively;
// other elements are skipped whole. Texture and image names are lower-cased
// (A-Z).
//
// Both readers trust nothing they read: every length and count is bounded by
// the bytes present, and a table that breaks off ends the read cleanly with
// the entries read before the damage. A binary chunk shorter than its header
// ends the read; one whose length reaches past its parent (or the file) is
// read up to that end, and the table counts as damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvex {

// One image inside an atlas texture.
struct atlas_data {
    std::string texture; // file name of the atlas texture
    float left = 0.0f;   // rectangle on the texture, as fractions of its
    float top = 0.0f;    // width (left, right) and height (top, bottom)
    float right = 0.0f;
    float bottom = 0.0f;
    bool flipped = false; // stored turned: horizontal and vertical axes exchanged
    int32_t width = 0;    // the image's own size in pixels
    int32_t height = 0;
};

// An entry from a rectangle in pixels of a W x H atlas texture: the
// rectangle divided by the texture size, and the image size |left - right| x
// |top - bottom| rounded half up (exchanged when flipped).
std::shared_ptr<atlas_data> MakeAtlasEntry(const std::string& texture, float atlasWidth, float atlasHeight, float left,
                                           float right, float top, float bottom, bool flipped);

// Receives each entry with the image name it is stored under.
using AtlasEntrySink = std::function<void(const std::string& imageName, std::shared_ptr<atlas_data> entry)>;

enum EAtlasBinaryResult : int32_t {
    ATLAS_BINARY_NOT_A_TABLE = 0, // the first chunk is not a file chunk of version 1
    ATLAS_BINARY_COMPLETE = 1,    // every chunk the counts announce was read
    ATLAS_BINARY_DAMAGED = 2,     // the table breaks off or a chunk does not fit; entries before stay
};

// Reads the binary form from memory.
int32_t ReadAtlasBinaryTable(const uint8_t* data, size_t size, const AtlasEntrySink& sink);

// Reads the XML form; false when there is no "AtlasData" element or the read
// failed part way (entries before the failure stay).
bool ReadAtlasXmlTable(std::string&& document, const AtlasEntrySink& sink);

} // namespace Orvex
