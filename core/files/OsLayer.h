// The engine's operating-system layer: the host window, the
// per-user folders, the program's own path, logical disk paths, file and
// folder deletion, and the UTF-8 / wide conversions of the system boundary.
// Locks are in CriticalSection.h, threads and events in ThreadHandle.h,
// system GUIDs in SystemGuid.h.
//
// Everything above this layer speaks UTF-8; wide strings (16-bit units)
// exist only between this layer and the system.
//
// Disk paths: a name with a drive letter (second character ':') or starting
// with "/" or "\" is a full path; a name starting with "program_data:" lies in
// the user's application-data folder; any other name lies in the program's
// folder, never in the current working folder. Separators may be "\" or "/";
// the system layer turns "\" into "/". When a folder cannot be told (no
// HOME, no XDG setting, no program path) the paths that need it come back
// empty, and nothing is read or written there.
#pragma once

#include "core/files/SystemGuid.h" // CreateSystemGuid

#include <cstdint>
#include <string>

namespace Orvex {

class IHost;

// Releases a library handle obtained from the dynamic loader.
void FreeModule(void* library);

// The running application's host; set first at engine start-up, cleared last
// at teardown.
void SetMainHost(IHost* host);
IHost* GetMainHost();

// Queues the close request of the host's main window; it closes through the
// normal message path.
void CloseMainWindow(IHost* host);

// Screen size, and the largest client size a window of the host window's
// frame can have inside the primary display's usable area (one pixel less
// than that area minus the frame). All 0 when no display is known.
void GetWindowFrameSize(IHost* host, int32_t& screenWidth, int32_t& screenHeight, int32_t& maxClientWidth,
                        int32_t& maxClientHeight);

// Opens a file or web address with the user's preferred program (the text is
// handed over unchanged as one argument). On success minimises the main
// host's window and returns true. The second argument (an internal browser
// wish) has no effect on this system.
bool OpenDocument(const std::string& target, bool internalBrowser = false);

// UTF-8 <-> the system's 16-bit units; characters beyond U+FFFF travel as
// surrogate pairs both ways.
std::u16string NarrowToWide(const std::string& text);
std::string WideToNarrow(const std::u16string& text);

// Every "/" becomes "\"; returns the same string.
std::string& ToBackslashes(std::string& path);

// Renames a file or folder (full paths); false when the target exists.
bool RenameFile(const std::u16string& from, const std::u16string& to);
// Renames a file over the target, durably (see Shim::MoveFileReplacing).
bool ReplaceFile(const std::u16string& from, const std::u16string& to);

// Creates the folder and every missing parent.
void CreateDirectoryRecursive(const std::u16string& path);

// Folder codes of GetShellFolder.
enum EShellFolder : int32_t {
    SHELL_FOLDER_DOCUMENTS = 5,
    SHELL_FOLDER_DESKTOP = 16,
    SHELL_FOLDER_APPDATA = 26,
};

// The user's folder followed by one "/"; empty when it cannot be told or the
// code is unknown.
std::u16string GetShellFolder(int32_t folderCode);
std::u16string GetAppDataFolder();
std::u16string GetDesktopFolder();
std::u16string GetDocumentsFolder();

// Full path of the program file; without keepExtension a trailing ".exe"
// (any case) is removed. Empty when unknown.
std::u16string GetModulePath(bool keepExtension);
// The part of GetModulePath after its last "/" or "\".
std::u16string GetExecutableName(bool keepExtension);
// GetModulePath(false) up to and including its last "/" or "\".
std::u16string GetExecutableFolder();

// The prefix that puts a disk path in the user's application-data folder.
inline constexpr const char kProgramDataPrefix[] = "program_data:";

// The full path of a disk name (see the top of this file); empty when the
// folder it lies in cannot be told.
std::u16string ResolvePath(const std::string& name);

// Deletes the file at ResolvePath(name); true on success.
bool RemoveFile(const std::string& name);

// Deletes everything in the folder except sub-folders whose names begin with
// "." (and what they hold), then, with removeFolder, the folder itself.
// Symbolic links are removed, never followed. Returns the success of the last
// step. An empty path or the file-system root is refused (false).
bool RemoveDirectoryTree(const std::u16string& path, bool removeFolder);

// The next of the calling thread's eight scratch matrices
// (scene/hierarchy/Matrix4.h), taken in turn; all start as the identity. A
// matrix stays untouched until eight further calls on the same thread; no
// two threads share one.
struct Matrix4;
Matrix4& GetTempMatrix();

} // namespace Orvex
