// Files that widgets write beside the files they come from (hit maps, the
// binary lip-sync forms), through the engine's file system.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class IFileSystem;
class IStreamWriter;

namespace WidgetFiles {

// The folder part of a path: up to and including its last "/" or "\";
// empty when it has none.
std::string FolderOf(const std::string& path);
// Where the file of a name lies on disk: its mapped path, or, for a name
// the file system does not map (it reads such a name as a disk path), the
// name itself.
std::string PhysicalPathOf(IFileSystem& files, const std::string& name);
// A writer that creates or replaces the file named by the name's bare file
// name in the disk folder (mapped names are bare names, so a name with
// folders does not nest them again); a file mapped under that bare name is
// replaced where it lies. Inside the mounted folders the file system maps
// the new file. Empty when the folder is empty or the file cannot be made.
std::shared_ptr<IStreamWriter> OpenWriterIn(IFileSystem& files, const std::string& name, const std::string& folder);

} // namespace WidgetFiles
} // namespace Orvex
