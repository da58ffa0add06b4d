// What the localisation system needs from the rest of the engine: the
// virtual file system's reading, writing and existence tests, the device
// profile's list of dictionaries and the JSON variables. The engine root
// hands an implementation to CreateLocaleSystem; CLooseFileLocaleServices
// (LocaleServices.h) serves loose files until the file system is mounted.
//
// An implementation must not own the localisation system it serves (the
// system keeps it alive).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IJSONManager;
class IStreamReader;
class IStreamWriter;

class ILocaleServices {
public:
    virtual ~ILocaleServices() = default;

    // True when a file of that logical name exists.
    virtual bool FileExists(const std::string& name) = 0;
    // A read stream on the file, empty when it is missing or cannot be
    // opened. Dictionaries are opened with flag 1.
    virtual std::shared_ptr<IStreamReader> OpenFile(const std::string& name, int32_t flag) = 0;
    // A write stream on folder + "/" + name, empty when it cannot be
    // created. The spreadsheet export passes flag 0.
    virtual std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder,
                                                      int32_t flag) = 0;
    // The dictionaries of the current device, separated by ";" ("" when
    // there are none).
    virtual std::string GetDictionaries() = 0;
    // The game's variables, or empty when there are none.
    virtual std::shared_ptr<IJSONManager> GetJSONManager() = 0;
};

} // namespace Orvex
