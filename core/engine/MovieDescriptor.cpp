/*
 * Finds the file that should really be played for a movie name. The name is first checked for a
 * movie extension and turned into its descriptor's name; the host then supplies the bytes, which
 * are parsed, and the device's name picks between the default source and an override. The
 * functions keep no state and reach files and device only through the host.
 */
#include "core/engine/MovieDescriptor.h"

#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"

#include <memory>
#include <utility>

namespace Orvex {

// Searches the whole name, not just its end, so "clip.ogv.bak" passes too.
bool HasMovieExtension(const std::string& name) {
    return name.find(".orvexmovie") != std::string::npos || name.find(".ogv") != std::string::npos ||
           name.find(".webm") != std::string::npos;
}

std::string GetMovieDescriptorName(const std::string& movieName) {
    // Without a dot rfind gives npos, and substr then takes the whole name. A descriptor's own
    // name maps to itself.
    const size_t dot = movieName.rfind('.');
    return movieName.substr(0, dot) + ".orvexmovie";
}

bool ChooseMovieSource(const IXMLNode& descriptor, const std::string* deviceShortName, std::string& out) {
    if (!EqualsNoCaseCStr(descriptor.GetName(), "movie"))
        return false;
    // The default goes in first, so leaving the loop without a match needs no further work.
    out = descriptor.GetAttribute("source");
    if (!deviceShortName)
        return true;
    const unsigned count = descriptor.GetChildCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::shared_ptr<IXMLNode> child = descriptor.GetChild(i);
        if (!child || !EqualsNoCaseCStr(child->GetName(), "override") || !child->HasAttribute("device"))
            continue;
        // The first match ends the search, so order matters among overrides for one device. Its
        // source replaces the default even when the attribute is missing.
        if (EqualsNoCase(child->GetAttribute("device"), *deviceShortName)) {
            out = child->GetAttribute("source");
            return true;
        }
    }
    return true;
}

bool ResolveMovieSource(const std::string& movieName, IMovieDescriptorHost& host, std::string& out) {
    if (!HasMovieExtension(movieName))
        return false;
    const std::string descriptorName = GetMovieDescriptorName(movieName);
    if (!host.FileExists(descriptorName))
        return false;
    std::string bytes;
    if (!host.ReadFile(descriptorName, bytes))
        return false;
    const std::shared_ptr<IXMLNode> descriptor = ParseXML(std::move(bytes));
    if (!descriptor)
        return false;
    std::string device;
    const bool hasDevice = host.GetDeviceShortName(device);
    // A null pointer, not an empty string, says that there is no profile; with it the overrides
    // are not looked at.
    return ChooseMovieSource(*descriptor, hasDevice ? &device : nullptr, out);
}

} // namespace Orvex
