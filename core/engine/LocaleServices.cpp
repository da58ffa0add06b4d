/*
 * Gives the localisation code its files directly from disk, below one base folder. Both opening
 * methods refuse an empty name, build the path with JoinPath and hand out a stream only once it is
 * open.
 */
#include "core/engine/LocaleServices.h"

#include "core/engine/IJSONManager.h"
#include "core/files/FileStreams.h"

#include <utility>

namespace Orvex {
namespace LocaleServicesCpp {
namespace {

bool IsFullPath(const std::string& path) {
    // The size tests come first, so a short name is never indexed past its end.
    return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

// A full name wins over the folder: data and pl.xml give data/pl.xml, but /tmp/pl.xml stays alone.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || IsFullPath(name))
        return name;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

} // namespace
} // namespace LocaleServicesCpp

CLooseFileLocaleServices::CLooseFileLocaleServices(std::string folder, std::string dictionaries,
                                                   std::shared_ptr<IJSONManager> json)
    : m_folder(std::move(folder)), m_dictionaries(std::move(dictionaries)), m_json(std::move(json)) {}

CLooseFileLocaleServices::~CLooseFileLocaleServices() = default;

// The test opens the file and drops the stream, so a file that cannot be opened counts as missing.
bool CLooseFileLocaleServices::FileExists(const std::string& name) {
    return !name.empty() && OpenFile(name, 0) != nullptr;
}

std::shared_ptr<IStreamReader> CLooseFileLocaleServices::OpenFile(const std::string& name, int32_t flag) {
    if (name.empty())
        return nullptr;
    auto stream = std::make_shared<CStreamReader>(LocaleServicesCpp::JoinPath(m_folder, name));
    if (!stream->Open())
        return nullptr;
    return stream;
}

std::shared_ptr<IStreamWriter> CLooseFileLocaleServices::CreateFile(const std::string& name, const std::string& folder,
                                                                    int32_t flag) {
    using LocaleServicesCpp::JoinPath;
    if (name.empty())
        return nullptr;
    // The inner join runs first; a full folder or name then also overrides m_folder.
    const std::string path = JoinPath(m_folder, folder.empty() ? name : JoinPath(folder, name));
    auto stream = std::make_shared<CStreamWriter>(path);
    if (!stream->Open(FILE_MODE_WRITE))
        return nullptr;
    return stream;
}

} // namespace Orvex
