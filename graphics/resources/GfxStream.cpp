/*
 * Serves named files to the graphics layer, through an engine stream or from a memory block.
 * FileExists and Open look up the engine file system through a process-wide weak reference, so
 * they reach it only while some owner keeps the graphics file system alive. Once a stream has a
 * block, reads, seeks and size queries use it and no longer consult the engine stream. The mutex
 * guards the weak reference, not a stream's position.
 */
#include "graphics/resources/GfxStream.h"

#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"

#include <cstring>
#include <mutex>

namespace Orvex {

namespace GfxStreamLocal {
namespace {

std::mutex g_instanceLock;
// Weak, so publishing does not extend the object's life; whoever holds the pointer returned by
// Create decides that.
std::weak_ptr<CGfxFileSystem> g_instance;

std::shared_ptr<IFileSystem> EngineFileSystem() {
    std::shared_ptr<CGfxFileSystem> instance = CGfxFileSystem::GetInstance();
    if (!instance || !instance->GetRoot())
        return nullptr;
    return instance->GetRoot()->GetFileSystem();
}

} // namespace
} // namespace GfxStreamLocal

using namespace GfxStreamLocal;

std::shared_ptr<CGfxFileSystem> CGfxFileSystem::Create(ILorq* root) {
    auto instance = std::make_shared<CGfxFileSystem>(root);
    std::lock_guard<std::mutex> lock(g_instanceLock);
    g_instance = instance;
    return instance;
}

std::shared_ptr<CGfxFileSystem> CGfxFileSystem::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    return g_instance.lock();
}

// Takes a lock that is not recursive, so the last owning pointer must not be released while
// g_instanceLock is held.
CGfxFileSystem::~CGfxFileSystem() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    // The published reference has already expired for this object; only
    // drop it when no newer instance took its place.
    if (g_instance.expired())
        g_instance.reset();
}

bool CGfxFileSystem::FileExists(const std::string& name) {
    std::shared_ptr<IFileSystem> fileSystem = EngineFileSystem();
    if (!fileSystem)
        return true;
    return fileSystem->FileExists(name);
}

std::shared_ptr<CGfxStream> CGfxStream::Open(const std::string& name, bool copyToMemory) {
    auto stream = std::make_shared<CGfxStream>();
    if (std::shared_ptr<IFileSystem> fileSystem = EngineFileSystem())
        stream->m_engineStream = fileSystem->OpenRead(name, false);
    if (copyToMemory && stream->m_engineStream) {
        const uint32_t size = stream->m_engineStream->GetSize();
        // An empty file gets no block, and a failed allocation gives null instead of throwing. In
        // both cases the stream stays on the engine reader and GetData returns null.
        if (size != 0) {
            auto* block = new (std::nothrow) uint8_t[size];
            if (block) {
                const int32_t got = stream->m_engineStream->Read(block, size);
                stream->m_ownsCopy = true;
                stream->m_data = block;
                // Only what was really delivered is readable.
                stream->m_size = got > 0 ? static_cast<uint32_t>(got) : 0;
            }
        }
    }
    if (!stream->IsValid())
        return nullptr;
    return stream;
}

std::shared_ptr<IGfxStream> OpenGfxStream(const std::string& name, bool copyToMemory) {
    return CGfxStream::Open(name, copyToMemory);
}

CGfxStream::CGfxStream(const uint8_t* data, uint32_t size) : m_data(data), m_size(data ? size : 0) {}

CGfxStream::~CGfxStream() {
    if (m_ownsCopy)
        delete[] m_data;
}

uint32_t CGfxStream::Read(void* buffer, uint32_t count) {
    if (m_data) {
        // The position cannot pass m_size, because Seek refuses larger values and this clamp
        // limits the advance, so the subtraction cannot wrap. With size 100 and position 90, a
        // request for 20 delivers 10.
        if (count > m_size - m_position)
            count = m_size - m_position;
        if (count)
            std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        return count;
    }
    if (!m_engineStream)
        return 0;
    const int32_t got = m_engineStream->Read(buffer, count);
    return got > 0 ? static_cast<uint32_t>(got) : 0;
}

bool CGfxStream::Seek(uint32_t position) {
    if (m_data) {
        if (position > m_size)
            return false;
        m_position = position;
        return true;
    }
    // Engine positions are signed 32-bit, so a larger offset is refused before the cast could make
    // it negative.
    if (!m_engineStream || position > 0x7FFFFFFFu)
        return false;
    m_engineStream->Seek(static_cast<int32_t>(position));
    return m_engineStream->Tell() == static_cast<int32_t>(position);
}

uint32_t CGfxStream::GetPosition() {
    if (m_data)
        return m_position;
    if (!m_engineStream)
        return 0;
    const int32_t position = m_engineStream->Tell();
    return position > 0 ? static_cast<uint32_t>(position) : 0;
}

uint32_t CGfxStream::GetSize() {
    if (m_data)
        return m_size;
    return m_engineStream ? m_engineStream->GetSize() : 0;
}

uint32_t CGfxStream::GetRemaining() {
    const uint32_t size = GetSize();
    const uint32_t position = GetPosition();
    // An engine position at or past the end gives 0 instead of a wrapped unsigned difference.
    return position < size ? size - position : 0;
}

} // namespace Orvex
