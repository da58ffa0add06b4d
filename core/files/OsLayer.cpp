/*
 * Turns the engine's requests about windows, paths, folders and files into Shim calls, adding
 * argument checks and path arithmetic around them. Disk names enter through ResolvePath, which
 * puts the application-data folder or the program's folder in front of a name that is not already
 * a full path; the program's folder is cut from GetModulePath. An empty path means failure and is
 * passed along, so callers test for it before touching the disk. State kept between calls is the
 * main host pointer, which OpenDocument reads, and a ring of matrices for each thread.
 */
#include "core/files/OsLayer.h"

#include "shim/win32/FileApi.h"
#include "shim/win32/Kernel.h"
#include "shim/win32/Shell.h"
#include "platform/windows/IHost.h"
#include "scene/hierarchy/Matrix4.h"

#include <atomic>
#include <vector>

namespace Orvex {

namespace OsLayerCpp {
namespace {

// Not owned here. The release store and acquire load pair up, so a thread that sees the pointer
// also sees what the setting thread wrote before storing it.
std::atomic<IHost*> g_mainHost{nullptr};

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// A path made of separators alone ends up empty, so callers check for that afterwards.
void StripTrailingSeparators(std::u16string& path) {
    while (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
}

size_t LastSeparator(const std::u16string& path) { return path.find_last_of(u"/\\"); }

// A text shorter than the prefix simply compares unequal, since compare limits the range to what
// the text holds.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// For an unknown code the returned folder is only a filler: test known before using it.
Shim::UserFolder ToUserFolder(int32_t code, bool& known) {
    known = true;
    switch (code) {
    case SHELL_FOLDER_APPDATA:
        return Shim::UserFolder::AppData;
    case SHELL_FOLDER_DESKTOP:
        return Shim::UserFolder::Desktop;
    case SHELL_FOLDER_DOCUMENTS:
        return Shim::UserFolder::Documents;
    default:
        known = false;
        return Shim::UserFolder::AppData;
    }
}

} // namespace
} // namespace OsLayerCpp

// ---------------------------------------------------------------------------
// Libraries and the host window
// ---------------------------------------------------------------------------

void FreeModule(void* library) { Shim::ReleaseLibrary(library); }

void SetMainHost(IHost* host) { OsLayerCpp::g_mainHost.store(host, std::memory_order_release); }

IHost* GetMainHost() { return OsLayerCpp::g_mainHost.load(std::memory_order_acquire); }

void CloseMainWindow(IHost* host) {
    if (host)
        Shim::PostWindowClose(host->GetWindowHandle());
}

void GetWindowFrameSize(IHost* host, int32_t& screenWidth, int32_t& screenHeight, int32_t& maxClientWidth,
                        int32_t& maxClientHeight) {
    Shim::WindowFrameMetrics metrics;
    if (!Shim::GetWindowFrameMetrics(host ? host->GetWindowHandle() : nullptr, metrics)) {
        // Every output is written on this path too, so callers may pass uninitialised variables.
        screenWidth = screenHeight = maxClientWidth = maxClientHeight = 0;
        return;
    }
    // The frame of a one-pixel client: the largest client is one pixel less
    // than the usable area minus the frame.
    maxClientWidth = metrics.usableRight - (metrics.frameWidth + 1);
    // For example, a usable bottom of 1040 and a frame height of 39 give 1040 - 40 = 1000.
    maxClientHeight = metrics.usableBottom - (metrics.frameHeight + 1);
    screenWidth = metrics.screenWidth;
    screenHeight = metrics.screenHeight;
}

bool OpenDocument(const std::string& target, bool /*internalBrowser*/) {
    if (!Shim::OpenWithDesktop(target))
        return false;
    // With no host set the window step is skipped and the call still counts as a success.
    if (IHost* host = GetMainHost())
        Shim::MinimizeWindow(host->GetWindowHandle());
    return true;
}

// ---------------------------------------------------------------------------
// Text and names
// ---------------------------------------------------------------------------

std::u16string NarrowToWide(const std::string& text) { return Shim::Utf8ToUtf16(text); }

std::string WideToNarrow(const std::u16string& text) { return Shim::Utf16ToUtf8(text); }

// Working byte by byte is sound for UTF-8, because the bytes of a multi-byte character are all
// 0x80 or above and cannot equal "/".
std::string& ToBackslashes(std::string& path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// ---------------------------------------------------------------------------
// Folders and files
// ---------------------------------------------------------------------------

bool RenameFile(const std::u16string& from, const std::u16string& to) {
    if (from.empty() || to.empty())
        return false;
    return Shim::MoveFile(from, to);
}

bool ReplaceFile(const std::u16string& from, const std::u16string& to) {
    if (from.empty() || to.empty())
        return false;
    return Shim::MoveFileReplacing(from, to);
}

// Tries the full path first and climbs only on PathNotFound, so an existing parent costs a single
// call. With only "/a" present, "/a/b/c" fails, the recursion makes "/a/b", and the last line then
// makes "/a/b/c". Each level passes a shorter path, which ends the recursion.
void CreateDirectoryRecursive(const std::u16string& path) {
    if (path.empty() || Shim::CreateFolder(path) != Shim::FolderResult::PathNotFound)
        return;
    std::u16string parent = path;
    // Without this, the cut for "a/b/" would fall after "b" and give the same folder again instead
    // of its parent.
    OsLayerCpp::StripTrailingSeparators(parent);
    size_t cut = OsLayerCpp::LastSeparator(parent);
    if (cut == std::u16string::npos)
        return; // no parent left to make
    // The cut drops one separator; the strip after it handles doubled ones, so "a//b" gives "a".
    // For "/b" nothing remains, and the climb stops.
    parent.resize(cut);
    OsLayerCpp::StripTrailingSeparators(parent);
    if (parent.empty())
        return;
    CreateDirectoryRecursive(parent);
    Shim::CreateFolder(path);
}

std::u16string GetShellFolder(int32_t folderCode) {
    bool known = false;
    Shim::UserFolder folder = OsLayerCpp::ToUserFolder(folderCode, known);
    if (!known)
        return {};
    std::u16string path = Shim::GetUserFolder(folder);
    if (path.empty())
        return {};
    // Stripping before appending gives exactly one "/" at the end, whether or not the system's
    // path already had one.
    OsLayerCpp::StripTrailingSeparators(path);
    path += u'/';
    return path;
}

std::u16string GetAppDataFolder() { return GetShellFolder(SHELL_FOLDER_APPDATA); }

std::u16string GetDesktopFolder() { return GetShellFolder(SHELL_FOLDER_DESKTOP); }

std::u16string GetDocumentsFolder() { return GetShellFolder(SHELL_FOLDER_DOCUMENTS); }

std::u16string GetModulePath(bool keepExtension) {
    std::u16string path = Shim::GetModuleFileName();
    // The length test keeps the tail pointer inside the string, and lets an empty path through
    // unchanged. "C:/g/Run.EXE" becomes "C:/g/Run".
    if (!keepExtension && path.size() >= 4) {
        const char16_t* tail = path.data() + path.size() - 4;
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (tail[0] == u'.' && lower(tail[1]) == u'e' && lower(tail[2]) == u'x' && lower(tail[3]) == u'e')
            path.resize(path.size() - 4);
    }
    return path;
}

std::u16string GetExecutableName(bool keepExtension) {
    std::u16string path = GetModulePath(keepExtension);
    size_t cut = OsLayerCpp::LastSeparator(path);
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

std::u16string GetExecutableFolder() {
    std::u16string path = GetModulePath(false);
    size_t cut = OsLayerCpp::LastSeparator(path);
    // Keeping the separator lets ResolvePath append a name directly.
    if (cut != std::u16string::npos)
        path.resize(cut + 1);
    return path;
}

std::u16string ResolvePath(const std::string& name) {
    if ((name.size() > 1 && name[1] == ':') || (!name.empty() && (name[0] == '/' || name[0] == '\\')))
        return NarrowToWide(name);
    // The prefix has its colon at the thirteenth character, so the drive-letter test above does
    // not catch it. "program_data:saves/a.dat" becomes the application-data folder followed by
    // "saves/a.dat".
    if (OsLayerCpp::StartsWith(name, kProgramDataPrefix)) {
        std::u16string folder = GetAppDataFolder();
        if (folder.empty())
            return {};
        return folder + NarrowToWide(name.substr(std::char_traits<char>::length(kProgramDataPrefix)));
    }
    // An unknown folder must end in an empty result: appending to it would leave a relative name,
    // which the system would look up in the current working folder.
    std::u16string folder = GetExecutableFolder();
    if (folder.empty())
        return {};
    return folder + NarrowToWide(name);
}

bool RemoveFile(const std::string& name) {
    std::u16string path = ResolvePath(name);
    return !path.empty() && Shim::DeleteFile(path);
}

bool RemoveDirectoryTree(const std::u16string& path, bool removeFolder) {
    // Starts true so that an empty path, for which the loop never runs, is refused together with
    // "/" and "//".
    bool onlySeparators = true;
    for (char16_t c : path)
        onlySeparators = onlySeparators && OsLayerCpp::IsSeparator(c);
    if (onlySeparators) // empty, or the root of the file system
        return false;

    bool result = false;
    // The listing is complete before the first deletion, so removing entries does not disturb the
    // walk.
    std::vector<Shim::FolderEntry> entries;
    if (Shim::ListFolder(path, entries)) {
        for (const Shim::FolderEntry& entry : entries) {
            std::u16string child = path + u'/' + entry.name;
            if (entry.isFolder) {
                // Only folders are spared for a leading dot; files such as ".cache" are deleted.
                // The test would also stop the recursion from entering "." or ".." if they were
                // listed.
                if (!entry.name.empty() && entry.name[0] != u'.')
                    result = RemoveDirectoryTree(child, true);
            } else {
                result = Shim::DeleteFile(child);
            }
        }
    }
    if (removeFolder)
        result = Shim::RemoveFolder(path);
    return result;
}

// ---------------------------------------------------------------------------
// Scratch matrices
// ---------------------------------------------------------------------------

Matrix4& GetTempMatrix() {
    // A matrix value is the identity from its construction. Every thread has
    // a ring of its own: the loader thread computes world matrices while the
    // frame does, and a shared ring would hand one thread's temporary to the
    // other.
    thread_local Matrix4 matrices[8];
    thread_local uint32_t index = 0;
    // The index moves before use, so a thread's first call returns slot 1 and its eighth slot 0. A
    // reused slot is not reset and still holds its earlier values, so callers set the matrix
    // before reading it. The reference must not outlive the thread.
    index = (index + 1) % 8u;
    return matrices[index];
}

} // namespace Orvex
