// The lowest file layer: one disk file opened by logical name, with byte
// access. FileHandle is the value object every disk user goes through; the
// two FileInterface kinds sit on buffered C streams and on plain descriptors.
//
// Open modes:            buffered                  unbuffered
//   0 FILE_MODE_READ       "rb"                      read-only
//   1 FILE_MODE_WRITE      "wb" (created/emptied)    write-only; file must exist, kept
//   2 FILE_MODE_WRITE_READ "wb+" (created/emptied)   write-only appending; file must exist
// Kinds: 0 and 1 buffered, 2 unbuffered.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Orvex {

enum EFileMode : int32_t {
    FILE_MODE_READ = 0,
    FILE_MODE_WRITE = 1,
    FILE_MODE_WRITE_READ = 2,
};

enum EFileKind : int32_t {
    FILE_KIND_BUFFERED = 0,
    FILE_KIND_BUFFERED_TOO = 1,
    FILE_KIND_UNBUFFERED = 2,
};

// Seek origins.
enum ESeekOrigin : int32_t {
    SEEK_ORIGIN_START = 0,
    SEEK_ORIGIN_CURRENT = 1,
    SEEK_ORIGIN_END = 2,
};

class FileInterface {
public:
    // Closes the file; later calls do nothing.
    virtual void Close() = 0;
    virtual int32_t GetSize() = 0;
    virtual bool IsEOF() = 0;
    virtual bool Seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t Tell() = 0;
    // The next byte, or -1 at the end or on failure.
    virtual int32_t GetChar() = 0;
    // The byte written, or -1 on failure.
    virtual int32_t PutChar(int32_t byte) = 0;
    virtual int32_t Read(void* buffer, uint32_t count) = 0;
    virtual int32_t Write(const void* buffer, uint32_t count) = 0;

protected:
    // File objects are owned only through shared pointers made with their
    // concrete type (CreateBufferedFile, CreateUnbufferedFile).
    ~FileInterface() = default;
};

class FileBufferedStdC final : public FileInterface {
public:
    FileBufferedStdC() = default;
    virtual ~FileBufferedStdC();
    FileBufferedStdC(const FileBufferedStdC&) = delete;
    FileBufferedStdC& operator=(const FileBufferedStdC&) = delete;

    bool Open(const std::string& fullPath, int32_t mode);
    void Close() override;
    int32_t GetSize() override;
    bool IsEOF() override;
    bool Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t GetChar() override;
    int32_t PutChar(int32_t byte) override;
    int32_t Read(void* buffer, uint32_t count) override;
    int32_t Write(const void* buffer, uint32_t count) override;

private:
    std::FILE* m_stream = nullptr;
    bool m_readOnly = false;
};

class FileUnbufferedStdC final : public FileInterface {
public:
    FileUnbufferedStdC() = default;
    virtual ~FileUnbufferedStdC();
    FileUnbufferedStdC(const FileUnbufferedStdC&) = delete;
    FileUnbufferedStdC& operator=(const FileUnbufferedStdC&) = delete;

    bool Open(const std::string& fullPath, int32_t mode);
    void Close() override;
    int32_t GetSize() override;
    bool IsEOF() override;
    bool Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override;
    int32_t GetChar() override;
    int32_t PutChar(int32_t byte) override;
    int32_t Read(void* buffer, uint32_t count) override;
    int32_t Write(const void* buffer, uint32_t count) override;

private:
    int32_t m_fd = -1;
};

// Open files of the given kind at a full (UTF-8) path; empty when opening
// failed.
std::shared_ptr<FileInterface> CreateBufferedFile(const std::string& fullPath, int32_t mode);
std::shared_ptr<FileInterface> CreateUnbufferedFile(const std::string& fullPath, int32_t mode);

class FileHandle {
public:
    FileHandle() = default;
    // Stores mode and kind, then opens.
    FileHandle(const std::string& name, int32_t mode, int32_t kind);

    // Opens the logical disk name (see ResolveName). On failure the handle
    // keeps whatever it held; on success the new file replaces it.
    bool Open(const std::string& name, int32_t mode, int32_t kind);
    // True while a file object is held, also after Close.
    bool IsOpen() const { return m_file != nullptr; }
    // Closes the held file but keeps the reference.
    void Close();

    int32_t GetSize();                                 // 0 without a file
    bool IsEOF();                                      // false without a file
    bool Seek(int32_t offset, int32_t origin);         // false without a file
    int32_t Tell();                                    // 0 without a file
    int32_t Read(void* buffer, uint32_t count);        // 0 without a file
    int32_t Write(const void* buffer, uint32_t count); // -1 without a file

    int32_t GetMode() const { return m_mode; }
    int32_t GetKind() const { return m_kind; }

    // The full UTF-8 path of a logical disk name: "program_data:" names in
    // the user's application-data folder, full paths as they are, anything
    // else in the program's folder. Empty when that folder is unknown.
    static std::string ResolveName(const std::string& name);

private:
    std::shared_ptr<FileInterface> m_file;
    int32_t m_mode = FILE_MODE_READ;
    int32_t m_kind = FILE_KIND_BUFFERED;
};

} // namespace Orvex
