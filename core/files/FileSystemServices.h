// What the virtual file system needs from the engine root: the
// configuration, the device profile, the start-up error text and, for
// building packages, the resource and atlas facts. The engine root
// implements it; tests hand in their own.
#pragma once

#include <memory>
#include <string>

namespace Orvex {

class IConfig;
class IDeviceTypeInfo;

class IFileSystemServices {
public:
    virtual ~IFileSystemServices() = default;

    // The configuration store; empty reads as a store without keys.
    virtual std::shared_ptr<IConfig> GetConfig() = 0;
    // The current device profile; empty means no device class (packages are
    // then scrambled and checksummed, as on desktops).
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() = 0;
    // Stores the process-wide start-up error text ("no_packs" when a
    // required data package does not mount).
    virtual void SetStartupError(const std::string& text) = 0;
    // With it, what the player is told of the packages at fault, one line
    // each ("Game.lrq is damaged."); nothing by default.
    virtual void SetStartupErrorFiles(const std::string& lines) { (void)lines; }

    // Package building only: whether the game was seen to use the resource,
    // and whether a texture atlas holds the image (or gives it an image kind).
    virtual bool IsResourceUsed(const std::string& name) = 0;
    virtual bool IsAtlasImage(const std::string& name) = 0;
};

} // namespace Orvex
