// Helpers of the renderer and graphics tests: a temporary install mounted
// through the engine's file system and root, published to the graphics
// streams, and small texture files built in memory.
#pragma once

#include "Source/LowLevel/Null/NullRenderer.h"
#include "core/engine/Lorq.h"
#include "core/files/AtlasManager.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemTestSupport.h"
#include "core/rtti/ByteOrder.h"
#include "graphics/resources/GfxStream.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

// A loose-file install under a temporary folder, reached through a real
// engine root and the graphics file system.
class GfxFiles {
public:
    GfxFiles() : m_services(m_folder.Path()) {
        m_services.config->SetString("FileSystem.RootPaths", m_folder / "Data");
        std::filesystem::create_directories(m_folder / "Data");
    }

    // Writes a file into the install; Mount() afterwards to see it.
    void Write(const std::string& name, const std::string& bytes) {
        WriteFileMakingFolders(m_folder / ("Data/" + name), bytes);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        Write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Mounts the install and publishes it to the graphics layer.
    void Mount() {
        m_gfxFileSystem.reset();
        m_root.reset();
        auto fileSystem = std::make_shared<Orvex::CFileSystem>(&m_services);
        fileSystem->Mount(false, false);
        Orvex::SLorqServices services;
        services.fileSystem = fileSystem;
        services.atlasManager = atlas;
        m_root = std::make_unique<Orvex::CLorq>(services);
        m_gfxFileSystem = Orvex::CGfxFileSystem::Create(m_root.get());
    }

    Orvex::CLorq* Root() { return m_root.get(); }

    // Given to the engine root by the next Mount.
    std::shared_ptr<Orvex::ILorqAtlasManager> atlas;

private:
    TempFolder m_folder;
    FakeFileSystemServices m_services;
    std::unique_ptr<Orvex::CLorq> m_root;
    std::shared_ptr<Orvex::CGfxFileSystem> m_gfxFileSystem;
};

// A null renderer initialised at 800 x 600, shut down at the end.
class NullRendererHolder {
public:
    NullRendererHolder() {
        renderer = std::make_shared<Orvex::cNullRenderer>();
        renderer->Init(Orvex::SNativeWindow{}, 800, 600);
    }
    ~NullRendererHolder() { renderer->Shutdown(); }
    std::shared_ptr<Orvex::cNullRenderer> renderer;
};

// The start of a PNG file: enough for the size to be read.
inline std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    for (uint8_t b : {8, 6, 0, 0, 0})
        bytes.push_back(b);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(0);
    return bytes;
}

// A DDS header (128 bytes) for a block format.
inline std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, const char* fourCC, uint32_t flags,
                                      uint32_t pitchOrLinear, uint32_t mipMapCount) {
    std::vector<uint8_t> bytes(128, 0);
    std::memcpy(bytes.data(), "DDS ", 4);
    Orvex::StoreUInt32LE(&bytes[4], 124);
    Orvex::StoreUInt32LE(&bytes[8], flags);
    Orvex::StoreUInt32LE(&bytes[12], height);
    Orvex::StoreUInt32LE(&bytes[16], width);
    Orvex::StoreUInt32LE(&bytes[20], pitchOrLinear);
    Orvex::StoreUInt32LE(&bytes[28], mipMapCount);
    Orvex::StoreUInt32LE(&bytes[80], 4);
    std::memcpy(&bytes[84], fourCC, 4);
    Orvex::StoreUInt32LE(&bytes[108], 0x1000);
    return bytes;
}

// A PVR file: header of 44 or 52 bytes followed by the data.
inline std::vector<uint8_t> PvrFile(uint32_t headerSize, uint32_t width, uint32_t height, uint32_t flags,
                                    uint32_t alphaMask, uint32_t surfaces, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes(headerSize, 0);
    Orvex::StoreUInt32LE(&bytes[0], headerSize);
    Orvex::StoreUInt32LE(&bytes[4], height);
    Orvex::StoreUInt32LE(&bytes[8], width);
    Orvex::StoreUInt32LE(&bytes[16], flags);
    Orvex::StoreUInt32LE(&bytes[20], static_cast<uint32_t>(data.size()));
    Orvex::StoreUInt32LE(&bytes[40], alphaMask);
    if (headerSize == 52)
        Orvex::StoreUInt32LE(&bytes[48], surfaces);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

inline void PushBE16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void PushBE32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A PKM file with every block the same.
inline std::vector<uint8_t> PkmFile(uint16_t padded, uint16_t paddedH, uint16_t width, uint16_t height,
                                    uint32_t colorWord, uint32_t indexWord) {
    std::vector<uint8_t> bytes = {'P', 'K', 'M', ' ', '1', '0'};
    PushBE16(bytes, 0);
    PushBE16(bytes, padded);
    PushBE16(bytes, paddedH);
    PushBE16(bytes, width);
    PushBE16(bytes, height);
    for (uint32_t i = 0; i < uint32_t(padded / 4) * uint32_t(paddedH / 4); ++i) {
        PushBE32(bytes, colorWord);
        PushBE32(bytes, indexWord);
    }
    return bytes;
}

} // namespace OrvexTest
