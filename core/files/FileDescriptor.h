// Where one logical file name lives, and the file map of the virtual file
// system: logical names (bare file names with their extension) ordered and
// found ignoring the case of A-Z only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orvex {

class CPackageLoader;

struct SFileDescriptor {
    // A loose file: its disk path (folder, "/", name) as found. A package
    // entry: the entry's name.
    std::string path;
    uint32_t size = 0;
    // The package holding the entry; empty for a loose file. The descriptor
    // keeps its package (and the open package file) alive, so unmounting or
    // rebuilding the map never leaves an entry or its streams dangling.
    std::shared_ptr<CPackageLoader> package;
    // Absolute position of the entry's data in the package file; 0 for a
    // loose file.
    uint32_t offset = 0;
};

// Orders names with CompareNoCase (A-Z folded, other bytes as they are).
struct SFileNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using FileMap = std::map<std::string, std::shared_ptr<SFileDescriptor>, SFileNameLess>;

} // namespace Orvex
