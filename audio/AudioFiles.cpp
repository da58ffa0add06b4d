/*
 * Offers the audio code one file interface over two sources, the engine's streams and C library
 * files. Each file system's Open hands out a file only if it really opened, and null otherwise.
 * Positions are signed 32-bit numbers, so sums are made in 64 bits and checked before they are
 * narrowed. The seek results differ: the stream version answers 1 for success and 0 for failure,
 * the C version passes on fseek's result, where 0 is success.
 */
#include "audio/AudioFiles.h"

#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"

#include <climits>

namespace Orvex {

// ---- CAudio2File ----

CAudio2File::CAudio2File(IFileSystem& fileSystem, const std::string& name)
    : m_stream(fileSystem.OpenRead(name, false)) {}

uint32_t CAudio2File::GetSize() { return m_stream ? m_stream->GetSize() : 0; }

int32_t CAudio2File::Tell() { return m_stream ? m_stream->Tell() : 0; }

std::string CAudio2File::GetName() { return m_stream ? m_stream->GetName() : std::string(); }

// Zero stands for the end of the data, a missing stream and a negative result from the stream
// alike.
int32_t CAudio2File::Read(void* buffer, uint32_t count) {
    if (!m_stream || count == 0)
        return 0;
    const int32_t got = m_stream->Read(buffer, count);
    return got > 0 ? got : 0;
}

bool CAudio2File::Skip(uint32_t count) {
    if (!m_stream)
        return false;
    // At position 90 of 100 bytes a skip of 10 reaches the end and is accepted; 11 is refused and
    // the position stays.
    const int64_t target = static_cast<int64_t>(m_stream->Tell()) + count;
    if (target > static_cast<int64_t>(m_stream->GetSize()))
        return false;
    return m_stream->Seek(static_cast<int32_t>(target));
}

// The end itself is a valid position; anything beyond it is refused.
int32_t CAudio2File::SeekAbsolute(int32_t position) {
    if (!m_stream || position < 0 || static_cast<uint32_t>(position) > m_stream->GetSize())
        return 0;
    return m_stream->Seek(position) ? 1 : 0;
}

int32_t CAudio2File::Seek(int32_t offset, int32_t origin) {
    if (!m_stream)
        return 0;
    int64_t target = 0;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(m_stream->Tell()) + offset;
        break;
    case 2:
        // Counted back from the end, as the C library does with a negative
        // offset; every caller passes 0.
        target = static_cast<int64_t>(m_stream->GetSize()) + offset;
        break;
    default:
        return 0;
    }
    // Guards the cast below; SeekAbsolute then compares with the size. With 100 bytes, origin 2
    // and offset -10 lead to 90.
    if (target < 0 || target > INT32_MAX)
        return 0;
    return SeekAbsolute(static_cast<int32_t>(target));
}

std::shared_ptr<IAudioFile> CAudio2FileSystem::Open(const std::string& name) {
    if (!m_fileSystem)
        return nullptr;
    auto file = std::make_shared<CAudio2File>(*m_fileSystem, name);
    // The constructor cannot report a failed open, so it is tested here.
    if (!file->IsOpen())
        return nullptr;
    return file;
}

// ---- cAudioFile ----

bool cAudioFile::Open(const std::string& name) {
    // Lets an object be reused; if the new open fails, it is left closed.
    Close();
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return false;
    // Stays -1 when the seek to the end fails, so the test below catches that case too.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // Positions are 32-bit signed on every audio file: a larger file (or one
    // whose size cannot be taken) is not opened.
    if (size < 0 || size > INT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
        // m_file is not set yet, so Close would not release this handle.
        std::fclose(file);
        return false;
    }
    m_file = file;
    m_size = static_cast<uint32_t>(size);
    m_name = name;
    return true;
}

void cAudioFile::Close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_name.clear();
    m_size = 0;
}

int32_t cAudioFile::Tell() {
    if (!m_file)
        return 0;
    const long position = std::ftell(m_file);
    return position < 0 || position > INT32_MAX ? 0 : static_cast<int32_t>(position);
}

int32_t cAudioFile::Read(void* buffer, uint32_t count) {
    if (!m_file || count == 0)
        return 0;
    // The cap keeps the count read within the signed return type; a larger request gets a short
    // read.
    const size_t got = std::fread(buffer, 1, count > INT32_MAX ? INT32_MAX : count, m_file);
    return static_cast<int32_t>(got);
}

bool cAudioFile::Skip(uint32_t count) {
    if (!m_file)
        return false;
    const int64_t target = static_cast<int64_t>(Tell()) + count;
    if (target > static_cast<int64_t>(m_size))
        return false;
    // The cast loses nothing: the target is at most m_size, which Open limited to INT32_MAX.
    SeekAbsolute(static_cast<int32_t>(target));
    return true;
}

// The origin goes to fseek unchanged, and the target is not compared with m_size as Skip does.
int32_t cAudioFile::Seek(int32_t offset, int32_t origin) {
    if (!m_file)
        return -1;
    return std::fseek(m_file, offset, origin);
}

int32_t cAudioFile::SeekAbsolute(int32_t position) {
    if (!m_file)
        return -1;
    return std::fseek(m_file, position, SEEK_SET);
}

std::shared_ptr<IAudioFile> cAudioFileSystem::Open(const std::string& name) {
    auto file = std::make_shared<cAudioFile>();
    if (!file->Open(name))
        return nullptr;
    return file;
}

} // namespace Orvex
