// Byte streams over one disk file, through a FileHandle. The stream's name
// is the path as given with every "/" turned into "\".
#pragma once

#include "core/files/FileInterface.h"
#include "core/files/Streams.h"

#include <string>

namespace Orvex {

class CStreamReader final : public CStreamReaderBase {
public:
    explicit CStreamReader(const std::string& path);

    // Opens the file for reading (buffered) and takes its size once.
    bool Open();

    int32_t Read(void* buffer, uint32_t count) override;
    bool Skip(int32_t offset) override;
    bool Seek(int32_t position) override;
    int32_t Tell() override;
    bool IsEOF() override;
    uint32_t GetSize() override { return m_size; }
    const std::string& GetName() override { return m_name; }

private:
    std::string m_name;
    FileHandle m_file;
    uint32_t m_size = 0;
};

class CStreamWriter final : public CStreamWriterBase {
public:
    explicit CStreamWriter(const std::string& path);

    // Opens the file for writing, buffered: FILE_MODE_WRITE ("wb") or
    // FILE_MODE_WRITE_READ ("wb+"); both create or empty it. Any other mode
    // is refused. Without an open file every write returns -1.
    bool Open(int32_t mode = FILE_MODE_WRITE);
    FileHandle& GetFile() { return m_file; }
    const std::string& GetName() const { return m_name; }

    int32_t Write(const void* buffer, uint32_t count) override;
    int32_t Tell() override;
    // Writing past the end extends the file. 0 when the position cannot be
    // reached (nothing is written then).
    int32_t WriteAt(const void* buffer, uint32_t count, int32_t position) override;

private:
    std::string m_name;
    FileHandle m_file;
};

} // namespace Orvex
