// The single-instance guard over flock.
#include "shim/win32/SingleInstance.h"

#include "shim/win32/FileApi.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Orvex::Shim {

// The lock itself hangs on fd. listener stays -1 when the socket could not be made, and the guard
// still holds without it: later copies are kept out but cannot ask this one to come forward.
struct InstanceLock {
    int fd = -1;
    int listener = -1;
    std::string socketPath;
};

namespace {

// The runtime folder counts only when it is an absolute path to an existing directory. The lock
// file and the socket both take their folder from here, so two copies meet only when both arrive
// at the same folder.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return runtime;
    return "/tmp";
}

// Folds in each byte by xor, then multiplies, wrapping modulo 2^64. Separate processes must get
// the same number for the same name, so changing a constant would stop copies from finding each
// other.
uint64_t NameHash(const std::string& utf8) {
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : utf8)
        hash = (hash ^ c) * 1099511628211ULL;
    return hash;
}

// False when the path does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The terminating zero has to fit as well, hence >=: with the 108 bytes Linux gives sun_path,
    // the longest path accepted is 107 characters.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Listens on the name's socket, owner only; -1 when it cannot.
int Listen(const std::string& path) {
    sockaddr_un address;
    if (!SocketAddress(path, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The lock is ours: a socket left there by a copy that ended is stale.
    unlink(path.c_str());
    // bind creates the socket file under the umask, so 0077 leaves group and others without access
    // from the start. The umask belongs to the whole process and is put back before the result is
    // looked at.
    const mode_t previous = umask(0077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string InstanceSocketPath(const std::u16string& name) {
    char file[48];
    std::snprintf(file, sizeof file, "/orvex-%016llx.sock",
                  static_cast<unsigned long long>(NameHash(Utf16ToUtf8(name))));
    return LockFolder() + file;
}

std::string InstanceLockPath(const std::u16string& name) {
    const std::string folder = LockFolder();
    const std::string utf8 = Utf16ToUtf8(name);
    const uint64_t hash = NameHash(utf8);
    std::string kept;
    // Works on UTF-8 bytes, not characters, so "é" becomes "__" and "a/b" becomes "a_b". Names
    // that look alike after this, or that differ only past byte 120, are still told apart by the
    // hash of the full name.
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (kept.size() < 120)
            kept.push_back(plain ? static_cast<char>(c) : '_');
    }
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    return folder + "/" + kept + suffix + ".lock";
}

InstanceLock* ClaimInstanceLock(const std::u16string& name, bool& alreadyRunning) {
    alreadyRunning = false;
    const std::string path = InstanceLockPath(name);
    // O_CLOEXEC matters because a flock lasts as long as any descriptor of the same open file: a
    // program started by the game would otherwise keep the guard held after the game ended.
    // O_NOFOLLOW makes the open fail on a symbolic link.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    int result = 0;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        // errno is read before close, which may change it. Only EWOULDBLOCK means another holder;
        // other failures leave the flag clear.
        alreadyRunning = errno == EWOULDBLOCK;
        close(fd);
        return nullptr;
    }
    auto* lock = new InstanceLock{fd};
    lock->socketPath = InstanceSocketPath(name);
    // Must come after the lock is won, since Listen removes whatever socket lies at the path, and
    // without the lock that could be the holder's.
    lock->listener = Listen(lock->socketPath);
    return lock;
}

void ReleaseInstanceLock(InstanceLock* lock) {
    if (!lock)
        return;
    // The socket goes while the lock is still held. Were the lock dropped first, a new copy could
    // bind its own socket there and this unlink would remove it. The lock file stays on disk.
    if (lock->listener >= 0) {
        close(lock->listener);
        unlink(lock->socketPath.c_str());
    }
    flock(lock->fd, LOCK_UN);
    close(lock->fd);
    delete lock;
}

bool NotifyInstanceHolder(const std::u16string& name) {
    sockaddr_un address;
    if (!SocketAddress(InstanceSocketPath(name), address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The connection is the whole message; no bytes follow. It succeeds once queued at the
    // listener, so the holder need not be accepting at that moment.
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool TakeRaiseRequest(InstanceLock* lock) {
    if (!lock || lock->listener < 0)
        return false;
    // The queue asks at every idle pass: a poll tells cheaply that nobody
    // knocked (an accept makes and frees a socket each time it fails).
    pollfd waiting{lock->listener, POLLIN, 0};
    if (poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN))
        return false;
    bool asked = false;
    // Empties the queue until accept4 fails, which it does without blocking because the listener
    // is non-blocking. Three waiting copies therefore give a single true.
    for (;;) {
        const int peer = accept4(lock->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            break;
        close(peer);
        asked = true;
    }
    return asked;
}

} // namespace Orvex::Shim
