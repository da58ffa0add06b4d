// Helpers for the audio tests: WAV files assembled chunk by chunk, and an
// install whose engine file system serves loose files and package entries.
#pragma once

#include "audio/AudioFiles.h"
#include "audio/IDecoder.h"
#include "core/files/FileSystem.h"
#include "core/files/FileSystemTestSupport.h"
#include "core/rtti/ByteOrder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

inline std::string LE16(uint16_t value) {
    uint8_t bytes[2];
    Orvex::StoreUInt16LE(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), 2);
}

inline std::string LE32(uint32_t value) {
    uint8_t bytes[4];
    Orvex::StoreUInt32LE(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// A chunk whose size field says claimedSize (the payload's own size unless
// given).
inline std::string Chunk(const std::string& id, const std::string& payload, int64_t claimedSize = -1) {
    return id + LE32(static_cast<uint32_t>(claimedSize < 0 ? payload.size() : claimedSize)) + payload;
}

// The 16 bytes of a format chunk's payload.
inline std::string FormatPayload(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                 int32_t blockAlign = -1) {
    const uint16_t align =
        blockAlign < 0 ? static_cast<uint16_t>(channels * bits / 8) : static_cast<uint16_t>(blockAlign);
    return LE16(tag) + LE16(channels) + LE32(rate) + LE32(rate * align) + LE16(align) + LE16(bits);
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + LE32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// A plain 16-bit WAV: format chunk, then the data chunk.
inline std::string PlainWav(const std::string& data, uint16_t channels = 2, uint32_t rate = 22050) {
    return Riff(Chunk("fmt ", FormatPayload(1, channels, rate, 16)) + Chunk("data", data));
}

// An install in a temporary folder: loose files under T/Data and entries of
// the package T/Data.lrq, mounted by the engine's file system.
class AudioInstall {
public:
    AudioInstall() : m_services(m_root.Path()) {
        m_services.config->SetString("FileSystem.RootPaths", m_root / "Data");
        std::filesystem::create_directories(m_root / "Data");
    }

    void Loose(const std::string& name, const std::string& bytes) {
        WriteFileMakingFolders(m_root / ("Data/" + name), bytes);
    }
    void Packed(const std::string& name, const std::string& bytes) { m_entries.emplace_back(name, bytes); }

    // Writes the package and mounts; false when either fails.
    bool Mount() {
        if (!m_entries.empty() && !WriteTestPackage(m_root / "Data", m_entries))
            return false;
        m_fileSystem = std::make_shared<Orvex::CFileSystem>(&m_services);
        return m_fileSystem->Mount(false, false);
    }

    std::shared_ptr<Orvex::CFileSystem> FileSystem() const { return m_fileSystem; }
    std::string DiskPath(const std::string& name) const { return m_root / ("Data/" + name); }
    const TempFolder& Root() const { return m_root; }

private:
    TempFolder m_root;
    FakeFileSystemServices m_services;
    EntryList m_entries;
    std::shared_ptr<Orvex::CFileSystem> m_fileSystem;
};

// The bytes opened through the engine (a loose file, or with packed an entry
// of the package) and as a plain file.
struct BothFileKinds {
    AudioInstall install;
    std::shared_ptr<Orvex::IAudioFile> engine, plain;

    explicit BothFileKinds(const std::string& bytes, bool packed = false) {
        if (packed)
            install.Packed("sound", bytes);
        else
            install.Loose("sound", bytes);
        install.Loose("plain", bytes);
        if (!install.Mount())
            return;
        engine = Orvex::CAudio2FileSystem(install.FileSystem()).Open("sound");
        plain = Orvex::cAudioFileSystem().Open(install.DiskPath("plain"));
    }
};

// Everything the decoder delivers in reads of the given size, until a read
// fails or delivers nothing.
inline std::string ReadInPieces(Orvex::IDecoder& decoder, uint32_t piece) {
    std::string out, buffer(piece, '\0');
    uint32_t delivered = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        const bool read = decoder.Read(buffer.data(), piece, delivered);
        out.append(buffer.data(), delivered);
        if (!read || delivered == 0)
            break;
    }
    return out;
}

} // namespace OrvexTest
