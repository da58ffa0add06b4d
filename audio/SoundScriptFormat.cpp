// The ".snd" form of sound scripts: the reader builds the node tree from a
// parsed document, the writer turns a tree back into elements.
#include "audio/SampleFile.h"
#include "audio/SoundScript.h"

#include "core/engine/XmlNode.h"
#include "core/rtti/NumberText.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Orvex {

namespace SoundScriptFormatCpp {
namespace {

// Writes the forms that ReadBoolAttribute understands: the first character 1 is true, 0 is false.
std::string BoolText(bool value) { return value ? "1" : "0"; }

// The node of an element name inside the root or a container; empty for a
// name the form does not have.
std::shared_ptr<CContainerContent> MakeSoundNode(const IXMLNode& element) {
    // These names must stay equal to what GetClassName returns, since Save writes that as the
    // element name and a mismatch would make a saved node unknown on reading. CSoundInstance is
    // not among them: it is the root only.
    if (element.IsName("CSoundContainer"))
        return std::make_shared<CSoundContainer>();
    if (element.IsName("CRandomContainer"))
        return std::make_shared<CRandomContainer>();
    if (element.IsName("CSequenceContainer"))
        return std::make_shared<CSequenceContainer>();
    if (element.IsName("CSample"))
        return std::make_shared<CSample>();
    return nullptr;
}

} // namespace
} // namespace SoundScriptFormatCpp

// --- values ------------------------------------------------------------------------------

float ReadFloatAttribute(const IXMLNode& element, const char* name, float fallback, bool* given) {
    const bool present = element.HasAttribute(name);
    // Written in both cases, so a flag left true by an earlier load is reset when the attribute is
    // absent.
    if (given)
        *given = present;
    return present ? NarrowToFloat(TextToDouble(element.GetAttribute(name))) : fallback;
}

int32_t ReadIntAttribute(const IXMLNode& element, const char* name, int32_t fallback, bool* given) {
    const bool present = element.HasAttribute(name);
    if (given)
        *given = present;
    return present ? TextToInt32(element.GetAttribute(name)) : fallback;
}

bool ReadBoolAttribute(const IXMLNode& element, const char* name, bool fallback, bool* given) {
    const bool present = element.HasAttribute(name);
    if (given)
        *given = present;
    if (!present)
        return fallback;
    // An attribute that is present but empty reads as false, even when the fallback is true; so
    // does a word such as "yes".
    const char first = element.GetAttribute(name)[0];
    return first == '1' || first == 'T' || first == 't';
}

// --- common attributes -------------------------------------------------------------------

bool CContainerContent::LoadAttributes(const IXMLNode* element) {
    // The fields are set directly rather than through the setters, which would hand values down to
    // children not yet read. Clamping therefore waits until the setters run later.
    if (!element)
        return false;
    m_pan = ReadFloatAttribute(*element, "Pan", 0.0f);
    m_pitch = ReadFloatAttribute(*element, "Pitch", 1.0f);
    m_volume = ReadFloatAttribute(*element, "Volume", 1.0f);
    m_weight = ReadIntAttribute(*element, "Weight", 1);
    m_looped = ReadBoolAttribute(*element, "Looped", false);
    // The present value serves as the fallback, so an absent time leaves the node's default in
    // place, 2.0 for the forced end. The flag then stays false and lets a time from above replace
    // it.
    m_fadeInTime = ReadFloatAttribute(*element, "FadeInTime", m_fadeInTime, &m_fadeInGiven);
    m_fadeOutTime = ReadFloatAttribute(*element, "FadeOutTime", m_fadeOutTime, &m_fadeOutGiven);
    m_forcedEndTime = ReadFloatAttribute(*element, "ForcedEndTime", m_forcedEndTime, &m_forcedEndGiven);
    return true;
}

// Own values are written, not those combined with the parent's; otherwise a reload would apply the
// parent factors twice.
void CContainerContent::SaveAttributes(IXMLNode& element) const {
    element.SetAttribute("Pan", FormatNumberG(m_pan));
    element.SetAttribute("Pitch", FormatNumberG(m_pitch));
    element.SetAttribute("Volume", FormatNumberG(m_volume));
    element.SetAttribute("Weight", OrvexFormat("%d", m_weight));
    element.SetAttribute("Looped", SoundScriptFormatCpp::BoolText(m_looped));
}

// --- containers --------------------------------------------------------------------------

bool CSoundContainer::LoadContainer(const IXMLNode& element) {
    if (!LoadAttributes(&element))
        return false;
    // Loading into a container that is already filled replaces its children instead of adding to
    // them.
    m_children.clear();
    m_queue.clear();
    // "Delay" stands in for whichever bound is missing. "Delay" 2 alone gives 2 to 2, "DelayMax" 3
    // alone gives 0 to 3, and "DelayMin" 2 alone gives 2 to 2 because SetDelay raises the maximum.
    // The wait after play is read the same way.
    const float delay = ReadFloatAttribute(element, "Delay", 0.0f);
    const float delayMin = ReadFloatAttribute(element, "DelayMin", delay);
    SetDelay(delayMin, ReadFloatAttribute(element, "DelayMax", delay));
    const float wait = ReadFloatAttribute(element, "WaitAfter", 0.0f);
    const float waitMin = ReadFloatAttribute(element, "WaitAfterMin", wait);
    SetWaitAfter(waitMin, ReadFloatAttribute(element, "WaitAfterMax", wait));
    for (unsigned i = 0; i < element.GetChildCount(); ++i) {
        std::shared_ptr<IXMLNode> childElement = element.GetChild(i);
        if (!childElement)
            continue;
        std::shared_ptr<CContainerContent> child = SoundScriptFormatCpp::MakeSoundNode(*childElement);
        if (!child) {
            // An unknown element costs only itself and what lies below it; reading goes on with
            // its next sibling.
            LogError("Unknown container type '%s' found during load of sound script", childElement->GetName());
            continue;
        }
        // Scripts are read recursively: a hostile one must not nest without
        // end.
        if (m_depth >= kMaxSoundScriptDepth) {
            // With the root at depth 0, a container at depth 31 still gets children at 32, while
            // one at 32 ends here. Leaving the loop gives one error line per container rather than
            // one for each child.
            LogError("Sound script nested deeper than %d levels; the rest is skipped",
                     static_cast<int>(kMaxSoundScriptDepth));
            break;
        }
        // Depth and play id must be set before Load: the child checks the nesting limit against
        // its depth, uses both in its log lines and passes them on to what it reads.
        child->SetDepth(static_cast<int16_t>(m_depth + 1));
        child->SetPlayId(m_playId);
        child->Load(childElement);
        m_children.push_back(child);
        // The times follow Load because only then is it known which ones the child gave itself.
        // With "FadeInTime" 1 on this container, a child that gives 0.2 keeps it, and one that
        // gives none takes 1 and passes it further down.
        child->SetFadeInTime(m_fadeInTime);
        child->SetFadeOutTime(m_fadeOutTime);
        child->SetForcedEndTime(m_forcedEndTime);
    }
    // Assigning each value to itself through its setter clamps volume and pan and hands the
    // results to the children, which have to be in the list by now.
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetVolume(m_volume);
    return true;
}

bool CSoundContainer::Load(const std::shared_ptr<IXMLNode>& element) { return element && LoadContainer(*element); }

bool CSoundContainer::Save(const std::shared_ptr<IXMLNode>& element) const {
    if (!element)
        return false;
    // Fails only without an element; the results of the children's Save calls are not looked at.
    SaveAttributes(*element);
    element->SetAttribute("DelayMin", FormatNumberG(m_delayMin));
    element->SetAttribute("DelayMax", FormatNumberG(m_delayMax));
    element->SetAttribute("WaitAfterMin", FormatNumberG(m_waitAfterMin));
    element->SetAttribute("WaitAfterMax", FormatNumberG(m_waitAfterMax));
    for (const std::shared_ptr<ISoundInstance>& child : m_children) {
        std::shared_ptr<IXMLNode> childElement = element->AddChild();
        childElement->SetName(child->GetClassName());
        child->Save(childElement);
    }
    return true;
}

// --- the root ----------------------------------------------------------------------------

bool CSoundInstance::Load(const std::shared_ptr<IXMLNode>& element) {
    if (!element || !LoadContainer(*element))
        return false;
    m_looped = ReadBoolAttribute(*element, "Looped", false);
    m_ambient = ReadBoolAttribute(*element, "Ambient", false);
    // The root's attributes become its base values: a caller's volume,
    // pitch and pan then scale them.
    m_volume = 1.0f;
    m_pan = 0.0f;
    m_pitch = 1.0f;
    // With "Volume" 0.5 in the document, a caller's SetVolume(0.8) gives the children 0.4. The own
    // values are put back to neutral above, or the attribute would count twice, as 0.25.
    m_parentVolume = ReadFloatAttribute(*element, "Volume", 1.0f);
    m_parentPan = ReadFloatAttribute(*element, "Pan", 0.0f);
    m_parentPitch = ReadFloatAttribute(*element, "Pitch", 1.0f);
    // LoadContainer has already handed down values computed from the old split, so the setters run
    // once more after the parent values are in place.
    SetPan(0.0f);
    SetPitch(1.0f);
    SetVolume(1.0f);
    return true;
}

bool CSoundInstance::Save(const std::shared_ptr<IXMLNode>& element) const {
    // The base method writes m_pan, m_pitch and m_volume under the same attribute names, so the
    // root's values below have to come after it.
    if (!CSoundContainer::Save(element))
        return false;
    // The root's attributes are its base values (the reader makes them its
    // parent values); its own values are what callers set while it plays.
    element->SetAttribute("Pan", FormatNumberG(m_parentPan));
    element->SetAttribute("Pitch", FormatNumberG(m_parentPitch));
    element->SetAttribute("Volume", FormatNumberG(m_parentVolume));
    element->SetAttribute("Looped", SoundScriptFormatCpp::BoolText(m_looped));
    element->SetAttribute("Ambient", SoundScriptFormatCpp::BoolText(m_ambient));
    return true;
}

// --- samples -----------------------------------------------------------------------------

bool CSample::Load(const std::shared_ptr<IXMLNode>& element) {
    // The null check sits in LoadAttributes; the element is used only after it has passed.
    if (!LoadAttributes(element.get()))
        return false;
    m_files.clear();
    for (unsigned i = 0; i < element->GetChildCount(); ++i) {
        std::shared_ptr<IXMLNode> fileElement = element->GetChild(i);
        if (!fileElement)
            continue;
        // Each child element becomes a sample file whatever its name. The depth is one below the
        // sample's, which matters for log lines and is not checked against the nesting limit.
        auto file = std::make_shared<CSampleFile>();
        file->Load(*fileElement);
        file->SetDepth(static_cast<int16_t>(m_depth + 1));
        file->SetPlayId(m_playId);
        m_files.push_back(file);
    }
    // The sample's own volume, pitch and pan have not reached the files yet. LoadContainer sees to
    // that when its closing setters go down through SetParentVolume and the like; a sample loaded
    // by itself needs its setters called.
    return true;
}

bool CSample::Save(const std::shared_ptr<IXMLNode>& element) const {
    if (!element)
        return false;
    SaveAttributes(*element);
    for (const std::shared_ptr<CSampleFile>& file : m_files) {
        std::shared_ptr<IXMLNode> fileElement = element->AddChild();
        // The reader does not examine this name, so it serves only whoever reads the document.
        fileElement->SetName("CSampleFile");
        file->Save(*fileElement);
    }
    return true;
}

bool CSampleFile::Load(const IXMLNode& element) {
    const float pan = ReadFloatAttribute(element, "Pan", 0.0f);
    const float pitch = ReadFloatAttribute(element, "Pitch", 1.0f);
    const float volume = ReadFloatAttribute(element, "Volume", 1.0f);
    const std::string name = element.GetAttribute("FileName");
    const bool looped = ReadBoolAttribute(element, "Looped", false);
    // The times go straight into the fields together with their flags, which record whether the
    // element gave them. Unlike the nodes, a file falls back to fixed values, so nothing from an
    // earlier load remains.
    m_fadeInTime = ReadFloatAttribute(element, "FadeInTime", 0.0f, &m_fadeInGiven);
    m_fadeOutTime = ReadFloatAttribute(element, "FadeOutTime", 0.0f, &m_fadeOutGiven);
    m_forcedEndTime = ReadFloatAttribute(element, "ForcedEndTime", 2.0f, &m_forcedEndGiven);
    SetFileName(name);
    SetVolume(volume);
    SetPan(pan);
    SetPitch(pitch);
    SetLooped(looped);
    return true;
}

// As with the nodes, the file's own values are written without the parent or master factors.
bool CSampleFile::Save(IXMLNode& element) const {
    element.SetAttribute("Pan", FormatNumberG(m_pan));
    element.SetAttribute("Pitch", FormatNumberG(m_pitch));
    element.SetAttribute("Volume", FormatNumberG(m_volume));
    element.SetAttribute("FileName", m_fileName);
    element.SetAttribute("Looped", SoundScriptFormatCpp::BoolText(m_looped));
    return true;
}

} // namespace Orvex
