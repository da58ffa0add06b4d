// The interfaces of device profiles and of the porting manager, for code
// that only reads them (the file system, property documents): device class
// codes, resolutions, a profile's attributes and the group choice.
// The built-in profiles and the manager itself are in PortingManager.h.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// Device class codes; DEVICE_CLASS_NONE when there is no device profile.
enum EDeviceClass : int32_t {
    DEVICE_CLASS_NONE = -1,
    DEVICE_CLASS_WINDOWS = 0,
    DEVICE_CLASS_MACOSX = 1,
    DEVICE_CLASS_IOS = 2,
    DEVICE_CLASS_ANDROID = 3,
    DEVICE_CLASS_METRO = 4,
};

struct SDeviceResolution {
    int32_t width = 0;
    int32_t height = 0;
    float scale = 0.0f; // backing-store scale: 2 on double-density screens
    bool operator==(const SDeviceResolution&) const = default;
};

class IDeviceTypeInfo {
public:
    virtual ~IDeviceTypeInfo() = default;
    virtual int32_t GetId() const = 0;
    virtual const char* GetName() const = 0;
    virtual const char* GetDisplayName() const = 0;
    virtual int32_t GetDeviceClass() const = 0;
    virtual const std::vector<SDeviceResolution>& GetResolutions() const = 0;
    // Sets or replaces; a null value stores "", a null key does nothing.
    virtual void SetAttribute(const char* key, const char* value) = 0;
    // The value, or null when the key is missing (or null).
    virtual const char* GetAttribute(const char* key) const = 0;
};

// The device class of a profile, DEVICE_CLASS_NONE for none.
inline int32_t GetDeviceClassOf(const std::shared_ptr<IDeviceTypeInfo>& profile) {
    return profile ? profile->GetDeviceClass() : DEVICE_CLASS_NONE;
}

// What the porting manager needs from the engine root and the player
// profiles.
class IPortingContext {
public:
    virtual ~IPortingContext() = default;
    // The engine root's current device profile; empty when there is none.
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() const = 0;
    // The current player profile's "Left_handed_mode"; false without one.
    virtual bool IsLeftHanded() const = 0;
};

class IPortingManager {
public:
    virtual ~IPortingManager() = default;
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceById(int32_t id) = 0;
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceByName(const char* name) = 0;
    // Binds the profile to a comma-separated list of group names.
    virtual void SetDeviceGroups(const std::shared_ptr<IDeviceTypeInfo>& device, const std::string& groups) = 0;
    // Index of the candidate chosen for the engine root's device, or -1.
    virtual int32_t ChooseGroup(const std::vector<const char*>& candidates) = 0;
    virtual int32_t ChooseGroupForSelectedDevice(const std::vector<const char*>& candidates) = 0;
    virtual std::vector<std::shared_ptr<IDeviceTypeInfo>> GetDevices() = 0;
    virtual void SelectDevice(const std::shared_ptr<IDeviceTypeInfo>& device) = 0;
    virtual std::shared_ptr<IDeviceTypeInfo> GetSelectedDevice() const = 0;
    virtual void SetNote(const std::string& note) = 0;
    virtual const std::string& GetNote() const = 0;
    virtual const std::vector<std::string>& GetSelectedDeviceGroups() = 0;
    virtual vec2 GetDragOffset() const = 0;
    virtual bool IsEnabled() const = 0;
    // Every group name of every binding, once each, in ascending byte order.
    virtual void GetAllGroups(std::vector<std::string>& out) const = 0;
    // The device's "Dictionaries" with "," turned into ";"; "" without one.
    virtual std::string GetDictionaries() const = 0;
};

} // namespace Orvex
