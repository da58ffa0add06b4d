// The property document form of reflected objects (CRttiClass::ReadNodes,
// WriteNodes): what the reader asks of the device it runs on.
//
// A multi-valued property stores one "VALUE" per device group:
//
//   <PROPERTY MULTIVALUED="1" NAME="Layout.Scale">
//     <VALUE>1</VALUE>
//     <VALUE GROUP="hd">2</VALUE>
//     <VALUE GROUP="phone">0.5</VALUE>
//   </PROPERTY>
//
// The reader hands the group names (in document order) to the device group
// chooser, which answers the index of the group that comes first in the
// current device's group list, or -1; on -1 the value without a group wins.
// Without an installed chooser, the published engine root's porting manager
// chooses (-1 when there is no root).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Orvex {

using DeviceGroupChooser = std::function<int32_t(const std::vector<const char*>& groups)>;

// Installs the chooser the document reader asks (an empty one restores the
// engine root's) and answers the one installed before.
DeviceGroupChooser SetDeviceGroupChooser(DeviceGroupChooser chooser);

// The index of the group chosen for the current device, or -1.
int32_t ChooseDeviceGroup(const std::vector<const char*>& groups);

// Installs a chooser for its own lifetime (tests, tools).
class ScopedDeviceGroupChooser {
public:
    explicit ScopedDeviceGroupChooser(DeviceGroupChooser chooser)
        : m_previous(SetDeviceGroupChooser(std::move(chooser))) {}
    ~ScopedDeviceGroupChooser() { SetDeviceGroupChooser(std::move(m_previous)); }
    ScopedDeviceGroupChooser(const ScopedDeviceGroupChooser&) = delete;
    ScopedDeviceGroupChooser& operator=(const ScopedDeviceGroupChooser&) = delete;

private:
    DeviceGroupChooser m_previous;
};

} // namespace Orvex
