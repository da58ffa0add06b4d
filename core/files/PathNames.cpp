/*
 * Treats paths as plain text: resolves "." and "..", and decides whether one path lies within
 * another. SplitPath does the parsing and JoinSplit turns its result back into text; the functions
 * that return or test whole paths are thin layers over this pair. Containment goes through
 * DepthInside, which compares two split paths part by part, so both sides are normalised before
 * they meet. The functions share no state.
 */
#include "core/files/PathNames.h"

#include "core/engine/TextRoutines.h"
#include "core/files/OsLayer.h"

#include <vector>

namespace Orvex {

namespace PathNamesCpp {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A path taken apart: how it starts and its parts, normalised.
struct SSplitPath {
    std::string start;   // "", "/", "program_data:", "C:" or "C:/"
    bool rooted = false; // ".." cannot climb above the start
    std::vector<std::string> parts;
};

SSplitPath SplitPath(const std::string& path) {
    SSplitPath split;
    size_t position = 0;
    const size_t prefixLength = std::char_traits<char>::length(kProgramDataPrefix);
    if (path.compare(0, prefixLength, kProgramDataPrefix) == 0) {
        split.start = kProgramDataPrefix;
        position = prefixLength;
    } else if (path.size() > 1 && path[1] == ':') {
        split.start = path.substr(0, 2);
        position = 2;
        // The separator is not consumed here, the loop below skips it. "C:/x" gets the start "C:/"
        // and is rooted, while "C:x" keeps "C:" and may still climb with "..".
        if (position < path.size() && IsSeparator(path[position])) {
            split.start += '/';
            split.rooted = true;
        }
    } else if (!path.empty() && IsSeparator(path[0])) {
        split.start = "/";
        split.rooted = true;
    }

    while (position < path.size()) {
        while (position < path.size() && IsSeparator(path[position]))
            ++position;
        size_t end = position;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (end == position)
            break;
        std::string part = path.substr(position, end - position);
        position = end;
        if (part == ".")
            continue;
        if (part == "..") {
            // A ".." kept earlier cannot be cancelled by the next one, so "../../a" keeps both,
            // while "a/../../b" loses "a" and becomes "../b". Kept ".." parts therefore stand only
            // at the front of the list.
            if (!split.parts.empty() && split.parts.back() != "..")
                split.parts.pop_back();
            else if (!split.rooted)
                split.parts.push_back(std::move(part));
            continue;
        }
        split.parts.push_back(std::move(part));
    }
    return split;
}

std::string JoinSplit(const SSplitPath& split) {
    std::string out = split.start;
    for (size_t i = 0; i < split.parts.size(); ++i) {
        // No slash goes between the start and the first part: "/" and "C:/" bring their own, and
        // one after "C:" would turn the path into a full one.
        if (i > 0)
            out += '/';
        out += split.parts[i];
    }
    return out;
}

// How many parts of the path lie below the folder, or -1 when the path is
// not the folder or inside it.
int64_t DepthInside(const SSplitPath& path, const SSplitPath& folder) {
    if (!EqualsNoCase(path.start, folder.start) || path.parts.size() < folder.parts.size())
        return -1;
    for (size_t i = 0; i < folder.parts.size(); ++i)
        if (!EqualsNoCase(path.parts[i], folder.parts[i]))
            return -1;
    // With the folder "" the path "../x" passes the comparison above, there being no folder parts,
    // yet it lies outside. A ".." straight after the shared parts gives that away.
    if (path.parts.size() > folder.parts.size() && path.parts[folder.parts.size()] == "..")
        return -1;
    return static_cast<int64_t>(path.parts.size() - folder.parts.size());
}

} // namespace
} // namespace PathNamesCpp

std::string BareFileName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\:");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name == "." || name == "..")
        return std::string();
    return name;
}

bool IsBareFileName(const std::string& name) { return !name.empty() && BareFileName(name) == name; }

std::string NormalizePath(const std::string& path) { return PathNamesCpp::JoinSplit(PathNamesCpp::SplitPath(path)); }

bool IsPathInside(const std::string& path, const std::string& folder) {
    using namespace PathNamesCpp;
    return DepthInside(SplitPath(path), SplitPath(folder)) >= 0;
}

std::string JoinInsideFolder(const std::string& folder, const std::string& name) {
    using namespace PathNamesCpp;
    // The program's folder ("") and a bare start ("program_data:", "C:") take
    // the name as it is: a separator in front would make it a full path.
    const bool bareStart = folder.empty() || folder.back() == ':';
    const SSplitPath joined = SplitPath(bareStart ? folder + name : folder + "/" + name);
    // Depth 0 is the folder itself, as an empty name or "a/.." gives, and is refused along with
    // -1.
    if (DepthInside(joined, SplitPath(folder)) <= 0)
        return std::string();
    return JoinSplit(joined);
}

bool NormalizeWithinStart(const std::string& path, std::string& out) {
    using namespace PathNamesCpp;
    const SSplitPath split = SplitPath(path);
    // The first part is enough to look at, since SplitPath leaves ".." nowhere but at the front.
    if (!split.rooted && !split.parts.empty() && split.parts.front() == "..") {
        out.clear();
        return false;
    }
    out = JoinSplit(split);
    return true;
}

} // namespace Orvex
