/*
 * Keeps a map from image names to their places on atlas textures and answers lookups from it. Load
 * checks the configuration flag and calls Reload, which empties the map and fills it from the
 * plain tables and then from the language's tables. Both table readers deliver entries through
 * SetEntry, so a later entry replaces an earlier one of the same name. The queries read only this
 * map and fall back to fixed defaults for unknown names, while wide images are assembled from
 * three separate entries.
 */
#include "core/files/AtlasManager.h"

#include "core/engine/IConfig.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"

#include <climits>
#include <utility>

namespace Orvex {

namespace AtlasManagerCpp {
namespace {

// The whole stream from where it stands.
std::string ReadAllBytes(IStreamReader& stream) {
    std::string bytes(stream.GetSize(), '\0');
    const int32_t got = stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The buffer is sized from the stream's reported size, then cut to the bytes really read; a
    // failed read gives an empty string.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// For sizes of zero and up, 2.4 gives 2 and 2.5 gives 3.
int32_t RoundHalfUp(float value) { return TruncateToInt32(static_cast<double>(value + 0.5f)); }

// Takes 64 bits so that a sum can be tested before it is narrowed.
bool FitsInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

} // namespace
} // namespace AtlasManagerCpp

CLorqAtlasManager::CLorqAtlasManager(std::shared_ptr<IFileSystem> fileSystem, std::shared_ptr<IConfig> config)
    : m_fileSystem(std::move(fileSystem)), m_config(std::move(config)) {}

void CLorqAtlasManager::Load() {
    bool useAtlas = false;
    // An absent flag is written back as false, which makes the key appear in the configuration.
    // Entries already in the map are left alone unless Reload runs.
    if (!m_config || !m_config->GetBool(kUseAtlasKey, useAtlas)) {
        if (m_config)
            m_config->SetBool(kUseAtlasKey, false);
        return;
    }
    if (useAtlas)
        Reload();
}

void CLorqAtlasManager::Clear() { m_entries.clear(); }

void CLorqAtlasManager::Reload() {
    // Needed because loading only adds or replaces; names gone from the tables would otherwise
    // stay.
    Clear();
    LoadTables(std::string());
    if (m_fileSystem) {
        // With no language the prefixed names are the plain ones, read above.
        const std::string language = m_fileSystem->GetLanguage();
        if (!language.empty())
            LoadTables(language);
    }
}

void CLorqAtlasManager::LoadTables(const std::string& prefix) {
    // The choice is made separately for each prefix, so a plain binary table can be combined with
    // a language's XML table. A damaged binary table still counts as loaded, and the XML one is
    // then not read.
    if (!LoadBinaryTable(prefix + kBinaryTableName))
        LoadXmlTable(prefix + kXmlTableName);
}

bool CLorqAtlasManager::LoadBinaryTable(const std::string& fileName) {
    if (!m_fileSystem)
        return false;
    std::shared_ptr<IStreamReader> stream = m_fileSystem->OpenRead(fileName, true);
    if (!stream)
        return false;
    const std::string bytes = AtlasManagerCpp::ReadAllBytes(*stream);
    // Entries are stored one by one while the table is being read, which is why those before a
    // damaged place remain usable.
    const int32_t result = ReadAtlasBinaryTable(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
        [this](const std::string& image, std::shared_ptr<atlas_data> entry) { SetEntry(image, std::move(entry)); });
    if (result == ATLAS_BINARY_DAMAGED)
        LogWarning("Atlas table %s is damaged; only the images before the damage are used", fileName.c_str());
    return result != ATLAS_BINARY_NOT_A_TABLE;
}

void CLorqAtlasManager::LoadXmlTable(const std::string& fileName) {
    if (!m_fileSystem)
        return;
    std::shared_ptr<IStreamReader> stream = m_fileSystem->OpenRead(fileName, false);
    if (!stream)
        return;
    ReadAtlasXmlTable(
        AtlasManagerCpp::ReadAllBytes(*stream),
        [this](const std::string& image, std::shared_ptr<atlas_data> entry) { SetEntry(image, std::move(entry)); });
}

// The entry must not be null, since GetTextureName reads through the stored pointer without a
// check. When a name differs from an existing one only in A-Z case, the entry is replaced but the
// key keeps its first spelling.
void CLorqAtlasManager::SetEntry(const std::string& name, std::shared_ptr<atlas_data> entry) {
    m_entries[name] = std::move(entry);
}

// The result shares ownership with the map, so it outlives a Clear or Reload; changing it changes
// the stored entry too.
std::shared_ptr<atlas_data> CLorqAtlasManager::Find(const std::string& name) const {
    auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : found->second;
}

bool CLorqAtlasManager::Contains(const std::string& name) const { return m_entries.find(name) != m_entries.end(); }

// Returns a reference into the entry, so copy the text if it must survive a Reload or a replaced
// entry. The empty member exists to give unknown names something lasting to refer to.
const std::string& CLorqAtlasManager::GetTextureName(const std::string& name) const {
    auto found = m_entries.find(name);
    return found == m_entries.end() ? m_emptyName : found->second->texture;
}

SAtlasRect CLorqAtlasManager::GetTextureRect(const std::string& name) const {
    std::shared_ptr<atlas_data> entry = Find(name);
    if (!entry)
        return m_defaultRect;
    return SAtlasRect{entry->left, entry->top, entry->right, entry->bottom};
}

// Take an entry from (0.5, 0) to (0.75, 0.5) and the input left 0, top 0, right 0.5, bottom 1.
// Unturned, the result is left 0.5, top 0, right 0.625, bottom 0.5. Turned, the input's vertical
// range runs along the atlas's horizontal axis, giving left 0.5, top 0, right 0.75, bottom 0.25.
// out and in must be different objects, because the turned case reads in.left after writing
// out.left.
void CLorqAtlasManager::TransformRect(SAtlasRect& out, const std::string& name, const SAtlasRect& in) const {
    std::shared_ptr<atlas_data> entry = Find(name);
    if (!entry) {
        out = m_defaultRect;
        return;
    }
    const float l = entry->left, t = entry->top;
    const float w = entry->right - entry->left, h = entry->bottom - entry->top;
    if (!entry->flipped) {
        out.left = l + w * in.left;
        out.right = l + w * in.right;
        out.top = t + h * in.top;
        out.bottom = t + h * in.bottom;
    } else {
        out.left = l + w * in.top;
        out.right = l + w * in.bottom;
        out.top = t + h * in.left;
        out.bottom = t + h * in.right;
    }
}

std::shared_ptr<uv_transformer> CLorqAtlasManager::CreateUVTransformer(const std::string& name) const {
    std::shared_ptr<atlas_data> entry = Find(name);
    if (!entry)
        return nullptr;
    // The values are copied, so an existing transformer doesn't follow a later Reload.
    auto transformer = std::make_shared<uv_transformer>();
    transformer->left = entry->left;
    transformer->top = entry->top;
    transformer->right = entry->right;
    transformer->bottom = entry->bottom;
    transformer->flipped = entry->flipped;
    return transformer;
}

bool CLorqAtlasManager::IsFlipped(const std::string& name) const {
    std::shared_ptr<atlas_data> entry = Find(name);
    return entry && entry->flipped;
}

bool CLorqAtlasManager::GetImageInfo(const std::string& name, std::string& texture, SAtlasRect& rect, bool& flipped,
                                     int32_t& width, int32_t& height) const {
    std::shared_ptr<atlas_data> entry = Find(name);
    if (!entry)
        return false;
    texture = entry->texture;
    rect = SAtlasRect{entry->left, entry->top, entry->right, entry->bottom};
    flipped = entry->flipped;
    width = entry->width;
    height = entry->height;
    return true;
}

int32_t CLorqAtlasManager::GetImageKind(const std::string& name) const {
    // An entry under the plain name wins over the pieces. Only the centre piece is looked for, so
    // GetImageParts can still fail for a wide image whose left or right piece is absent.
    if (Contains(name))
        return ATLAS_IMAGE_SINGLE;
    if (Contains(name + "_center"))
        return ATLAS_IMAGE_WIDE;
    return ATLAS_IMAGE_NONE;
}

bool CLorqAtlasManager::GetImageParts(const std::string& name, int32_t kind, std::vector<std::string>& names,
                                      std::vector<SAtlasRect>& rects, int32_t& width, int32_t& height) const {
    using AtlasManagerCpp::FitsInt32;
    using AtlasManagerCpp::RoundHalfUp;
    if (kind == ATLAS_IMAGE_SINGLE)
        names = {name};
    else if (kind == ATLAS_IMAGE_WIDE)
        names = {name + "_left", name + "_right", name + "_center"};
    else
        return false;

    rects.assign(names.size(), SAtlasRect{});
    for (size_t i = 0; i < names.size(); ++i) {
        std::shared_ptr<atlas_data> entry = Find(names[i]);
        // By now names, rects and perhaps width and height have been written, so callers must not
        // use the outputs after false.
        if (!entry)
            return false;
        // Final for a single image; for a wide one these are overwritten once the total is known.
        width = entry->width;
        height = entry->height;
        rects[i] = SAtlasRect{0.0f, 0.0f, static_cast<float>(entry->width), static_cast<float>(entry->height)};
    }
    if (kind == ATLAS_IMAGE_SINGLE)
        return true;

    SAtlasRect& left = rects[0];
    SAtlasRect& right = rects[1];
    SAtlasRect& center = rects[2];
    const int64_t wl = RoundHalfUp(left.right - left.left);
    const int64_t wr = RoundHalfUp(right.right - right.left);
    const int64_t wc = RoundHalfUp(center.right - center.left);
    const int64_t h = RoundHalfUp(center.bottom - center.top);
    // The centre starts two pixels before the left piece's end, so a narrower left piece would put
    // it at a negative position.
    if (wl < 2 || wr < 2)
        return false;
    // Pieces overlap by two pixels at each seam.
    const int64_t total = wl + wc + wr - 4;
    // Each width fits 32 bits alone, but their sum may not, hence the 64-bit arithmetic.
    if (!FitsInt32(total) || !FitsInt32(wl - 2 + wc))
        return false;
    const float fh = static_cast<float>(h);
    // Widths of 10, 30 and 12 for left, centre and right give a total of 48: left covers 0 to 10,
    // centre 8 to 38, right 36 to 48. All three take the centre's height, whatever their own
    // entries say.
    left = SAtlasRect{0.0f, 0.0f, static_cast<float>(wl), fh};
    center = SAtlasRect{static_cast<float>(wl - 2), 0.0f, static_cast<float>(wl - 2 + wc), fh};
    right = SAtlasRect{static_cast<float>(wl + wc - 4), 0.0f, static_cast<float>(total), fh};
    width = static_cast<int32_t>(total);
    height = static_cast<int32_t>(h);
    return true;
}

} // namespace Orvex
