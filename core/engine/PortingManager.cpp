/*
 * Builds the device profiles from a fixed table and answers questions about them: whether a device
 * counts as low-resource, which candidate group suits it, which drag offset and dictionaries
 * apply. Each row is first written out as settings text and then read back into attributes. The
 * profiles are created once and shared by all managers, while a manager keeps its own group lists,
 * bound to devices as comma-separated text. Group choices run over a split copy of one device's
 * list, which is refilled whenever another device is asked for. The context's device and the
 * selected device are separate inputs that share this one copy.
 */
#include "core/engine/PortingManager.h"

#include "core/engine/EnumNames.h"
#include "core/rtti/StringUtils.h"
#include "core/rtti/ValueText.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Orvex {
namespace PortingManagerCpp {
namespace {

constexpr int kSceneKinds = 8;

// One row of the built-in profile table. Factor values are kept as the texts
// the settings carry.
struct SBuiltInRow {
    const char* name;
    const char* displayName;
    int32_t deviceClass;
    const char* resolutions;
    const char* lowResources; // null: the settings have no such entry
    const char* dragOffset;
    const char* dictionaries;
    // Both factor arrays are indexed by the kind number that SceneTypeName turns into a key, so
    // the columns must keep its order.
    const char* atlasDownscale[kSceneKinds];
    const char* maxZoom[kSceneKinds];
};

#define ORVEX_ALL_ONE                                                                                                  \
    { "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0" }

// clang-format off
constexpr SBuiltInRow kBuiltInRows[] = {
    {"windows", "Windows", DEVICE_CLASS_WINDOWS, "1024x768:1, 1280x768:1, 1366x768:1", nullptr, "0:0",
     "text.xml", ORVEX_ALL_ONE, ORVEX_ALL_ONE},
    {"macosx", "Mac OS X", DEVICE_CLASS_MACOSX, "1024x768:1, 1280x768:1", nullptr, "0:0", "text.xml",
     ORVEX_ALL_ONE, ORVEX_ALL_ONE},
    {"iphone", "iPhone", DEVICE_CLASS_IOS, "480x320:1", "480:320", "-35:-35", "text.xml,text_ios.xml",
     {"0.63", "0.63", "0.42", "0.63", "0.5", "0.5", "0.42", "0.63"},
     {"2.0", "2.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"iphone4", "iPhone4", DEVICE_CLASS_IOS, "480x320:2", nullptr, "-70:-70", "text.xml,text_ios.xml",
     {"1.0", "1.0", "0.84", "1.0", "0.84", "1.0", "0.84", "1.0"},
     {"2.0", "2.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"ipad", "iPad", DEVICE_CLASS_IOS, "1024x768:1", "0:0", "-35:-35", "text.xml,text_ios.xml", ORVEX_ALL_ONE,
     {"1.0", "1.8", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"ipad3", "iPad3", DEVICE_CLASS_IOS, "1024x768:2", "0:0", "-70:-70", "text.xml,text_ios.xml", ORVEX_ALL_ONE,
     {"1.0", "1.8", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"android_smartphone", "Android Smartphone", DEVICE_CLASS_ANDROID, "800x480:1", "480:320", "-25:-25",
     "text.xml,text_ios.xml", {"0.625", "1.0", "0.625", "0.625", "0.625", "0.625", "0.625", "0.625"},
     {"1.0", "2.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"android_smartphone_low", "Android Smartphone Low", DEVICE_CLASS_ANDROID, "480x320:1", "480:320", "-25:-25",
     "text.xml,text_ios.xml", {"0.375", "0.750", "0.375", "0.750", "0.375", "0.375", "0.375", "0.375"},
     {"1.0", "2.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"android_tablet", "Android Tablet", DEVICE_CLASS_ANDROID, "1280x800:1", "0:0", "-25:-25",
     "text.xml,text_ios.xml", ORVEX_ALL_ONE, {"1.0", "1.8", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"kindle_fire", "Kindle Fire", DEVICE_CLASS_ANDROID, "1024x580:1", "0:0", "-70:-70", "text.xml,text_ios.xml",
     {"0.8", "1.0", "0.8", "1.0", "0.8", "0.8", "0.8", "0.8"},
     {"1.0", "1.8", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
    {"metro", "Metro", DEVICE_CLASS_METRO, "1024x768:1, 1280x768:1", "0:0", "-25:-25",
     "text.xml,text_ios.xml,text_metro.xml", ORVEX_ALL_ONE,
     {"1.0", "1.8", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"}},
};
// clang-format on

#undef ORVEX_ALL_ONE

// Taken from the array, so a new row extends the loop and the id check by itself. Ids are row
// positions plus 1, so inserting a row in the middle renumbers those after it.
constexpr int32_t kBuiltInCount = static_cast<int32_t>(sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]));

// The settings text of a row: entries ending with ";", the sixteen factor
// keys padded with blanks to 41 characters.
std::string BuildSettingsText(const SBuiltInRow& row) {
    std::string text;
    if (row.lowResources)
        text += std::string("LowResourcesResolution = ") + row.lowResources + ";";
    for (const char* prefix : {"AtlasDownscaleFactor.SceneType(", "MaxZoomFactor.SceneType("}) {
        // The first letter of the prefix tells the two key families apart; a prefix starting with
        // any letter but "A" would take the zoom values.
        const bool atlas = prefix[0] == 'A';
        for (int kind = 0; kind < kSceneKinds; ++kind) {
            const std::string key = std::string(prefix) + SceneTypeName(kind) + ")";
            const char* value = atlas ? row.atlasDownscale[kind] : row.maxZoom[kind];
            // The padding falls between key and "=". GetAttribute is asked for bare keys, so these
            // blanks must be gone by the time an entry is stored.
            text += FormatShortString("%-41s= %s;", key.c_str(), value);
        }
    }
    text += std::string("DragOffset = ") + row.dragOffset + ";";
    text += std::string("Dictionaries = ") + row.dictionaries + ";";
    return text;
}

bool ParsePositiveInt(const std::string& text, int32_t& out) {
    int32_t value = 0;
    if (text.empty() || !ParseInt(text, value) || value <= 0)
        return false;
    // Written only on success; a failed parse leaves the caller's value as it was.
    out = value;
    return true;
}

bool ParsePositiveFloat(const std::string& text, float& out) {
    float value = 0.0f;
    // Written as !(value > 0) because that also refuses NaN, which value <= 0 would let through.
    if (text.empty() || !ParseFloat(text, value) || !(value > 0.0f))
        return false;
    out = value;
    return true;
}

} // namespace
} // namespace PortingManagerCpp

// ---------------------------------------------------------------- profiles

CDeviceTypeInfo::CDeviceTypeInfo(int32_t id, std::string name, std::string displayName,
                                 std::vector<SDeviceResolution> resolutions, int32_t deviceClass)
    : m_id(id), m_name(std::move(name)), m_displayName(std::move(displayName)), m_resolutions(std::move(resolutions)),
      m_deviceClass(deviceClass) {}

void CDeviceTypeInfo::SetAttribute(const char* key, const char* value) {
    if (!key)
        return;
    // A null value is stored as empty text, so the key then exists and GetAttribute returns "" for
    // it, not null. Setting a key again replaces its value.
    m_attributes[key] = value ? value : "";
}

const char* CDeviceTypeInfo::GetAttribute(const char* key) const {
    if (!key)
        return nullptr;
    auto it = m_attributes.find(key);
    // The pointer refers to the stored string, so it must not be kept beyond the next change of
    // that attribute or the life of the profile.
    return it == m_attributes.end() ? nullptr : it->second.c_str();
}

std::vector<SDeviceResolution> ParseResolutionList(const std::string& text) {
    using namespace PortingManagerCpp;
    std::vector<SDeviceResolution> out;
    std::vector<std::string> parts;
    SplitString(text, ",", parts, true);
    for (const std::string& part : parts) {
        const size_t x = part.find('x');
        const size_t colon = part.find(':');
        // Malformed parts are dropped and the others keep their order, which matters because
        // DecideLowResources takes the first resolution.
        if (x == std::string::npos || colon == std::string::npos || colon < x)
            continue;
        SDeviceResolution r;
        // For "1024x768:1", x is 4 and colon is 8: the width is the 4 characters before x, the
        // height the 8 - 4 - 1 = 3 after it, and the scale the rest.
        if (ParsePositiveInt(part.substr(0, x), r.width) &&
            ParsePositiveInt(part.substr(x + 1, colon - x - 1), r.height) &&
            ParsePositiveFloat(part.substr(colon + 1), r.scale))
            out.push_back(r);
    }
    return out;
}

std::shared_ptr<CDeviceTypeInfo> CreateDeviceProfile(int32_t id, const std::string& name,
                                                     const std::string& displayName,
                                                     std::vector<SDeviceResolution> resolutions, int32_t deviceClass) {
    return std::make_shared<CDeviceTypeInfo>(id, name, displayName, std::move(resolutions), deviceClass);
}

void ApplyDeviceSettings(IDeviceTypeInfo& profile, const std::string& settings) {
    std::vector<std::string> entries;
    std::vector<std::string> pair;
    SplitString(settings, ";", entries, true);
    for (const std::string& entry : entries) {
        if (entry.empty())
            continue;
        SplitString(entry, "=", pair, true);
        // An entry without "=" is stored with an empty value. Because ";" and "=" separate here, a
        // value can contain neither.
        profile.SetAttribute(pair[0].c_str(), pair.size() > 1 ? pair[1].c_str() : "");
    }
}

const std::vector<std::shared_ptr<IDeviceTypeInfo>>& GetBuiltInDeviceProfiles() {
    using namespace PortingManagerCpp;
    // Built on the first call and kept for the rest of the run. The manager compares devices by
    // pointer, so the profiles must stay the same objects; an attribute changed on one is seen by
    // all its users.
    static const std::vector<std::shared_ptr<IDeviceTypeInfo>> profiles = [] {
        std::vector<std::shared_ptr<IDeviceTypeInfo>> list;
        for (int32_t i = 0; i < kBuiltInCount; ++i) {
            const SBuiltInRow& row = kBuiltInRows[i];
            // Ids start at 1, so "ipad", the fifth row, has id 5.
            auto profile = CreateDeviceProfile(i + 1, row.name, row.displayName, ParseResolutionList(row.resolutions),
                                               row.deviceClass);
            ApplyDeviceSettings(*profile, BuildSettingsText(row));
            list.push_back(std::move(profile));
        }
        return list;
    }();
    return profiles;
}

std::string GetBuiltInDeviceSettingsText(int32_t id) {
    using namespace PortingManagerCpp;
    if (id < 1 || id > kBuiltInCount)
        return {};
    // Made afresh from the row, so attributes changed on the live profile do not show here.
    return BuildSettingsText(kBuiltInRows[id - 1]);
}

bool IsDesktopDeviceClass(int32_t deviceClass) {
    return deviceClass == DEVICE_CLASS_WINDOWS || deviceClass == DEVICE_CLASS_MACOSX;
}

// Not the negation of the desktop test: a class outside both lists is false for both.
bool IsMobileDeviceClass(int32_t deviceClass) {
    return deviceClass == DEVICE_CLASS_IOS || deviceClass == DEVICE_CLASS_ANDROID || deviceClass == DEVICE_CLASS_METRO;
}

bool DecideLowResources(const std::shared_ptr<IDeviceTypeInfo>& profile, int32_t mode, float requestedWidth,
                        float requestedHeight) {
    // Mode 1 forces yes and any other non-zero mode forces no; only mode 0 looks at the profile.
    if (mode == 1)
        return true;
    if (mode != 0)
        return false;
    const char* limitText = profile ? profile->GetAttribute("LowResourcesResolution") : nullptr;
    // A null profile also ends here, which is why the code below can use profile without another
    // check.
    if (!limitText)
        return false;
    const vec2 limit = StringToVec2(limitText);
    // The half pixel lets a size equal to the limit pass despite float rounding. With a limit of
    // 480 by 320, 480x320 counts as low and 800x480 does not. A limit of zero becomes 0.5, which
    // no whole pixel size fits.
    const float limitWidth = limit.x + 0.5f;
    const float limitHeight = limit.y + 0.5f;
    // Stands when neither a request nor a resolution is given, and is too large for ordinary
    // limits, so the answer is no.
    float width = 9999.0f;
    float height = 9999.0f;
    // A request counts only when both sides are positive; otherwise both come from the profile's
    // first resolution.
    if (requestedWidth > 0.0f && requestedHeight > 0.0f) {
        width = requestedWidth;
        height = requestedHeight;
    } else if (!profile->GetResolutions().empty()) {
        width = static_cast<float>(profile->GetResolutions().front().width);
        height = static_cast<float>(profile->GetResolutions().front().height);
    }
    return width <= limitWidth && height <= limitHeight;
}

// ---------------------------------------------------------------- manager

CPortingManager::CPortingManager(const IPortingContext* context) : m_context(context) {}

CPortingManager::~CPortingManager() = default;

std::shared_ptr<IDeviceTypeInfo> CPortingManager::ContextDevice() const {
    // Without a context there is no device: ChooseGroup then finds no group and GetDictionaries
    // gives an empty text.
    return m_context ? m_context->GetDeviceProfile() : nullptr;
}

std::shared_ptr<IDeviceTypeInfo> CPortingManager::GetDeviceById(int32_t id) {
    for (const auto& profile : GetBuiltInDeviceProfiles())
        if (profile->GetId() == id)
            return profile;
    return {};
}

std::shared_ptr<IDeviceTypeInfo> CPortingManager::GetDeviceByName(const char* name) {
    if (!name)
        return {};
    // Compares the internal name exactly, including case: "ipad" is found, the display name "iPad"
    // is not.
    for (const auto& profile : GetBuiltInDeviceProfiles())
        if (std::strcmp(profile->GetName(), name) == 0)
            return profile;
    return {};
}

void CPortingManager::SetDeviceGroups(const std::shared_ptr<IDeviceTypeInfo>& device, const std::string& groups) {
    if (!device)
        return;
    auto it = m_bindings.find(device);
    // An unbound device counts as bound to "", so giving it empty groups changes nothing. The
    // conditional yields a new string, not a reference into the map, and the reference keeps it
    // alive until the function ends.
    const std::string& stored = it == m_bindings.end() ? std::string() : it->second;
    if (stored == groups)
        return;
    m_bindings[device] = groups;
    // Needed even when this device is already current: the choosing functions refill the list only
    // when the device differs and would otherwise go on using the old groups.
    SetCurrentDevice(device);
}

void CPortingManager::SetCurrentDevice(const std::shared_ptr<IDeviceTypeInfo>& device) {
    m_currentGroups.clear();
    // The [] adds an empty binding for a device that had none, which SetDeviceGroups treats like
    // no binding. A null device is left with an empty list.
    if (device)
        SplitString(m_bindings[device], ",", m_currentGroups, true);
    m_currentDevice = device;
}

// Returns an index into candidates, or -1. For a device bound to "hd,common", the candidates
// "common", "hd" give 1, because "hd" comes first in the device's list.
int32_t CPortingManager::ChooseGroupForDevice(const std::vector<const char*>& candidates,
                                              const std::shared_ptr<IDeviceTypeInfo>& device) {
    if (device != m_currentDevice)
        SetCurrentDevice(device);
    if (candidates.empty())
        return -1;
    // The device's own group order decides, not the candidates' order.
    for (const std::string& group : m_currentGroups) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            const char* c = candidates[i];
            // Null candidates are skipped. Lengths are compared first, so "hd" does not match
            // "hdpi"; of equal candidates the first wins.
            if (c && std::strlen(c) == group.size() && std::memcmp(c, group.data(), group.size()) == 0)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t CPortingManager::ChooseGroup(const std::vector<const char*>& candidates) {
    return ChooseGroupForDevice(candidates, ContextDevice());
}

int32_t CPortingManager::ChooseGroupForSelectedDevice(const std::vector<const char*>& candidates) {
    // Shares the split list with ChooseGroup, so alternating between the two with different
    // devices splits the text again on each call, with the same answers.
    return ChooseGroupForDevice(candidates, m_selectedDevice);
}

// The caller gets its own list, but the pointers in it lead to the shared profiles.
std::vector<std::shared_ptr<IDeviceTypeInfo>> CPortingManager::GetDevices() { return GetBuiltInDeviceProfiles(); }

void CPortingManager::SelectDevice(const std::shared_ptr<IDeviceTypeInfo>& device) {
    m_selectedDevice = device;
    SetCurrentDevice(device);
}

std::shared_ptr<IDeviceTypeInfo> CPortingManager::GetSelectedDevice() const { return m_selectedDevice; }

void CPortingManager::SetNote(const std::string& note) { m_note = note; }

const std::string& CPortingManager::GetNote() const { return m_note; }

const std::vector<std::string>& CPortingManager::GetSelectedDeviceGroups() {
    if (m_selectedDevice != m_currentDevice)
        SetCurrentDevice(m_selectedDevice);
    // A reference to the shared list: a later call that switches the current device rewrites it,
    // so copy it to keep it.
    return m_currentGroups;
}

vec2 CPortingManager::GetDragOffset() const {
    const bool leftHanded = m_context && m_context->IsLeftHanded();
    vec2 offset;
    if (const auto device = ContextDevice())
        if (const char* text = device->GetAttribute("DragOffset"))
            offset = StringToVec2(text);
    if (leftHanded)
        offset.x = -offset.x;
    return offset;
}

bool CPortingManager::IsEnabled() const { return true; }

void CPortingManager::GetAllGroups(std::vector<std::string>& out) const {
    out.clear();
    std::vector<std::string> parts;
    for (const auto& binding : m_bindings) {
        SplitString(binding.second, ",", parts, true);
        for (std::string& part : parts)
            if (std::find(out.begin(), out.end(), part) == out.end())
                out.push_back(std::move(part));
    }
    // Sorting makes the result independent of the order in which the bindings are visited.
    std::stable_sort(out.begin(), out.end());
}

std::string CPortingManager::GetDictionaries() const {
    const auto device = ContextDevice();
    const char* text = device ? device->GetAttribute("Dictionaries") : nullptr;
    if (!text)
        return {};
    std::string out = text;
    // The attribute holds commas because ";" would end its entry in the settings text. The swap is
    // made on a copy, so the shared profile keeps "text.xml,text_ios.xml" while the caller gets
    // "text.xml;text_ios.xml".
    std::replace(out.begin(), out.end(), ',', ';');
    return out;
}

} // namespace Orvex
