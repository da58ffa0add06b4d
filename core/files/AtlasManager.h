// The texture atlas manager: which atlas texture holds a packed image, where,
// whether turned, how large, and how a wide image is put together from its
// "_left", "_center" and "_right" pieces.
//
// The table is read from "atlas.orvexatlas" (binary, preferred) or
// "atlas.xml" (see AtlasTable.h), first without a prefix, then with the
// current language code directly in front ("enatlas.orvexatlas"); entries of
// the language's table replace same-named ones. Names are found ignoring the
// case of A-Z, otherwise whole (folders and extension included). Unknown
// names give the "not found" answers below, and callers then load the image
// as a texture of its own.
#pragma once

#include "core/files/AtlasTable.h"
#include "core/files/FileDescriptor.h" // SFileNameLess

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IConfig;
class IFileSystem;

// A rectangle as four floats (fractions of a texture, or pixels).
struct SAtlasRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// What drawing code needs to map texture coordinates into the atlas.
struct uv_transformer {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float extra[4] = {}; // for the drawing code; not set here
    bool flipped = false;
};

// Image kinds of GetImageKind and GetImageParts.
enum EAtlasImageKind : int32_t {
    ATLAS_IMAGE_NONE = 0,
    ATLAS_IMAGE_SINGLE = 1,
    ATLAS_IMAGE_WIDE = 3,
};

class ILorqAtlasManager {
public:
    virtual ~ILorqAtlasManager() = default;
    // Reads the "UseAtlas" flag: when absent it is written as false and
    // nothing is loaded; when set, Reload.
    virtual void Load() = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const std::string& name) const = 0;
    // The atlas texture's name, or an empty text.
    virtual const std::string& GetTextureName(const std::string& name) const = 0;
    // The image's rectangle on its atlas texture, or (0, 0, 1, 1).
    virtual SAtlasRect GetTextureRect(const std::string& name) const = 0;
    // Maps a rectangle in the image's own 0-to-1 space onto the atlas
    // texture (turned images with their axes exchanged); (0, 0, 1, 1) for an
    // unknown name.
    virtual void TransformRect(SAtlasRect& out, const std::string& name, const SAtlasRect& in) const = 0;
    virtual std::shared_ptr<uv_transformer> CreateUVTransformer(const std::string& name) const = 0;
    virtual bool IsFlipped(const std::string& name) const = 0;
    // False for an unknown name (outputs untouched).
    virtual bool GetImageInfo(const std::string& name, std::string& texture, SAtlasRect& rect, bool& flipped,
                              int32_t& width, int32_t& height) const = 0;
    // Clear, then the tables again.
    virtual void Reload() = 0;
    // ATLAS_IMAGE_SINGLE for a name with an entry, ATLAS_IMAGE_WIDE when the
    // name + "_center" has one, else ATLAS_IMAGE_NONE.
    virtual int32_t GetImageKind(const std::string& name) const = 0;
    // The pieces of an image in pixels: kind 1 the image itself; kind 3 the
    // pieces name + "_left", "_right", "_center" (in that order) laid side by
    // side with two pixels of overlap at each seam, the height the centre's.
    // names and rects get one element per piece. False for another kind, a
    // missing piece, a left or right piece under 2 pixels wide, or a size
    // that does not fit 32 bits.
    virtual bool GetImageParts(const std::string& name, int32_t kind, std::vector<std::string>& names,
                               std::vector<SAtlasRect>& rects, int32_t& width, int32_t& height) const = 0;
};

class CLorqAtlasManager final : public ILorqAtlasManager {
public:
    static constexpr const char* kBinaryTableName = "atlas.orvexatlas";
    static constexpr const char* kXmlTableName = "atlas.xml";
    static constexpr const char* kUseAtlasKey = "UseAtlas";

    // The tables are read through the file system, the flag from the
    // configuration (either may be empty: nothing is read, resp. the flag
    // counts as absent and is not written).
    CLorqAtlasManager(std::shared_ptr<IFileSystem> fileSystem, std::shared_ptr<IConfig> config);

    void Load() override;
    void Clear() override;
    bool Contains(const std::string& name) const override;
    const std::string& GetTextureName(const std::string& name) const override;
    SAtlasRect GetTextureRect(const std::string& name) const override;
    void TransformRect(SAtlasRect& out, const std::string& name, const SAtlasRect& in) const override;
    std::shared_ptr<uv_transformer> CreateUVTransformer(const std::string& name) const override;
    bool IsFlipped(const std::string& name) const override;
    bool GetImageInfo(const std::string& name, std::string& texture, SAtlasRect& rect, bool& flipped, int32_t& width,
                      int32_t& height) const override;
    void Reload() override;
    int32_t GetImageKind(const std::string& name) const override;
    bool GetImageParts(const std::string& name, int32_t kind, std::vector<std::string>& names,
                       std::vector<SAtlasRect>& rects, int32_t& width, int32_t& height) const override;

    // The entry of a name; empty when unknown.
    std::shared_ptr<atlas_data> Find(const std::string& name) const;
    size_t GetEntryCount() const { return m_entries.size(); }
    // Stores an entry (replacing one of the same name).
    void SetEntry(const std::string& name, std::shared_ptr<atlas_data> entry);

private:
    // The binary table of the prefix, else its XML table.
    void LoadTables(const std::string& prefix);
    bool LoadBinaryTable(const std::string& fileName);
    void LoadXmlTable(const std::string& fileName);

    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<IConfig> m_config;
    std::map<std::string, std::shared_ptr<atlas_data>, SFileNameLess> m_entries;
    SAtlasRect m_defaultRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::string m_emptyName;
};

} // namespace Orvex
