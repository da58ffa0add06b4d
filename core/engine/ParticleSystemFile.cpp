/*
 * Reads and writes particle systems as a byte count, an XML document and, in one effect mode,
 * binary curve sections behind it. A section doesn't say which object it belongs to: reader and
 * writer both walk the hierarchy with the same collector and match sections to objects by
 * position. A change to the walk, the class test or the mode test therefore changes the file
 * format. Reading must load the XML first, since the objects and the mode come from it. Creating
 * and saving go through the engine root, which is given the finished hierarchy or the opened
 * stream.
 */
#include "core/engine/ParticleSystemFile.h"

#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/ICurvePropertyOwner.h"
#include "core/engine/ILorq.h"
#include "core/engine/PropertyLookup.h"
#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/IHierarchy.h"

#include <cstring>

namespace Orvex {
namespace ParticleSystemFileCpp {
namespace {

// The smallest encodings, for bounding counts by the bytes that remain: a
// property is at least its name's length word and its curve count, an
// entry at least its present flag.
constexpr uint32_t kMinPropertyBytes = 8;
constexpr uint32_t kMinEntryBytes = 4;

// Rejects a count that the remaining bytes can't hold, before memory is reserved for it. With 40
// bytes left and units of 8, a count of 5 passes and 6 fails. The bytes left are measured after
// the count itself has been read.
bool ReadCount(IStreamReader& stream, uint32_t unitBytes, int32_t& count) {
    if (stream.ReadInt(count) != 4 || count < 0)
        return false;
    return static_cast<uint32_t>(count) <= BytesLeft(stream) / unitBytes;
}

// Visits parents before their children and siblings in index order, which is the order of the
// sections in the file. The starting object isn't tested itself, and the walk also goes down
// through children that don't match, so a particle object inside another kind of object is found.
void CollectBelow(const std::shared_ptr<IHierarchyObject>& object,
                  std::vector<std::shared_ptr<IHierarchyObject>>& out) {
    const int count = object->GetChildCount();
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<IHierarchyObject> child = object->GetChild(i);
        if (!child)
            continue;
        if (ParticleSystemFile::IsParticleObjectClass(child->GetClassName()))
            out.push_back(child);
        CollectBelow(child, out);
    }
}

// Stands in for an entry that has no curve of its own, so that the later entries keep their index.
std::shared_ptr<ICurve> MakeOnePointCurve(ICurveManager& curves) {
    std::shared_ptr<ICurve> curve = curves.CreateCurve("", "", 1);
    if (curve)
        curve->AddPoint(vec2{0.0f, 0.0f});
    return curve;
}

// One curve section; false when the stream ran out or a count cannot fit.
bool ReadSection(IStreamReader& stream, ICurveManager& curves, const std::shared_ptr<IHierarchyObject>& object) {
    // An object that can't own curves still has its section read to the end; stopping here would
    // make the next object start in the middle of this one's bytes.
    auto owner = std::dynamic_pointer_cast<ICurvePropertyOwner>(object);
    int32_t propertyCount = 0;
    if (!ReadCount(stream, kMinPropertyBytes, propertyCount))
        return false;
    for (int32_t p = 0; p < propertyCount; ++p) {
        std::string name;
        int32_t curveCount = 0;
        // ReadString's result includes the four bytes of the length word, so an empty name gives 4
        // and anything less means that the stream ran out.
        if (stream.ReadString(name) < 4 || !ReadCount(stream, kMinEntryBytes, curveCount))
            return false;
        std::vector<std::shared_ptr<ICurve>> entries;
        entries.reserve(static_cast<size_t>(curveCount));
        for (int32_t c = 0; c < curveCount; ++c) {
            int32_t present = 0;
            if (stream.ReadInt(present) != 4)
                return false;
            std::shared_ptr<ICurve> curve;
            // Curve data follows only a flag of 1. Any other value takes no more bytes and gets
            // the one-point curve.
            if (present == 1)
                curve = curves.ReadCurve(stream, "");
            if (!curve)
                curve = MakeOnePointCurve(curves);
            entries.push_back(std::move(curve));
        }
        // A property listed with no entries leaves the object's present curves as they are.
        if (curveCount != 0 && owner)
            owner->SetCurves(name, entries);
    }
    return true;
}

// Writes a section for each object it is given, even one without curves, which gets a property
// count of 0. The reader expects that count, so leaving it out would shift the later sections.
void WriteSection(IStreamWriter& stream, const std::shared_ptr<IHierarchyObject>& object) {
    auto owner = std::dynamic_pointer_cast<ICurvePropertyOwner>(object);
    std::vector<std::string> names;
    const int count = owner ? owner->GetCurvePropertyCount() : 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = owner->GetCurvePropertyName(i);
        // The switch is a property of the object, looked up under the curve property's name. A
        // missing switch counts as off, and the curves of that property are then not saved.
        std::shared_ptr<IProperty> useCurve = object->FindProperty(ParticleSystemFile::kUseCurveProperty, name);
        bool used = false;
        if (useCurve)
            useCurve->GetBool(used);
        if (used)
            names.push_back(name);
    }
    // The names are gathered first because their count has to stand in front of them.
    stream.WriteInt(static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
        stream.WriteString(name);
        const std::vector<std::shared_ptr<ICurve>> entries = owner->GetCurves(name);
        stream.WriteInt(static_cast<int32_t>(entries.size()));
        for (const std::shared_ptr<ICurve>& curve : entries) {
            if (curve) {
                stream.WriteInt(1);
                curve->Write(stream);
            } else {
                // A null entry keeps its place through the flag alone. It doesn't come back as
                // null: reading puts a curve with the single point (0, 0) there.
                stream.WriteInt(0);
            }
        }
    }
}

} // namespace
} // namespace ParticleSystemFileCpp

namespace ParticleSystemFile {

// The root class is refused by its exact name before the looser test, which accepts the two words
// anywhere in a class name, so "MyCParticleBox" would count.
bool IsParticleObjectClass(const std::string& className) {
    if (className == kRootClassName)
        return false;
    return className.find("CEmitter") != std::string::npos || className.find("CParticle") != std::string::npos;
}

std::vector<std::shared_ptr<IHierarchyObject>> CollectParticleObjects(const std::shared_ptr<IHierarchyObject>& root) {
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    if (root)
        ParticleSystemFileCpp::CollectBelow(root, objects);
    return objects;
}

int32_t GetEffectMode(const std::shared_ptr<IHierarchyObject>& root) {
    // A missing root or mode property means that sections are expected. Read and Write both ask
    // here, so they agree on whether a file has them.
    int32_t mode = kCurveSectionsMode;
    if (root) {
        if (std::shared_ptr<IProperty> property = FindPropertyByName(*root, kModeProperty))
            property->GetInt(mode);
    }
    return mode;
}

std::shared_ptr<IHierarchy> Create(ILorq& root, const std::string& folder, const std::string& fileName, int32_t mode) {
    std::shared_ptr<IHierarchy> hierarchy = root.CreateHierarchy(true);
    // Without a folder the bare hierarchy is returned: no name, no system object and nothing
    // saved.
    if (!hierarchy || folder.empty())
        return hierarchy;

    const size_t dot = fileName.rfind('.');
    // Only the last extension goes: "smoke.big.xml" becomes "smoke.big". The result names both the
    // hierarchy and its system object.
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    if (auto form = std::dynamic_pointer_cast<IHierarchyXmlForm>(hierarchy))
        form->SetName(name);
    std::shared_ptr<IHierarchyObject> system = hierarchy->CreateNamedObject(name, kRootClassName, nullptr);
    if (system) {
        // Set before the save below, because the mode decides whether the saved file gets curve
        // sections.
        if (std::shared_ptr<IProperty> property = FindPropertyByName(*system, kModeProperty))
            property->SetInt(mode);
    }
    root.SaveParticleSystem(hierarchy, folder, fileName);
    return hierarchy;
}

std::shared_ptr<IHierarchy> Read(ILorq& root, const std::shared_ptr<IStreamReader>& stream, int32_t tag, bool editor) {
    if (!stream)
        return nullptr;
    std::shared_ptr<IHierarchy> hierarchy = root.CreateHierarchy(editor);
    if (!hierarchy)
        return nullptr;
    auto form = std::dynamic_pointer_cast<IHierarchyXmlForm>(hierarchy);
    // Without the document form the XML can't be applied, so the hierarchy just made is unloaded
    // before it is dropped.
    if (!form) {
        LogError("Particle system %s: the hierarchy has no document form", stream->GetName().c_str());
        hierarchy->Unload();
        return nullptr;
    }
    hierarchy->SetTag(tag);

    // The header: the XML byte count; 0 (or a count that cannot be read)
    // takes the rest of the stream, a count beyond it only what remains.
    int32_t length = 0;
    if (stream->ReadInt(length) != 4 || length < 0)
        length = 0;
    const uint32_t remaining = BytesLeft(*stream);
    // With 100 bytes remaining, a header of 40 takes 40 and leaves 60 for the sections, while 0 or
    // 250 takes all 100. In the latter case a file that should have sections ends in the warning
    // below.
    const uint32_t xmlBytes =
        length == 0 || static_cast<uint32_t>(length) > remaining ? remaining : static_cast<uint32_t>(length);
    std::string bytes(xmlBytes, '\0');
    const int32_t got = xmlBytes ? stream->Read(bytes.data(), xmlBytes) : 0;
    // A short read leaves zero bytes at the end of the buffer; they are cut off so that the parser
    // sees only what was read.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    std::shared_ptr<IXMLNode> document = root.CreateXMLNode();
    if (document)
        document->Load(std::move(bytes));

    form->SetName(GetFileTitle(stream->GetName()));
    if (document)
        form->LoadFromXML(document, true);

    std::shared_ptr<IHierarchyObject> system = hierarchy->GetRoot();
    // Collected after the load, since the XML is what fills the hierarchy.
    const std::vector<std::shared_ptr<IHierarchyObject>> objects = CollectParticleObjects(system);
    std::shared_ptr<ICurveManager> curves = root.GetCurveManager();
    if (!curves || GetEffectMode(system) != kCurveSectionsMode)
        return hierarchy;
    for (const std::shared_ptr<IHierarchyObject>& object : objects) {
        // Nothing in the stream marks where the next section starts, so after a failure the
        // remaining objects can't be matched and the loop stops. The hierarchy is still returned,
        // with the curves set so far.
        if (!ParticleSystemFileCpp::ReadSection(*stream, *curves, object)) {
            LogWarning("Particle system %s: the curve sections end early", stream->GetName().c_str());
            break;
        }
    }
    return hierarchy;
}

void Write(ILorq& root, const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IStreamWriter>& stream) {
    if (!hierarchy || !stream)
        return;
    auto form = std::dynamic_pointer_cast<IHierarchyXmlForm>(hierarchy);
    std::shared_ptr<IXMLNode> document = root.CreateXMLNode();
    // Checked before the first byte is written, so a failure here leaves the stream untouched.
    if (!form || !document) {
        LogError("Particle system %s: the hierarchy has no document form", hierarchy->GetName().c_str());
        return;
    }
    form->SaveToXML(document);

    // The XML length is known only after writing, so a zero holds its place and is overwritten
    // later. The position is remembered because the stream need not start at 0.
    const int32_t headerPosition = stream->Tell();
    stream->WriteInt(0);
    std::string xml;
    document->Save(xml);
    const int32_t written = stream->WriteRaw(xml);
    const uint32_t length = written > 0 ? static_cast<uint32_t>(written) : 0;
    // Spelled out byte by byte, lowest first, so the header doesn't depend on the machine's byte
    // order: 300 becomes 2C 01 00 00.
    const uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    stream->WriteAt(header, sizeof(header), headerPosition);

    std::shared_ptr<IHierarchyObject> system = hierarchy->GetRoot();
    // The same test as in Read; in other modes the file ends with the XML.
    if (GetEffectMode(system) != kCurveSectionsMode)
        return;
    for (const std::shared_ptr<IHierarchyObject>& object : CollectParticleObjects(system))
        ParticleSystemFileCpp::WriteSection(*stream, object);
}

void Save(ILorq& root, const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder,
          const std::string& fileName) {
    std::shared_ptr<IFileSystem> files = root.GetFileSystem();
    if (!files)
        return;
    std::shared_ptr<IStreamWriter> stream = files->OpenWrite(fileName, folder, 0);
    if (!stream)
        return;
    // Goes through the root and doesn't call Write here directly. The stream is open by then, so a
    // missing file system or a failed open ends the save without a message.
    root.WriteParticleSystem(hierarchy, stream);
}

} // namespace ParticleSystemFile
} // namespace Orvex
