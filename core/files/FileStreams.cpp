/*
 * Serves reads and writes on single disk files by passing each call to a FileHandle opened in
 * buffered mode. The constructors only store the path in its backslash form, so Open has to
 * succeed before any data can move. The reader keeps the size it found on opening, while the
 * writer can also patch bytes it wrote earlier.
 */
#include "core/files/FileStreams.h"

#include "core/files/OsLayer.h"

namespace Orvex {

// ---------------------------------------------------------------------------
// CStreamReader
// ---------------------------------------------------------------------------

CStreamReader::CStreamReader(const std::string& path) : m_name(path) { ToBackslashes(m_name); }

bool CStreamReader::Open() {
    if (!m_file.Open(m_name, FILE_MODE_READ, FILE_KIND_BUFFERED))
        return false;
    int32_t size = m_file.GetSize();
    // A negative size is stored as 0, because the bare cast would turn -1 into 4294967295.
    m_size = size < 0 ? 0 : static_cast<uint32_t>(size);
    return true;
}

int32_t CStreamReader::Read(void* buffer, uint32_t count) { return m_file.Read(buffer, count); }

bool CStreamReader::Skip(int32_t offset) { return m_file.Seek(offset, SEEK_ORIGIN_CURRENT); }

bool CStreamReader::Seek(int32_t position) { return m_file.Seek(position, SEEK_ORIGIN_START); }

int32_t CStreamReader::Tell() { return m_file.Tell(); }

bool CStreamReader::IsEOF() { return m_file.IsEOF(); }

// ---------------------------------------------------------------------------
// CStreamWriter
// ---------------------------------------------------------------------------

CStreamWriter::CStreamWriter(const std::string& path) : m_name(path) { ToBackslashes(m_name); }

bool CStreamWriter::Open(int32_t mode) {
    if (mode != FILE_MODE_WRITE && mode != FILE_MODE_WRITE_READ)
        return false;
    return m_file.Open(m_name, mode, FILE_KIND_BUFFERED);
}

int32_t CStreamWriter::Write(const void* buffer, uint32_t count) { return m_file.Write(buffer, count); }

int32_t CStreamWriter::Tell() { return m_file.Tell(); }

int32_t CStreamWriter::WriteAt(const void* buffer, uint32_t count, int32_t position) {
    if (!m_file.IsOpen())
        return -1;
    // The position is noted before the jump and restored after the write, so sequential writing
    // goes on undisturbed: after 100 bytes, patching 4 bytes at 0 leaves the next Write at 100.
    int32_t back = m_file.Tell();
    if (back < 0 || !m_file.Seek(position, SEEK_ORIGIN_START))
        return 0;
    int32_t written = m_file.Write(buffer, count);
    m_file.Seek(back, SEEK_ORIGIN_START);
    return written;
}

} // namespace Orvex
