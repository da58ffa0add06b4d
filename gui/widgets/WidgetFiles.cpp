/*
 * Resolves where a file written beside its source belongs and opens the writer there.
 */
#include "gui/widgets/WidgetFiles.h"

#include "core/files/IFileSystem.h"
#include "core/files/PathNames.h"
#include "core/files/Streams.h"

namespace Orvex::WidgetFiles {

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    // The separator stays: "a/b.png" gives "a/", and "b.png" gives an empty string.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string PhysicalPathOf(IFileSystem& files, const std::string& name) {
    std::string path = files.GetFilePath(name);
    return path.empty() ? name : path;
}

std::shared_ptr<IStreamWriter> OpenWriterIn(IFileSystem& files, const std::string& name, const std::string& folder) {
    const std::string bare = BareFileName(name);
    if (folder.empty() || bare.empty())
        return nullptr;
    // Only a folder outside the mounted ones needs the two extra write flags.
    const uint32_t flags = files.IsInMountedFolder(folder) ? 0u : uint32_t(WRITE_OUTSIDE | WRITE_ALLOW_MAPPED);
    return files.OpenWrite(bare, folder, flags);
}

} // namespace Orvex::WidgetFiles
