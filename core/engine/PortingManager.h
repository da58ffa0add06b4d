// Device profiles and the porting manager.
//
// The engine carries eleven built-in device profiles ("windows" ... "metro"),
// each with an id, a short and a display name, a device class, a list of
// screen resolutions and settings read from a text of key = value entries
// ("LowResourcesResolution", "AtlasDownscaleFactor.SceneType(...)",
// "MaxZoomFactor.SceneType(...)", "DragOffset", "Dictionaries").
//
// The porting manager looks profiles up, binds each profile to an ordered
// list of resource-group names and picks, among group-specific variants of a
// value, the one whose group comes first in the current device's list.
// Profiles are compared by identity, never by name.
#pragma once

#include "core/engine/IPortingManager.h"
#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CDeviceTypeInfo final : public IDeviceTypeInfo {
public:
    CDeviceTypeInfo(int32_t id, std::string name, std::string displayName, std::vector<SDeviceResolution> resolutions,
                    int32_t deviceClass);

    int32_t GetId() const override { return m_id; }
    const char* GetName() const override { return m_name.c_str(); }
    const char* GetDisplayName() const override { return m_displayName.c_str(); }
    int32_t GetDeviceClass() const override { return m_deviceClass; }
    const std::vector<SDeviceResolution>& GetResolutions() const override { return m_resolutions; }
    void SetAttribute(const char* key, const char* value) override;
    const char* GetAttribute(const char* key) const override;

private:
    int32_t m_id;
    std::string m_name;
    std::string m_displayName;
    std::vector<SDeviceResolution> m_resolutions;
    int32_t m_deviceClass;
    std::map<std::string, std::string> m_attributes;
};

// Entries "width x height : scale" separated by ","; invalid entries (a
// missing "x" or ":", a size not above 0, a scale not above 0) are skipped.
std::vector<SDeviceResolution> ParseResolutionList(const std::string& text);

std::shared_ptr<CDeviceTypeInfo> CreateDeviceProfile(int32_t id, const std::string& name,
                                                     const std::string& displayName,
                                                     std::vector<SDeviceResolution> resolutions, int32_t deviceClass);

// Splits a settings text at ";" and each entry at "=" (both trimmed) into
// the profile's attributes; empty entries are skipped, a later key wins.
void ApplyDeviceSettings(IDeviceTypeInfo& profile, const std::string& settings);

// The eleven built-in profiles in table order (ids 1 to 11), built on first
// use and kept until the process ends.
const std::vector<std::shared_ptr<IDeviceTypeInfo>>& GetBuiltInDeviceProfiles();
// The settings text of a built-in row (id 1 to 11), "" for other ids.
std::string GetBuiltInDeviceSettingsText(int32_t id);

// Windows or Mac OS X desktops; iOS, Android or Metro. Both false for none.
bool IsDesktopDeviceClass(int32_t deviceClass);
bool IsMobileDeviceClass(int32_t deviceClass);

// The start-up's low-resource decision: mode 1 always, other non-zero modes
// never; mode 0 compares the screen (the requested size when both are above
// 0, else the profile's first resolution) with "LowResourcesResolution".
bool DecideLowResources(const std::shared_ptr<IDeviceTypeInfo>& profile, int32_t mode, float requestedWidth,
                        float requestedHeight);

class CPortingManager final : public IPortingManager {
public:
    // context may be null (no device profile, no player profile); it is not
    // owned and must outlive the manager (the engine root passes itself).
    explicit CPortingManager(const IPortingContext* context = nullptr);
    ~CPortingManager() override;

    std::shared_ptr<IDeviceTypeInfo> GetDeviceById(int32_t id) override;
    std::shared_ptr<IDeviceTypeInfo> GetDeviceByName(const char* name) override;
    void SetDeviceGroups(const std::shared_ptr<IDeviceTypeInfo>& device, const std::string& groups) override;
    int32_t ChooseGroup(const std::vector<const char*>& candidates) override;
    int32_t ChooseGroupForSelectedDevice(const std::vector<const char*>& candidates) override;
    std::vector<std::shared_ptr<IDeviceTypeInfo>> GetDevices() override;
    void SelectDevice(const std::shared_ptr<IDeviceTypeInfo>& device) override;
    std::shared_ptr<IDeviceTypeInfo> GetSelectedDevice() const override;
    void SetNote(const std::string& note) override;
    const std::string& GetNote() const override;
    const std::vector<std::string>& GetSelectedDeviceGroups() override;
    vec2 GetDragOffset() const override;
    bool IsEnabled() const override;
    void GetAllGroups(std::vector<std::string>& out) const override;
    std::string GetDictionaries() const override;

    // Makes the profile current and splits its binding into the group list.
    virtual void SetCurrentDevice(const std::shared_ptr<IDeviceTypeInfo>& device);
    virtual int32_t ChooseGroupForDevice(const std::vector<const char*>& candidates,
                                         const std::shared_ptr<IDeviceTypeInfo>& device);

private:
    std::shared_ptr<IDeviceTypeInfo> ContextDevice() const;

    const IPortingContext* m_context;
    std::map<std::shared_ptr<IDeviceTypeInfo>, std::string> m_bindings; // by object address
    std::shared_ptr<IDeviceTypeInfo> m_currentDevice;
    std::vector<std::string> m_currentGroups;
    std::shared_ptr<IDeviceTypeInfo> m_selectedDevice;
    std::string m_note;
};

} // namespace Orvex
