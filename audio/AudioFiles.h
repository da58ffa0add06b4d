// The two kinds of audio files: CAudio2File reads through the engine's
// virtual file system (loose files and data-package entries) and is the one
// in use once the engine runs; cAudioFile reads a plain file with the C
// library's buffered files.
//
// Seek answers differ between them: CAudio2File answers 1 when it moved and
// 0 when it refused (a position before the start or past the end);
// cAudioFile answers the C library's result, 0 when it moved and -1 when it
// failed.
#pragma once

#include "audio/IAudioFile.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Orvex {

class IFileSystem;
class IStreamReader;

class CAudio2File final : public IAudioFile {
public:
    // Opens a read stream for the name; IsOpen tells whether it did.
    CAudio2File(IFileSystem& fileSystem, const std::string& name);

    bool IsOpen() override { return m_stream != nullptr; }
    uint32_t GetSize() override;
    int32_t Tell() override;
    std::string GetName() override;
    int32_t Read(void* buffer, uint32_t count) override;
    bool Skip(uint32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t SeekAbsolute(int32_t position) override;

private:
    std::shared_ptr<IStreamReader> m_stream;
};

class CAudio2FileSystem final : public IAudioFileSystem {
public:
    explicit CAudio2FileSystem(std::shared_ptr<IFileSystem> fileSystem) : m_fileSystem(std::move(fileSystem)) {}
    std::shared_ptr<IAudioFile> Open(const std::string& name) override;

private:
    std::shared_ptr<IFileSystem> m_fileSystem;
};

class cAudioFile final : public IAudioFile {
public:
    cAudioFile() = default;
    ~cAudioFile() override { Close(); }
    cAudioFile(const cAudioFile&) = delete;
    cAudioFile& operator=(const cAudioFile&) = delete;

    bool IsOpen() override { return m_file != nullptr; }
    uint32_t GetSize() override { return m_size; }
    int32_t Tell() override;
    std::string GetName() override { return m_name; }
    int32_t Read(void* buffer, uint32_t count) override;
    bool Skip(uint32_t count) override;
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t SeekAbsolute(int32_t position) override;

    // Closes any open file and opens the name for reading ("rb"); false when
    // it cannot be opened or is too large for 32-bit positions.
    bool Open(const std::string& name);
    void Close();

private:
    std::FILE* m_file = nullptr;
    uint32_t m_size = 0;
    std::string m_name;
};

class cAudioFileSystem final : public IAudioFileSystem {
public:
    std::shared_ptr<IAudioFile> Open(const std::string& name) override;
};

} // namespace Orvex
