// The single-instance guard over flock.
#include "platform/shim/win32/SingleInstance.h"

#include "platform/shim/win32/FileApi.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvex::Shim {

// Maps a name to a lock file path and keeps an exclusive flock on that file through an open
// descriptor. The caller owns the returned object and gives it back to the release function. The
// file stays on disk afterwards: the lock marks a running holder, not the file.
struct InstanceLock {
    int fd = -1;
};

std::string InstanceLockPath(const std::u16string& name)
{
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        folder = runtime;
    else
        folder = "/tmp";
    const std::string utf8 = Utf16ToUtf8(name);
    uint64_t hash = 1469598103934665603ULL;
    std::string kept;
    for (unsigned char c : utf8) {
        hash = (hash ^ c) * 1099511628211ULL;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        // Only the readable part is capped; the hash still takes in every byte. "a b" and "a_b"
        // both keep "a_b" and differ by the suffix.
        if (kept.size() < 120)
            kept.push_back(plain ? static_cast<char>(c) : '_');
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    return folder + "/" + kept + suffix + ".lock";
}

InstanceLock* ClaimInstanceLock(const std::u16string& name, bool& alreadyRunning)
{
    alreadyRunning = false;
    const std::string path = InstanceLockPath(name);
    // O_CLOEXEC keeps an exec'd child from inheriting the descriptor and holding the lock on.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    int result = 0;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        // errno is read before close, which may overwrite it.
        alreadyRunning = errno == EWOULDBLOCK;
        close(fd);
        return nullptr;
    }
    return new InstanceLock{fd};
}

void ReleaseInstanceLock(InstanceLock* lock)
{
    if (!lock)
        return;
    flock(lock->fd, LOCK_UN);
    close(lock->fd);
    delete lock;
}

} // namespace Orvex::Shim
