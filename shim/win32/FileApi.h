// Files, folders and paths of the Linux platform layer.
//
// Paths come in as 16-bit wide strings, as the engine's operating-system
// layer hands them to the system; they may use "\" or "/" between names.
// At the system they become UTF-8 with every "\" turned into "/".
// Descriptors and streams opened here are closed on exec, so programs we
// start never inherit them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Orvex::Shim {

// ---------------------------------------------------------------------------
// Text at the system boundary
// ---------------------------------------------------------------------------

// UTF-8 to UTF-16: code points above U+FFFF become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8: surrogate pairs are joined; a lone surrogate is written as
// its own three-byte form.
std::string Utf16ToUtf8(std::u16string_view text);
// The path as the system takes it: UTF-8, "\" replaced by "/".
std::string ToSystemPath(std::u16string_view path);

// ---------------------------------------------------------------------------
// Per-user folders and the program file
// ---------------------------------------------------------------------------

enum class UserFolder { AppData, Desktop, Documents };

// Absolute path of the folder without a trailing "/" (the root stays "/");
// empty when it cannot be told (no HOME and no usable XDG setting).
//   AppData:   $XDG_DATA_HOME, else $HOME/.local/share
//   Desktop:   XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (config
//              home defaults to $HOME/.config), else the environment
//              variable XDG_DESKTOP_DIR, else $HOME/Desktop
//   Documents: the same with XDG_DOCUMENTS_DIR, else $HOME/Documents
// Relative settings are ignored, as the XDG rules ask.
std::u16string GetUserFolder(UserFolder folder);

// Full path of the running program (/proc/self/exe); empty when unknown.
std::u16string GetModuleFileName();

// ---------------------------------------------------------------------------
// Folders and files
// ---------------------------------------------------------------------------

enum class FolderResult { Created, AlreadyExists, PathNotFound, Failed };

// Creates one folder; PathNotFound when a parent is missing.
FolderResult CreateFolder(std::u16string_view path);
// Removes an empty folder.
bool RemoveFolder(std::u16string_view path);
// Deletes a file (or a symbolic link itself); fails on folders.
bool DeleteFile(std::u16string_view path);
// Renames; fails when the target already exists.
bool MoveFile(std::u16string_view from, std::u16string_view to);
// Renames over the target if it exists, after the source's bytes reached the
// disk, and makes the rename itself durable: after a crash the target holds
// either its old bytes or all of the new ones.
bool MoveFileReplacing(std::u16string_view from, std::u16string_view to);

struct FolderEntry {
    std::u16string name;
    // A real folder; a symbolic link is never one, so walks stay inside.
    bool isFolder = false;
};

// Every entry of the folder ("." and ".." included); false when the folder
// cannot be listed.
bool ListFolder(std::u16string_view path, std::vector<FolderEntry>& entries);

// fopen with a C stream mode ("rb", "wb", "wb+", ...); null on failure.
std::FILE* OpenFileStream(std::u16string_view path, const char* mode);

// Low-level descriptors.
enum class DescriptorMode {
    Read,        // read-only
    Write,       // write-only; the file must exist; neither created nor emptied
    WriteAppend, // write-only, every write at the end; the file must exist
};
int OpenDescriptor(std::u16string_view path, DescriptorMode mode); // -1 on failure
int CloseDescriptor(int fd);
// origin: 0 from the start, 1 from the current position, 2 from the end.
// The new position, or -1.
int64_t SeekDescriptor(int fd, int64_t offset, int origin);
// Bytes moved, or -1.
int32_t ReadDescriptor(int fd, void* buffer, uint32_t count);
int32_t WriteDescriptor(int fd, const void* buffer, uint32_t count);
// 1 when the position is at or past the end, 0 when not, -1 on failure.
int DescriptorAtEnd(int fd);

} // namespace Orvex::Shim
