// Lexical checks on names and paths that come from data or from callers, so
// that a file name never reaches outside the folder it is given for.
//
// Paths are disk names as the file layer understands them (OsLayer.h): a
// path starting with "/" or "\" or with a drive ("C:") is full, a path
// starting with "program_data:" lies in the user's application-data folder,
// any other path lies in the program's folder. Nothing here touches the
// disk: symbolic links are the walks' business (FileSystemIterator.h).
#pragma once

#include <string>

namespace Orvex {

// The bare file name of a path taken from data: the part after the last
// slash, backslash or colon; empty for "." and "..".
std::string BareFileName(const std::string& path);

// True for a name that is one bare file name: not empty, not "." or "..",
// without "/", "\" or ":" (so no folder, no drive and no prefix).
bool IsBareFileName(const std::string& name);

// The lexical normal form of a path: "\" becomes "/", repeated separators
// collapse, "." parts go, and each ".." removes the part before it. ".."
// parts that climb above the start of a relative path stay at its front;
// above the root of a full path they are dropped. The start ("/", a drive
// with or without "/", "program_data:") stays in front, spelled as given. No
// trailing separator; "" for the program's folder itself.
std::string NormalizePath(const std::string& path);

// True when the path, normalised, is the folder or lies inside it, both
// normalised and starting the same way; parts compare ignoring the case of
// A-Z. A relative path that climbs out with ".." is inside no folder of the
// same start.
bool IsPathInside(const std::string& path, const std::string& folder);

// folder + "/" + name, normalised; empty when the result is not strictly
// inside the folder (the name climbs out with "..", or names the folder
// itself). Separators at the front of the name only join it to the folder,
// except after "" (the program's folder) or a start ending in ":", where the
// name is appended as it is (so a full path there is refused).
std::string JoinInsideFolder(const std::string& folder, const std::string& name);

// The path normalised into out when it stays inside the folder it starts
// from (the program's or the application-data folder), and a full path
// normalised as it is; false for a relative path that climbs out of its
// folder.
bool NormalizeWithinStart(const std::string& path, std::string& out);

} // namespace Orvex
