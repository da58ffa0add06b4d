// Movie descriptors: an ".orvexmovie" file beside a movie names the movie
// file to play, by default and per device:
//
//   <movie source="intro_hd.ogv">
//     <override device="ipad" source="intro_sd.ogv"/>
//   </movie>
//
// Element names and the device compare ignoring the case of A-Z, attribute
// names exactly; a missing "source" reads as "". Callers play the chosen
// file when the descriptor answers, and the movie name itself otherwise.
#pragma once

#include <string>

namespace Orvex {

class IXMLNode;

// What choosing a movie needs from the engine: the mounted files and the
// current device profile.
class IMovieDescriptorHost {
public:
    virtual ~IMovieDescriptorHost() = default;
    // True when a file of that name exists (names compare ignoring A-Z case).
    virtual bool FileExists(const std::string& name) = 0;
    // The whole file; false when it cannot be opened.
    virtual bool ReadFile(const std::string& name, std::string& bytes) = 0;
    // The current device profile's short name; false when there is no profile.
    virtual bool GetDeviceShortName(std::string& shortName) = 0;
};

// True when the name holds ".orvexmovie", ".ogv" or ".webm" (case-sensitive).
bool HasMovieExtension(const std::string& name);

// The descriptor beside a movie: the name up to its last "." (the whole name
// when it has none) followed by ".orvexmovie" ("intro.ogv" -> "intro.orvexmovie").
std::string GetMovieDescriptorName(const std::string& movieName);

// The choice of a parsed descriptor. False, out untouched, when the root
// element is not "movie"; otherwise out = its "source", replaced by the
// "source" of the first "override" child whose "device" equals the device
// short name (when one is given), and true.
bool ChooseMovieSource(const IXMLNode& descriptor, const std::string* deviceShortName, std::string& out);

// The movie file to play for a movie name: false, out untouched, when the
// name is not a movie's, or its descriptor is missing, unreadable or not a
// "movie" document.
bool ResolveMovieSource(const std::string& movieName, IMovieDescriptorHost& host, std::string& out);

} // namespace Orvex
