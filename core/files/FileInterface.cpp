/*
 * Resolves a logical file name to a full path and gives byte access to that disk file through
 * either C streams or plain descriptors. FileHandle::Open checks mode and kind, resolves the name
 * and has a creation function build and open the file object; only a successful open replaces the
 * object already held. The other FileHandle calls forward to that object, or return a fixed value
 * when there is none. Sizes and positions are clamped to int32_t on the way out, so a 3 GiB file
 * reports 2147483647.
 */
#include "core/files/FileInterface.h"

#include "core/files/OsLayer.h"
#include "shim/win32/FileApi.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>

namespace Orvex {

namespace FileInterfaceCpp {
namespace {

int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The -1 for an unknown origin is what FileBufferedStdC::Seek tests for before it calls fseek.
int SeekWhence(int32_t origin) {
    switch (origin) {
    case SEEK_ORIGIN_START:
        return SEEK_SET;
    case SEEK_ORIGIN_CURRENT:
        return SEEK_CUR;
    case SEEK_ORIGIN_END:
        return SEEK_END;
    default:
        return -1;
    }
}

// Read and Write return the byte count as int32_t, so a larger request is cut first: 0x80000000
// becomes 0x7FFFFFFF, and a full transfer cannot come back as a negative number. A caller asking
// for more gets a short count.
uint32_t ClampCount(uint32_t count) {
    return count > static_cast<uint32_t>(INT32_MAX) ? static_cast<uint32_t>(INT32_MAX) : count;
}

} // namespace
} // namespace FileInterfaceCpp

// ---------------------------------------------------------------------------
// Buffered C streams
// ---------------------------------------------------------------------------

FileBufferedStdC::~FileBufferedStdC() { Close(); }

bool FileBufferedStdC::Open(const std::string& fullPath, int32_t mode) {
    const char* modeText = nullptr;
    switch (mode) {
    case FILE_MODE_READ:
        modeText = "rb";
        break;
    case FILE_MODE_WRITE:
        modeText = "wb";
        break;
    case FILE_MODE_WRITE_READ:
        modeText = "wb+";
        break;
    default:
        return false;
    }
    // The mode is checked before this point, so an unknown mode leaves the current stream open.
    // From here on the old stream is gone, even if the new one fails to open.
    Close();
    m_stream = Shim::OpenFileStream(NarrowToWide(fullPath), modeText);
    m_readOnly = mode == FILE_MODE_READ;
    return m_stream != nullptr;
}

void FileBufferedStdC::Close() {
    if (m_stream)
        std::fclose(m_stream);
    // Clearing the pointer lets Close run again, as the destructor does, without closing the
    // stream twice.
    m_stream = nullptr;
}

int32_t FileBufferedStdC::GetSize() {
    if (!m_stream)
        return 0;
    // A stream only read from holds no bytes the file lacks: a regular
    // file's size is taken from the system, and the stream's buffer and
    // position stay as they are (a seek to the end and back would drop the
    // buffer, and make the C library allocate one at once).
    if (m_readOnly) {
        struct stat info;
        if (fstat(fileno(m_stream), &info) == 0 && S_ISREG(info.st_mode))
            return FileInterfaceCpp::ClampToInt32(static_cast<int64_t>(info.st_size));
    }
    // Written streams come here because their buffer may hold bytes the file lacks; the seek to
    // the end writes those out first, so they are counted. Files that are not regular, or whose
    // fstat fails, also take this path.
    long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(m_stream);
    // The position is put back before the end value is judged, so a failed ftell does not leave
    // the stream at its end.
    std::fseek(m_stream, position, SEEK_SET);
    return end < 0 ? 0 : FileInterfaceCpp::ClampToInt32(end);
}

// The end flag is set by a read that runs into the end, not by standing there: after reading
// exactly 4 bytes of a 4-byte file this is still false, and it turns true with the next read. A
// successful Seek clears it.
bool FileBufferedStdC::IsEOF() { return m_stream && std::feof(m_stream) != 0; }

bool FileBufferedStdC::Seek(int32_t offset, int32_t origin) {
    int whence = FileInterfaceCpp::SeekWhence(origin);
    return m_stream && whence >= 0 && std::fseek(m_stream, offset, whence) == 0;
}

int32_t FileBufferedStdC::Tell() {
    if (!m_stream)
        return -1;
    return FileInterfaceCpp::ClampToInt32(std::ftell(m_stream));
}

int32_t FileBufferedStdC::GetChar() {
    if (!m_stream)
        return -1;
    int c = std::fgetc(m_stream);
    return c == EOF ? -1 : c;
}

int32_t FileBufferedStdC::PutChar(int32_t byte) {
    if (!m_stream)
        return -1;
    // fputc converts the value to unsigned char and returns what it wrote, so 0x141 writes and
    // returns 0x41.
    int c = std::fputc(byte, m_stream);
    return c == EOF ? -1 : c;
}

int32_t FileBufferedStdC::Read(void* buffer, uint32_t count) {
    if (!m_stream || !buffer)
        return 0;
    // With an element size of 1 the result of fread is a byte count. A short count can mean the
    // end or an error; the two are not told apart here.
    return static_cast<int32_t>(std::fread(buffer, 1, FileInterfaceCpp::ClampCount(count), m_stream));
}

int32_t FileBufferedStdC::Write(const void* buffer, uint32_t count) {
    if (!m_stream || (!buffer && count != 0))
        return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, FileInterfaceCpp::ClampCount(count), m_stream));
}

// ---------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------

FileUnbufferedStdC::~FileUnbufferedStdC() { Close(); }

bool FileUnbufferedStdC::Open(const std::string& fullPath, int32_t mode) {
    Shim::DescriptorMode descriptorMode;
    switch (mode) {
    case FILE_MODE_READ:
        descriptorMode = Shim::DescriptorMode::Read;
        break;
    case FILE_MODE_WRITE:
        descriptorMode = Shim::DescriptorMode::Write;
        break;
    case FILE_MODE_WRITE_READ:
        descriptorMode = Shim::DescriptorMode::WriteAppend;
        break;
    default:
        return false;
    }
    Close();
    m_fd = Shim::OpenDescriptor(NarrowToWide(fullPath), descriptorMode);
    return m_fd != -1;
}

void FileUnbufferedStdC::Close() {
    if (m_fd != -1)
        Shim::CloseDescriptor(m_fd);
    m_fd = -1;
}

int32_t FileUnbufferedStdC::GetSize() {
    // The size is found by moving the descriptor itself to its end, so the current position is
    // taken first and set again afterwards. No other thread may use the same object in between.
    int64_t current = Shim::SeekDescriptor(m_fd, 0, SEEK_ORIGIN_CURRENT);
    if (current < 0)
        return 0;
    int64_t end = Shim::SeekDescriptor(m_fd, 0, SEEK_ORIGIN_END);
    if (end <= 0)
        return 0;
    Shim::SeekDescriptor(m_fd, current, SEEK_ORIGIN_START);
    return FileInterfaceCpp::ClampToInt32(end);
}

bool FileUnbufferedStdC::IsEOF() { return Shim::DescriptorAtEnd(m_fd) == 1; }

bool FileUnbufferedStdC::Seek(int32_t offset, int32_t origin) {
    return Shim::SeekDescriptor(m_fd, offset, origin) != -1;
}

int32_t FileUnbufferedStdC::Tell() {
    return FileInterfaceCpp::ClampToInt32(Shim::SeekDescriptor(m_fd, 0, SEEK_ORIGIN_CURRENT));
}

int32_t FileUnbufferedStdC::GetChar() {
    unsigned char byte = 0;
    // The byte is unsigned, so 0xFF comes back as 255 and stays distinct from the -1 for failure.
    return Shim::ReadDescriptor(m_fd, &byte, 1) == 1 ? byte : -1;
}

int32_t FileUnbufferedStdC::PutChar(int32_t byte) {
    unsigned char low = static_cast<unsigned char>(byte & 0xFF);
    return Shim::WriteDescriptor(m_fd, &low, 1) == 1 ? byte : -1;
}

int32_t FileUnbufferedStdC::Read(void* buffer, uint32_t count) { return Shim::ReadDescriptor(m_fd, buffer, count); }

int32_t FileUnbufferedStdC::Write(const void* buffer, uint32_t count) {
    return Shim::WriteDescriptor(m_fd, buffer, count);
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

std::shared_ptr<FileInterface> CreateBufferedFile(const std::string& fullPath, int32_t mode) {
    // The shared pointer is made with the concrete type because FileInterface has a protected,
    // non-virtual destructor; releasing the last reference then runs the concrete destructor,
    // which closes the file.
    auto file = std::make_shared<FileBufferedStdC>();
    if (!file->Open(fullPath, mode))
        return {};
    return file;
}

std::shared_ptr<FileInterface> CreateUnbufferedFile(const std::string& fullPath, int32_t mode) {
    auto file = std::make_shared<FileUnbufferedStdC>();
    if (!file->Open(fullPath, mode))
        return {};
    return file;
}

// ---------------------------------------------------------------------------
// FileHandle
// ---------------------------------------------------------------------------

FileHandle::FileHandle(const std::string& name, int32_t mode, int32_t kind) : m_mode(mode), m_kind(kind) {
    // The result of Open is dropped, so callers must ask IsOpen. After a failure GetMode and
    // GetKind still return the values passed in.
    Open(name, mode, kind);
}

std::string FileHandle::ResolveName(const std::string& name) {
    const size_t prefixLength = std::char_traits<char>::length(kProgramDataPrefix);
    // The prefix matches only at the very start and with exact case; a name shorter than the
    // prefix never matches.
    if (name.compare(0, prefixLength, kProgramDataPrefix) == 0) {
        std::u16string folder = GetAppDataFolder();
        if (folder.empty())
            return {}; // no user folder: nowhere to read or write
        // The rest of the name follows the folder text directly; no separator is added here.
        return WideToNarrow(ResolvePath(WideToNarrow(folder) + name.substr(prefixLength)));
    }
    return WideToNarrow(ResolvePath(name));
}

bool FileHandle::Open(const std::string& name, int32_t mode, int32_t kind) {
    if (mode < FILE_MODE_READ || mode > FILE_MODE_WRITE_READ)
        return false;
    if (kind < FILE_KIND_BUFFERED || kind > FILE_KIND_UNBUFFERED)
        return false;
    std::string fullPath = ResolveName(name);
    if (fullPath.empty())
        return false;
    std::shared_ptr<FileInterface> file =
        kind == FILE_KIND_UNBUFFERED ? CreateUnbufferedFile(fullPath, mode) : CreateBufferedFile(fullPath, mode);
    if (!file)
        return false;
    // The previous object loses this handle's reference only now, and closes if no other handle
    // shares it.
    m_file = std::move(file);
    m_mode = mode;
    m_kind = kind;
    return true;
}

// Copies of a handle share one file object, so closing through one closes it for all. Later calls
// still reach the closed object: a buffered one then answers Tell with -1 and Write with 0, where
// a handle without a file gives 0 and -1.
void FileHandle::Close() {
    if (m_file)
        m_file->Close();
}

int32_t FileHandle::GetSize() { return m_file ? m_file->GetSize() : 0; }

bool FileHandle::IsEOF() { return m_file && m_file->IsEOF(); }

bool FileHandle::Seek(int32_t offset, int32_t origin) { return m_file && m_file->Seek(offset, origin); }

int32_t FileHandle::Tell() { return m_file ? m_file->Tell() : 0; }

int32_t FileHandle::Read(void* buffer, uint32_t count) { return m_file ? m_file->Read(buffer, count) : 0; }

int32_t FileHandle::Write(const void* buffer, uint32_t count) { return m_file ? m_file->Write(buffer, count) : -1; }

} // namespace Orvex
