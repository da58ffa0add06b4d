// Localisation services over loose files in one folder, for use before the
// virtual file system is mounted and by tools. Names are disk names in the
// sense of FileHandle::ResolveName (full paths as they are, other names in
// the program's folder), taken below the given folder.
#pragma once

#include "core/engine/ILocaleServices.h"

#include <memory>
#include <string>

namespace Orvex {

class CLooseFileLocaleServices final : public ILocaleServices {
public:
    // folder: where dictionaries are read and written ("" for the names as
    // they are); dictionaries: the list LoadDictionaries("") uses; json: the
    // variables ($(json:KEY)), may be empty.
    CLooseFileLocaleServices(std::string folder, std::string dictionaries, std::shared_ptr<IJSONManager> json);
    ~CLooseFileLocaleServices() override;

    bool FileExists(const std::string& name) override;
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name, int32_t flag) override;
    // The file folder + "/" + name below this object's folder (a full
    // folder path is taken as it is).
    std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder,
                                              int32_t flag) override;
    std::string GetDictionaries() override { return m_dictionaries; }
    std::shared_ptr<IJSONManager> GetJSONManager() override { return m_json; }

private:
    std::string m_folder;
    std::string m_dictionaries;
    std::shared_ptr<IJSONManager> m_json;
};

} // namespace Orvex
