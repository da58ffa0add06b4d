// A named store of flags that outlives the run (a platform's key-value
// settings). This platform has none: OpenNamedSettingsStore answers an empty
// pointer for every name.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class INamedSettingsStore {
public:
    virtual ~INamedSettingsStore() = default;
    virtual bool GetFlag(const std::string& key, bool defaultValue) = 0;
    virtual void SetFlag(const std::string& key, bool value) = 0;
};

std::shared_ptr<INamedSettingsStore> OpenNamedSettingsStore(const std::string& name);

} // namespace Orvex
