// What the developer reports (texture and resource information) ask of the
// file system, as one small interface; MakeResourceFileAccess adapts the
// engine's file system. Writes go outside the mounted folders.
#pragma once

#include "core/files/IFileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IStreamReader;
class IStreamWriter;

class IResourceFileAccess {
public:
    virtual ~IResourceFileAccess() = default;
    // Rebuilds the map of logical names (no duplicates report).
    virtual void Refresh() = 0;
    // Mapped names (A-Z lower-cased) with one of the extensions, and sizes.
    virtual void ListFilesByExtension(const std::vector<std::string>& extensions, std::vector<SListedFile>& result) = 0;
    // The pack folder that holds the name.
    virtual std::string GetFileRoot(const std::string& name) = 0;
    virtual bool FileExists(const std::string& name) = 0;
    virtual std::string GetFilePath(const std::string& name) = 0;
    virtual std::shared_ptr<IStreamReader> OpenRead(const std::string& name) = 0;
    // A new file folder + name outside the mounted folders; empty on failure.
    virtual std::shared_ptr<IStreamWriter> OpenWrite(const std::string& name, const std::string& folder) = 0;
};

std::shared_ptr<IResourceFileAccess> MakeResourceFileAccess(const std::shared_ptr<IFileSystem>& fileSystem);

// Helpers of the reports.
namespace ResourceReport {
// Writes the text; false when not all of it was written.
bool WriteText(IStreamWriter& stream, const std::string& text);
// The rest of the stream; false when it cannot be read.
bool ReadAll(IStreamReader& stream, std::string& out);
// The text with & < > " ' written as entities, for HTML.
std::string EscapeHtml(const std::string& text);
// A-Z lower-cased.
std::string LowerAscii(std::string text);
// The texture names of "usedtextures.dump" (the "name" attribute of each
// child of its root), lower-cased. False when there is no such file; true
// with no names when it is there but cannot be read.
bool ReadUsedTexturesDump(IResourceFileAccess& files, std::vector<std::string>& names);
} // namespace ResourceReport

} // namespace Orvex
