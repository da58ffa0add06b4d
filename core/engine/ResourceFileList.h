// The files one resource is made of, for the resource-usage reports: the
// frames of an animated image (".lorqimage"), the emitter textures of a
// particle effect (".orvexeffect", ".lorq_effect"), the movie a movie
// descriptor chooses (".orvexmovie"), or a movie file itself (".ogv",
// ".webm"). The kind is told by the text occurring anywhere in the
// lower-cased path, tested in that order.
#pragma once

#include <string>
#include <vector>

namespace Orvex {

// The readers each kind needs; the engine root supplies them.
class IResourceFileSources {
public:
    virtual ~IResourceFileSources() = default;
    // The frame image names an animated-image descriptor lists; false when
    // there is no reader or the descriptor cannot be read.
    virtual bool ListImageFrames(const std::string& descriptorPath, std::vector<std::string>& frames) = 0;
    // The texture name of each emitter of the effect, in emitter order; false
    // when there is no effect cache or no such effect.
    virtual bool ListEffectTextures(const std::string& effectPath, std::vector<std::string>& textures) = 0;
    // The movie a movie descriptor chooses; false when it chooses none.
    virtual bool ResolveMovieSource(const std::string& movieName, std::string& source) = 0;
};

// Appends the files of the resource at path (A-Z lower-cased first) to out
// and answers true; false, out unchanged, for unknown kinds and resources
// that cannot be read.
bool ListResourceFiles(const std::string& path, IResourceFileSources& sources, std::vector<std::string>& out);

} // namespace Orvex
