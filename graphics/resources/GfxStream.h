// The graphics layer's access to files: CGfxFileSystem answers whether a
// file exists, CGfxStream reads a file straight from an engine stream or
// from a copy of the whole file in memory. Both reach the engine file system
// through the engine root given to the graphics file system, so they work
// only while a graphics file system exists.
#pragma once

#include "graphics/resources/IGfxStream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class ILorq;
class IStreamReader;

class CGfxFileSystem {
public:
    // A new graphics file system over the engine root, published as the
    // process-wide instance until it is destroyed.
    static std::shared_ptr<CGfxFileSystem> Create(ILorq* root);
    static std::shared_ptr<CGfxFileSystem> GetInstance();

    explicit CGfxFileSystem(ILorq* root) : m_root(root) {}
    virtual ~CGfxFileSystem();
    CGfxFileSystem(const CGfxFileSystem&) = delete;
    CGfxFileSystem& operator=(const CGfxFileSystem&) = delete;

    // True when the engine file system maps the name, and when no engine
    // file system can be reached.
    static bool FileExists(const std::string& name);

    ILorq* GetRoot() const { return m_root; }

private:
    ILorq* m_root = nullptr;
};

class CGfxStream : public IGfxStream {
public:
    // A stream of the named file; with copy the whole file is read into
    // memory. Empty when the file cannot be opened.
    static std::shared_ptr<CGfxStream> Open(const std::string& name, bool copyToMemory);

    // A stream over a block the caller owns (not freed here).
    CGfxStream(const uint8_t* data, uint32_t size);
    CGfxStream() = default;
    ~CGfxStream() override;
    CGfxStream(const CGfxStream&) = delete;
    CGfxStream& operator=(const CGfxStream&) = delete;

    bool IsValid() const override { return m_data != nullptr || m_engineStream != nullptr; }
    uint32_t Read(void* buffer, uint32_t count) override;
    bool Seek(uint32_t position) override;
    uint32_t GetPosition() override;
    uint32_t GetSize() override;
    const uint8_t* GetData() const override { return m_data; }
    uint32_t GetRemaining() override;

private:
    std::shared_ptr<IStreamReader> m_engineStream;
    bool m_ownsCopy = false;
    const uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
};

} // namespace Orvex
