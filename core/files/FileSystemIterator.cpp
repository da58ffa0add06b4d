/*
 * Lists folders in a fixed order, walks whole folder trees and finds the disk's spelling of a name
 * typed in another case. An iterator reads its folder completely when it is built, and Next only
 * hands out the stored entries. WalkFolders uses one iterator per folder and passes on files whose
 * names and links stay within the tree they were found in. Failures are not reported as errors: a
 * folder that cannot be read looks empty, and a name that cannot be matched comes back with the
 * unmatched part as it was.
 */
#include "core/files/FileSystemIterator.h"

#include "core/engine/TextRoutines.h"
#include "core/files/FileInterface.h"
#include "core/files/OsLayer.h"
#include "core/files/PathNames.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "shim/win32/FileApi.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Orvex {

namespace FileSystemIteratorCpp {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::filesystem::path SystemPath(const std::string& fullPath) {
    return std::filesystem::path(Shim::ToSystemPath(NarrowToWide(fullPath)));
}

// Asks about the entry itself without following a link, so a link that leads nowhere still counts
// as existing. An error gives an unknown status, which counts as not existing.
bool ExistsOnDisk(const std::string& fullPath) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(SystemPath(fullPath), error));
}

// Entries carry 32-bit sizes, so anything larger is held at the maximum: 5368709120 bytes become
// 4294967295 rather than wrapping round to 1073741824.
uint32_t ClampedSize(uintmax_t size) {
    return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(size);
}

// Fills a file entry's size; false when the entry is not a file to list (a
// symbolic link to a folder, or one that leads nowhere).
bool FillFileSize(const std::string& fullPath, SFileEntry& entry) {
    std::error_code error;
    // This status follows links, so a link to a folder shows up as a directory here and is turned
    // down.
    std::filesystem::file_status status = std::filesystem::status(SystemPath(fullPath), error);
    if (error || std::filesystem::is_directory(status))
        return false;
    uintmax_t size = std::filesystem::file_size(SystemPath(fullPath), error);
    // A file whose size cannot be read is still listed, with size 0.
    entry.size = error ? 0 : ClampedSize(size);
    return true;
}

bool IsSymbolicLink(const std::string& fullPath) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(SystemPath(fullPath), error));
}

// The disk folder a walk started from, with every link resolved; empty when
// it cannot be told.
std::filesystem::path CanonicalFolder(const std::string& folder) {
    const std::string full = FileHandle::ResolveName(folder);
    if (full.empty())
        return {};
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(SystemPath(full), error);
    return error ? std::filesystem::path() : canonical;
}

// Whether the target of a symbolic link lies inside the (canonical) folder.
bool LinkStaysInside(const std::string& linkName, const std::filesystem::path& folder) {
    // When the starting folder could not be resolved there is nothing to compare with, so the link
    // is treated as leading outside.
    if (folder.empty())
        return false;
    const std::string full = FileHandle::ResolveName(linkName);
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(SystemPath(full), error);
    if (error)
        return false;
    // The comparison works on the text of the paths alone, so both have to be canonical. For the
    // folder "/d/Game", the target "/d/Game/a/x" gives "a/x" and is inside, "/d/other/x" gives
    // "../other/x" and is outside, and the folder itself gives ".".
    const std::filesystem::path relative = target.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Names equal but for case are ordered by their bytes, so "A.txt" comes before "a.txt". Without
// this second step their order after sorting would be left open, and with it which of the two a
// mount keeps.
bool EntryLess(const SFileEntry& a, const SFileEntry& b) {
    int order = CompareNoCase(a.name.c_str(), b.name.c_str());
    return order != 0 ? order < 0 : a.name < b.name;
}

// The folder that names without a prefix are resolved against, and where
// the part of the name to match starts.
bool SplitDiskName(const std::string& name, std::string& base, size_t& start) {
    const size_t prefixLength = std::strlen(kProgramDataPrefix);
    if (name.compare(0, prefixLength, kProgramDataPrefix) == 0) {
        base = FileHandle::ResolveName(kProgramDataPrefix);
        start = prefixLength;
        return !base.empty();
    }
    if (name.size() > 1 && name[1] == ':')
        return false; // drive paths are not this system's
    if (IsSeparator(name[0])) {
        base.clear();
        start = 0;
        return true;
    }
    base = WideToNarrow(GetExecutableFolder());
    start = 0;
    return !base.empty();
}

} // namespace
} // namespace FileSystemIteratorCpp

// There is no result to check: if the name cannot be resolved or the folder cannot be listed, the
// entries stay empty and the first Next returns false.
CFileSystemIterator::CFileSystemIterator(const std::string& folder, bool wildcard) {
    using namespace FileSystemIteratorCpp;
    std::string full = FileHandle::ResolveName(folder);
    if (full.empty())
        return;
    if (!wildcard) {
        // The entry of the path itself.
        std::string trimmed = full;
        // With a trailing separator the text after the last slash would be an empty name, so
        // "a/b/" is cut to "a/b". A lone "/" is kept.
        while (trimmed.size() > 1 && IsSeparator(trimmed.back()))
            trimmed.pop_back();
        std::error_code error;
        // The link itself is examined here, so a link to a folder is not taken for a folder;
        // FillFileSize then rejects it and no entry results.
        std::filesystem::file_status status = std::filesystem::symlink_status(SystemPath(trimmed), error);
        if (!std::filesystem::exists(status))
            return;
        SFileEntry entry;
        size_t slash = trimmed.find_last_of("/\\");
        entry.name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
        entry.isFolder = std::filesystem::is_directory(status);
        if (entry.isFolder || FillFileSize(trimmed, entry))
            m_entries.push_back(std::move(entry));
        return;
    }
    std::vector<Shim::FolderEntry> listed;
    if (!Shim::ListFolder(NarrowToWide(full), listed))
        return;
    m_entries.reserve(listed.size());
    for (const Shim::FolderEntry& item : listed) {
        SFileEntry entry;
        entry.name = WideToNarrow(item.name);
        entry.isFolder = item.isFolder;
        if (!entry.isFolder) {
            if (!FillFileSize(full + "/" + entry.name, entry))
                continue;
            entry.isLink = IsSymbolicLink(full + "/" + entry.name);
        }
        m_entries.push_back(std::move(entry));
    }
    // The sort gives each machine the same order for the same names, which the last-file-wins rule
    // of the mount relies on.
    std::sort(m_entries.begin(), m_entries.end(), EntryLess);
}

bool CFileSystemIterator::Next(SFileEntry& entry) {
    if (m_next >= m_entries.size())
        return false;
    entry = m_entries[m_next++];
    return true;
}

void WalkFolders(std::vector<std::string> workList, const std::vector<std::string>& skipNames,
                 const std::function<void(const std::string& folder, const SFileEntry& file)>& visitFile) {
    using namespace FileSystemIteratorCpp;
    // Indices, not iterators: the list grows while it is walked. Each folder
    // remembers the starting folder it lies under, whose canonical path is
    // found only when a symbolic link there needs it.
    std::vector<size_t> startOf(workList.size());
    // The given folders are their own starting points; folders found later inherit the index of
    // the folder they were found in, so it always refers to one of the given ones.
    for (size_t i = 0; i < startOf.size(); ++i)
        startOf[i] = i;
    std::vector<std::filesystem::path> canonicalStarts(workList.size());
    std::vector<bool> startKnown(workList.size(), false);
    for (size_t i = 0; i < workList.size(); ++i) {
        // This has to be a copy: push_back below may move the list's storage, and a reference into
        // it would then dangle while the loop still uses the name.
        const std::string folder = workList[i];
        const size_t start = startOf[i];
        CFileSystemIterator iterator(folder, true);
        SFileEntry entry;
        while (iterator.Next(entry)) {
            // Following "." or ".." would send the walk round without end. The skip names apply to
            // folders only and have to match exactly, including case.
            if (entry.isFolder && (entry.name == "." || entry.name == ".." ||
                                   std::find(skipNames.begin(), skipNames.end(), entry.name) != skipNames.end()))
                continue;
            // A name holding "\" or ":" is a path on the systems the data is
            // made for, and the file layer reads "\" as a separator: such a
            // name would lead out of its folder.
            if (!IsBareFileName(entry.name)) {
                LogWarning("%s/%s is not a bare file name; left out", folder.c_str(), entry.name.c_str());
                continue;
            }
            if (entry.isFolder) {
                // Both lists grow together so that startOf[i] keeps belonging to workList[i].
                // Appending at the end is what makes the walk breadth first.
                workList.push_back(folder + "/" + entry.name);
                startOf.push_back(start);
            } else if (visitFile) {
                if (entry.isLink) {
                    if (!startKnown[start]) {
                        canonicalStarts[start] = CanonicalFolder(workList[start]);
                        // A failed resolution is remembered too, as an empty path, so every link
                        // under that starting folder is left out without trying again.
                        startKnown[start] = true;
                    }
                    if (!LinkStaysInside(folder + "/" + entry.name, canonicalStarts[start])) {
                        LogWarning("%s/%s is a symbolic link leading out of %s; left out", folder.c_str(),
                                   entry.name.c_str(), workList[start].c_str());
                        continue;
                    }
                }
                visitFile(folder, entry);
            }
        }
    }
}

// Corrects one path part at a time from left to right: with "Data/Game" on disk, "data/GAME" first
// becomes "Data/GAME" and then "Data/Game". The result keeps the form of the name given, relative
// or prefixed, because base is used only for looking at the disk. A name that already exists is
// returned as it is.
std::string MatchDiskNameCase(const std::string& name) {
    using namespace FileSystemIteratorCpp;
    if (name.empty())
        return name;
    std::string full = FileHandle::ResolveName(name);
    if (full.empty() || ExistsOnDisk(full))
        return name;

    std::string base;
    size_t start = 0;
    if (!SplitDiskName(name, base, start))
        return name;

    std::string result = name;
    size_t position = start;
    while (position < result.size()) {
        while (position < result.size() && IsSeparator(result[position]))
            ++position;
        if (position >= result.size())
            break;
        size_t end = position;
        while (end < result.size() && !IsSeparator(result[end]))
            ++end;
        const std::string part = result.substr(position, end - position);
        // The folder is cut from result, not from name, so it contains the parts already corrected
        // and can be listed on a disk that tells cases apart.
        std::string folder = base + result.substr(start, position - start);
        if (folder.empty())
            folder = ".";
        if (part != "." && part != ".." && !ExistsOnDisk(folder + part)) {
            std::vector<Shim::FolderEntry> listed;
            if (!Shim::ListFolder(NarrowToWide(folder), listed))
                break;
            std::string best;
            bool found = false;
            for (const Shim::FolderEntry& item : listed) {
                std::string candidate = WideToNarrow(item.name);
                // If several spellings fit, the smallest in byte order wins, so "DATA" is taken
                // before "Data" whatever order the system lists them in.
                if (EqualsNoCase(candidate, part) && (!found || candidate < best)) {
                    best = std::move(candidate);
                    found = true;
                }
            }
            // The search ends at the first part with no match. Parts corrected before it stay
            // corrected and the rest is left as typed, so a result that differs from name does not
            // prove that the file exists.
            if (!found)
                break;
            // Folding A-Z keeps the length, so the name is patched in place.
            result.replace(position, part.size(), best);
        }
        position = end;
    }
    return result;
}

} // namespace Orvex
