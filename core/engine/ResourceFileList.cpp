/*
 * Maps a resource path to the files behind it by searching a lower-cased copy for known endings
 * and asking the matching reader of the sources object. Results reach the caller's list only after
 * that reader has succeeded, so a failure leaves the list as it was.
 */
#include "core/engine/ResourceFileList.h"

#include "core/engine/TextRoutines.h"

#include <iterator>
#include <utility>

namespace Orvex {
namespace ResourceFileList {
namespace {

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void AppendAll(std::vector<std::string>& out, std::vector<std::string>& more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace
} // namespace ResourceFileList

bool ListResourceFiles(const std::string& path, IResourceFileSources& sources, std::vector<std::string>& out) {
    using ResourceFileList::AppendAll;
    using ResourceFileList::Holds;

    std::string lower = path;
    ToLowerAscii(lower);

    // Readers fill this scratch list, so names written before a failure are dropped with it.
    std::vector<std::string> files;
    if (Holds(lower, ".lorqimage")) {
        if (!sources.ListImageFrames(lower, files))
            return false;
        AppendAll(out, files);
        return true;
    }
    if (Holds(lower, ".orvexeffect") || Holds(lower, ".lorq_effect")) {
        if (!sources.ListEffectTextures(lower, files))
            return false;
        AppendAll(out, files);
        return true;
    }
    if (Holds(lower, ".orvexmovie")) {
        std::string source;
        if (!sources.ResolveMovieSource(lower, source))
            return false;
        out.push_back(std::move(source));
        return true;
    }
    if (Holds(lower, ".ogv") || Holds(lower, ".webm")) {
        // Hands over the lower-cased copy, not the caller's spelling.
        out.push_back(std::move(lower));
        return true;
    }
    return false;
}

} // namespace Orvex
