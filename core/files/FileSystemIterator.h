// Listing one disk folder for the virtual file system, and finding the disk
// spelling of a name whose letters A-Z may differ in case from the disk.
//
// Folders are disk names as the file layer understands them (FileHandle):
// full paths as they are, "program_data:" names in the user's
// application-data folder, anything else in the program's folder. Listings
// come sorted by name (A-Z folded first, then bytes), so every walk over
// the same folders sees the same order on every system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Orvex {

struct SFileEntry {
    std::string name;      // the bare name
    bool isFolder = false; // a real folder; symbolic links never count as one
    bool isLink = false;   // a file entry reached through a symbolic link
    uint32_t size = 0;     // 0 for folders; files of 4 GiB and more read as the largest size
};

class CFileSystemIterator {
public:
    // With wildcard the folder's entries are listed ("." and ".." among
    // them); without it the one entry of the path itself.
    CFileSystemIterator(const std::string& folder, bool wildcard);

    // The next entry; false at the end, and at once when the folder cannot
    // be listed.
    bool Next(SFileEntry& entry);

private:
    std::vector<SFileEntry> m_entries;
    size_t m_next = 0;
};

// Walks the folders of the work list and their sub-folders breadth first:
// every folder of the list is listed in turn, and each sub-folder found is
// appended as folder + "/" + name, so the sub-folders of all starting
// folders come after all starting folders. Sub-folders named "." or ".." or
// one of skipNames are not entered. visitFile is called for every file with
// the folder it was listed in. Folders that cannot be listed add nothing.
// Left out, with a log line: files and folders whose names are not bare
// file names (IsBareFileName: a "\" or ":" in them), and files that are
// symbolic links whose target lies outside the starting folder they were
// found under.
void WalkFolders(std::vector<std::string> workList, const std::vector<std::string>& skipNames,
                 const std::function<void(const std::string& folder, const SFileEntry& file)>& visitFile);

// The disk name with each folder and file name that does not exist as
// spelled replaced by the entry of its folder that equals it ignoring the
// case of A-Z (the first such entry in byte order when there are several).
// The name comes back as given (prefix and separators kept) when it exists
// as spelled; from the first part that has no match on, it is left as given.
std::string MatchDiskNameCase(const std::string& name);

} // namespace Orvex
