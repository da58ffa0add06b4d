// Files, folders and paths over POSIX.
#include "shim/win32/FileApi.h"

#include "core/rtti/StringUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Orvex::Shim {

namespace FileApi {
namespace {

// A setting from the environment, used only when it is an absolute path.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all give an empty string, which callers take as "not set"
    // and go on to their next choice.
    if (!value || value[0] != '/')
        return {};
    return value;
}

// Removes trailing "/" except from the root itself.
std::string WithoutTrailingSlash(std::string path) {
    // "/home/u//" becomes "/home/u"; the size test leaves "/" alone.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The value of one "KEY=..." line of user-dirs.dirs: a double-quoted text
// that starts with "$HOME" or "/". Empty when the line does not qualify.
std::string ParseUserDirValue(const std::string& raw, const std::string& home) {
    if (raw.size() < 2 || raw.front() != '"')
        return {};
    std::string value;
    bool closed = false;
    for (size_t i = 1; i < raw.size(); ++i) {
        char c = raw[i];
        // A backslash makes the next character literal, so \" does not close the text.
        if (c == '\\' && i + 1 < raw.size()) {
            value.push_back(raw[++i]);
            continue;
        }
        // What follows the closing quote is ignored; a text that never closes is refused below.
        if (c == '"') {
            closed = true;
            break;
        }
        value.push_back(c);
    }
    if (!closed)
        return {};
    // The test at position 5 keeps longer names out: with home "/home/u", "$HOME/Desk" gives
    // "/home/u/Desk", while "$HOMES/Desk" is not expanded and, lacking a leading "/", is refused.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
        if (home.empty())
            return {};
        return home + value.substr(5);
    }
    if (!value.empty() && value[0] == '/')
        return value;
    return {};
}

// Looks up one key in user-dirs.dirs. A missing file, a missing key and an unusable value all give
// an empty string, so that UserFolderPath can fall back.
std::string UserDirFromFile(const char* key, const std::string& home) {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty())
            return {};
        config = home + "/.config";
    }
    std::FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "rbe");
    if (!file)
        return {};
    // The file is a handful of short lines; anything beyond 64 KiB is not one.
    std::string text;
    char chunk[4096];
    size_t got;
    // A longer file is cut off at the limit, not refused: the lines read so far still count.
    while (text.size() < 65536 && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);

    std::string found;
    const size_t keyLength = std::strlen(key);
    size_t start = 0;
    while (start < text.size()) {
        // A last line without "\n" ends at the end of the text; start then moves past the size and
        // the loop stops.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        // The "=" must follow the key directly, so a longer name that begins with the key does not
        // match. The size test comes before line[keyLength] is read.
        if (line.compare(0, keyLength, key) != 0 || line.size() <= keyLength || line[keyLength] != '=')
            continue;
        std::string value = ParseUserDirValue(line.substr(keyLength + 1), home);
        if (!value.empty())
            found = value; // the last valid line wins, as when the file is sourced
    }
    return found;
}

std::string UserFolderPath(UserFolder folder) {
    // Stripped first, so that the names appended below do not follow a double "/".
    std::string home = WithoutTrailingSlash(AbsoluteEnv("HOME"));
    switch (folder) {
    case UserFolder::AppData: {
        std::string data = AbsoluteEnv("XDG_DATA_HOME");
        if (!data.empty())
            return data;
        return home.empty() ? std::string() : home + "/.local/share";
    }
    case UserFolder::Desktop:
    case UserFolder::Documents: {
        const bool desktop = folder == UserFolder::Desktop;
        const char* key = desktop ? "XDG_DESKTOP_DIR" : "XDG_DOCUMENTS_DIR";
        // The order matters: the file's entry beats the environment variable, and the fixed name
        // under HOME comes last. With no HOME and neither setting the path stays empty.
        std::string path = UserDirFromFile(key, home);
        if (path.empty())
            path = AbsoluteEnv(key);
        if (path.empty() && !home.empty())
            path = home + (desktop ? "/Desktop" : "/Documents");
        return path;
    }
    }
    return {};
}

} // namespace
} // namespace FileApi

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for well-formed text: a sequence of one to three bytes gives one unit, one of four
    // bytes gives two.
    out.reserve(text.size());
    const char* cursor = text.data();
    const char* end = text.data() + text.size();
    while (cursor < end) {
        // Nothing else in the loop moves cursor, so its end depends on Utf8Decode advancing it at
        // each call.
        uint32_t cp = Utf8Decode(cursor, end);
        if (cp <= 0xFFFFu) {
            out.push_back(static_cast<char16_t>(cp));
        } else if (cp <= 0x10FFFFu) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            cp -= 0x10000u;
            out.push_back(static_cast<char16_t>(0xD800u + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00u + (cp & 0x3FFu)));
        } else {
            // A value beyond Unicode's range becomes one replacement character, so bad input never
            // makes the conversion fail.
            out.push_back(u'\xFFFD');
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t unit = text[i];
        // The length test must come before text[i + 1] is read: a high surrogate may be the last
        // unit. Without a low one after it, it is encoded alone below.
        if (unit >= 0xD800u && unit <= 0xDBFFu && i + 1 < text.size() && text[i + 1] >= 0xDC00u &&
            text[i + 1] <= 0xDFFFu) {
            // Advancing i here consumes both halves. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200
            // = U+1F600.
            uint32_t low = text[++i];
            Utf8EncodeCodePoint(0x10000u + ((unit - 0xD800u) << 10) + (low - 0xDC00u), out);
        } else {
            Utf8EncodeCodePoint(unit, out);
        }
    }
    return out;
}

std::string ToSystemPath(std::u16string_view path) {
    std::string out = Utf16ToUtf8(path);
    // Changing single bytes is sound in UTF-8, where the bytes of a multi-byte character are all
    // 0x80 or above and cannot equal "\".
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// ---------------------------------------------------------------------------
// Per-user folders and the program file
// ---------------------------------------------------------------------------

std::u16string GetUserFolder(UserFolder folder) {
    std::string path = FileApi::UserFolderPath(folder);
    if (path.empty())
        return {};
    // Strips again because a path taken from XDG_DATA_HOME, the file or the environment may end in
    // "/".
    return Utf8ToUtf16(FileApi::WithoutTrailingSlash(path));
}

std::u16string GetModuleFileName() {
    std::string buffer(256, '\0');
    for (;;) {
        // readlink adds no terminator and cuts a long path without an error. Only a result shorter
        // than the buffer is known to be whole, so a path of exactly 256 bytes takes a second
        // round with 512.
        ssize_t got = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (got < 0)
            return {};
        if (static_cast<size_t>(got) < buffer.size()) {
            buffer.resize(static_cast<size_t>(got));
            return Utf8ToUtf16(buffer);
        }
        if (buffer.size() >= 65536)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

// ---------------------------------------------------------------------------
// Folders and files
// ---------------------------------------------------------------------------

FolderResult CreateFolder(std::u16string_view path) {
    std::string system = ToSystemPath(path);
    if (system.empty())
        return FolderResult::PathNotFound;
    // The process's umask takes its bits off 0777.
    if (mkdir(system.c_str(), 0777) == 0)
        return FolderResult::Created;
    switch (errno) {
    // A plain file of that name gives this answer too, so AlreadyExists does not prove that a
    // folder is there.
    case EEXIST:
        return FolderResult::AlreadyExists;
    case ENOENT:
        return FolderResult::PathNotFound;
    default:
        return FolderResult::Failed;
    }
}

bool RemoveFolder(std::u16string_view path) { return rmdir(ToSystemPath(path).c_str()) == 0; }

bool DeleteFile(std::u16string_view path) { return unlink(ToSystemPath(path).c_str()) == 0; }

bool MoveFile(std::u16string_view from, std::u16string_view to) {
    std::string source = ToSystemPath(from);
    std::string target = ToSystemPath(to);
    // The kernel checks for the target and renames in one step, so a file created meanwhile is not
    // overwritten.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two say that the file system or the kernel lacks the flag. Other errors, such as an
    // existing target, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse replacement by itself: look first.
    struct stat info;
    // lstat and not stat, so that a symbolic link pointing nowhere counts as an existing target.
    if (lstat(target.c_str(), &info) == 0)
        return false;
    return rename(source.c_str(), target.c_str()) == 0;
}

bool MoveFileReplacing(std::u16string_view from, std::u16string_view to) {
    std::string source = ToSystemPath(from);
    std::string target = ToSystemPath(to);
    int file = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    // The bytes must be on disk before the rename. In the other order a crash could leave the
    // target's name on a file whose contents never arrived. A read-only descriptor is enough for
    // fsync.
    const bool synced = fsync(file) == 0;
    close(file);
    if (!synced || rename(source.c_str(), target.c_str()) != 0)
        return false;
    // The rename is recorded in the target's folder, so that is what gets synced: "a/b.sav" gives
    // "a", "/b.sav" gives "/" and "b.sav" gives ".".
    const size_t cut = target.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string(".")
                               : cut == 0               ? std::string("/")
                                                        : target.substr(0, cut);
    int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already taken place, so a folder that cannot be opened or synced does not
    // change the answer.
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

bool ListFolder(std::u16string_view path, std::vector<FolderEntry>& entries) {
    // Cleared before the folder is opened, so a failed call leaves no entries of an earlier one
    // behind.
    entries.clear();
    DIR* dir = opendir(ToSystemPath(path).c_str());
    if (!dir)
        return false;
    // Owned by dir: closedir closes it, and it must not be closed separately.
    int dirFd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        FolderEntry item;
        item.name = Utf8ToUtf16(entry->d_name);
        // Most entries carry their type, which saves a stat for each. Some file systems report
        // DT_UNKNOWN; then the entry itself is examined, without following a link, and counts as
        // no folder if that fails.
        if (entry->d_type == DT_DIR) {
            item.isFolder = true;
        } else if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            item.isFolder = fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back(std::move(item));
    }
    closedir(dir);
    return true;
}

std::FILE* OpenFileStream(std::u16string_view path, const char* mode) {
    if (!mode || path.empty())
        return nullptr;
    std::string flags = mode;
    // "rb" becomes "rbe".
    flags += 'e'; // close on exec
    return std::fopen(ToSystemPath(path).c_str(), flags.c_str());
}

int OpenDescriptor(std::u16string_view path, DescriptorMode mode) {
    if (path.empty())
        return -1;
    // Neither O_CREAT nor O_TRUNC is added in any mode, so a missing file fails and an existing
    // one keeps its bytes.
    int flags = O_CLOEXEC;
    switch (mode) {
    case DescriptorMode::Read:
        flags |= O_RDONLY;
        break;
    case DescriptorMode::Write:
        flags |= O_WRONLY;
        break;
    case DescriptorMode::WriteAppend:
        flags |= O_WRONLY | O_APPEND;
        break;
    }
    std::string system = ToSystemPath(path);
    int fd;
    do {
        fd = open(system.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// close is not repeated after EINTR: Linux has released the number by then, and another thread may
// already have been given it.
int CloseDescriptor(int fd) { return fd < 0 ? -1 : close(fd); }

int64_t SeekDescriptor(int fd, int64_t offset, int origin) {
    // An origin other than 0, 1 or 2 becomes -1 and is refused before lseek sees it.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (fd < 0 || whence < 0)
        return -1;
    off_t result = lseek(fd, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

int32_t ReadDescriptor(int fd, void* buffer, uint32_t count) {
    if (fd < 0 || (!buffer && count != 0))
        return -1;
    // The result is a signed 32-bit number, so larger requests are cut to what it can express.
    // Fewer bytes than asked can also come back for other reasons, and 0 for a nonzero count means
    // the end; callers who need them all must loop.
    if (count > 0x7FFFFFFFu)
        count = 0x7FFFFFFFu;
    ssize_t got;
    do {
        got = read(fd, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int32_t>(got);
}

// Mirrors ReadDescriptor, with the same limit and the same retry when a signal interrupts. A short
// count is a success, and the rest is left to the caller.
int32_t WriteDescriptor(int fd, const void* buffer, uint32_t count) {
    if (fd < 0 || (!buffer && count != 0))
        return -1;
    if (count > 0x7FFFFFFFu)
        count = 0x7FFFFFFFu;
    ssize_t put;
    do {
        put = write(fd, buffer, count);
    } while (put < 0 && errno == EINTR);
    return put < 0 ? -1 : static_cast<int32_t>(put);
}

int DescriptorAtEnd(int fd) {
    if (fd < 0)
        return -1;
    // Moving by 0 only reports the position. It fails on pipes and terminals, which have none, and
    // the answer is then -1.
    off_t position = lseek(fd, 0, SEEK_CUR);
    struct stat info;
    if (position < 0 || fstat(fd, &info) != 0)
        return -1;
    // An empty file is at its end from the start (0 >= 0), and so is a position beyond the size.
    return position >= info.st_size ? 1 : 0;
}

} // namespace Orvex::Shim
