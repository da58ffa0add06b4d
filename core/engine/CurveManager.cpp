/*
 * Keeps curves grouped in named packs and moves whole packs between files and memory. Load reads
 * the engine pack and then the packs listed in the configuration; LoadPack takes a file record by
 * record, and SavePack writes the same layout back. A curve slot may hold null, standing for a
 * record of a type that is not supported, so code that walks the slots tests each one. Nothing
 * here locks the pack list, so callers keep changes on one thread from overlapping other use.
 */
#include "core/engine/CurveManager.h"

#include "core/engine/Curve.h"
#include "core/engine/IConfig.h"
#include "core/engine/PatternServices.h"
#include "core/engine/TextRoutines.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"

#include <cstdint>
#include <utility>

namespace Orvex {

namespace CurveManagerFile {
namespace {

// Smallest record: type and size.
constexpr uint32_t kRecordHeaderBytes = 8;

// Held weakly, so the manager lives only as long as someone outside holds it.
std::weak_ptr<ICurveManager> g_manager;

} // namespace
} // namespace CurveManagerFile

CCurveManager::CCurveManager(std::shared_ptr<ICurveStorage> storage) : m_storage(std::move(storage)) {}

// Names are compared exactly, letter case included. LoadPack files its curves under the lower-case
// name, so that spelling finds a loaded pack.
CCurveManager::SPack& CCurveManager::FindOrAddPack(const std::string& name) {
    for (SPack& pack : m_packs)
        if (pack.name == name)
            return pack;
    m_packs.push_back(SPack{name, {}});
    return m_packs.back();
}

std::shared_ptr<ICurve> CCurveManager::CreateCurve(const std::string& packName, const std::string& curveName,
                                                   int32_t type) {
    // Another type gives null, and no pack is added for it.
    if (type != CURVE_TYPE_CATMULL_ROM)
        return {};
    auto curve = std::make_shared<CCatmulRomSpline>(curveName, packName);
    FindOrAddPack(packName).curves.push_back(curve);
    return curve;
}

void CCurveManager::Load() {
    // Comes first, so on a fresh manager FindCurve meets the engine's curves before equally named
    // ones from the listed packs.
    LoadPack(kEnginePack);
    if (!m_storage)
        return;
    const std::shared_ptr<IConfig> config = m_storage->GetConfig();
    std::string packList;
    if (!config || !config->GetString(kPackListKey, packList) || packList.empty())
        return;
    // Results are not looked at: a pack that fails to load does not stop the ones after it.
    for (const std::string& name : PatternServices::FindAllMatches(kPackNamePattern, packList))
        LoadPack(name);
}

bool CCurveManager::LoadPack(const std::string& fileName) {
    if (!m_storage)
        return false;
    const std::shared_ptr<IStreamReader> stream = m_storage->OpenFile(fileName);
    if (!stream)
        return false;

    // An empty file is a pack saved without curves.
    int32_t count = 0;
    const int32_t got = stream->ReadInt(count);
    if (got != 4 && got != 0) {
        LogError("Curve pack \"%s\" is cut short; not loaded", fileName.c_str());
        return false;
    }
    // A record takes at least 8 bytes, so with 20 bytes left at most 2 curves are believed. This
    // bounds the loop before it starts; a negative count simply yields no curves.
    if (count > 0 && static_cast<uint32_t>(count) > BytesLeft(*stream) / CurveManagerFile::kRecordHeaderBytes) {
        LogError("Curve pack \"%s\" claims %d curves in %u bytes; not loaded", fileName.c_str(), count,
                 BytesLeft(*stream));
        return false;
    }

    // Curves gather here first, so a pack damaged halfway adds nothing to the manager.
    std::vector<std::shared_ptr<ICurve>> curves;
    for (int32_t i = 0; i < count; ++i) {
        std::shared_ptr<ICurve> curve;
        if (!ReadCurveRecord(*stream, fileName, curve)) {
            LogError("Curve pack \"%s\" is damaged at curve %d of %d; not loaded", fileName.c_str(), i + 1, count);
            return false;
        }
        // The null of a skipped record is stored too, which keeps the later curves at their
        // positions from the file.
        curves.push_back(std::move(curve));
    }
    if (curves.empty())
        return true;

    std::string packName = fileName;
    ToLowerAscii(packName);
    SPack& pack = FindOrAddPack(packName);
    for (auto& curve : curves)
        pack.curves.push_back(std::move(curve));
    return true;
}

// True means the stream stands at the next record, not that there is a curve: an unsupported type
// is skipped and gives true with a null curve. False means that the record is damaged.
bool CCurveManager::ReadCurveRecord(IStreamReader& stream, const std::string& packFileName,
                                    std::shared_ptr<ICurve>& curve) {
    curve.reset();
    int32_t type = 0;
    uint32_t size = 0;
    if (stream.ReadInt(type) != 4 || stream.ReadUnsigned(size) != 4)
        return false;
    // The second limit is there because Skip is given the size as a signed 32-bit number.
    if (size > BytesLeft(stream) || size > static_cast<uint32_t>(INT32_MAX))
        return false;
    if (type != CURVE_TYPE_CATMULL_ROM)
        return size == 0 || stream.Skip(static_cast<int32_t>(size));
    auto spline = std::make_shared<CCatmulRomSpline>(std::string(), packFileName);
    if (!spline->Read(stream))
        return false;
    curve = std::move(spline);
    return true;
}

// Null comes back both for a damaged record, which is logged, and for an unsupported type, which
// is not.
std::shared_ptr<ICurve> CCurveManager::ReadCurve(IStreamReader& stream, const std::string& packFileName) {
    std::shared_ptr<ICurve> curve;
    if (!ReadCurveRecord(stream, packFileName, curve))
        LogError("Damaged curve record in \"%s\"", stream.GetName().c_str());
    return curve;
}

bool CCurveManager::SavePack(const std::string& packName) {
    SPack& pack = FindOrAddPack(packName);
    // The file is created before the curves are counted, so a pack without curves leaves an empty
    // file, which LoadPack accepts. An unknown pack name is saved this way too, after
    // FindOrAddPack has added it.
    const std::shared_ptr<IStreamWriter> stream = m_storage ? m_storage->CreateFile(packName, kSaveFolder) : nullptr;
    if (!stream) {
        LogError("Cannot create curve pack \"%s/%s\"", kSaveFolder, packName.c_str());
        return false;
    }
    // Null slots are not written, so they must not be counted either, or the stored count would
    // exceed the records.
    int32_t count = 0;
    for (const auto& curve : pack.curves)
        if (curve)
            ++count;
    if (count == 0)
        return true;

    bool complete = stream->WriteInt(count) == 4;
    for (const auto& curve : pack.curves)
        if (curve)
            complete = curve->Write(*stream) && complete;
    if (!complete)
        LogError("Curve pack \"%s/%s\" was not written whole", kSaveFolder, packName.c_str());
    return complete;
}

bool CCurveManager::SaveAll() {
    bool all = true;
    // SavePack may not add packs here (every name is in the list already).
    for (size_t i = 0; i < m_packs.size(); ++i) {
        const std::string name = m_packs[i].name;
        // SavePack stands first in the expression so that the remaining packs are saved even after
        // one has failed.
        all = SavePack(name) && all;
    }
    return all;
}

// The index runs through all packs in order. With packs of 3 and 2 curves, index 4 leaves 4 - 3 =
// 1, the second curve of the second pack. The result is null for an index out of range and for a
// null slot.
std::shared_ptr<ICurve> CCurveManager::GetCurve(int32_t index) const {
    if (index < 0)
        return {};
    size_t rest = static_cast<size_t>(index);
    for (const SPack& pack : m_packs) {
        if (rest < pack.curves.size())
            return pack.curves[rest];
        rest -= pack.curves.size();
    }
    return {};
}

std::shared_ptr<ICurve> CCurveManager::FindCurve(const std::string& name) const {
    for (const SPack& pack : m_packs)
        for (const auto& curve : pack.curves)
            if (curve && EqualsNoCase(curve->GetName(), name))
                return curve;
    return {};
}

// Counts null slots as well, so that it matches the index range of GetCurve.
int32_t CCurveManager::GetCurveCount() const {
    size_t total = 0;
    for (const SPack& pack : m_packs)
        total += pack.curves.size();
    return static_cast<int32_t>(total);
}

bool CCurveManager::RemoveCurve(const std::string& name) {
    for (SPack& pack : m_packs)
        for (auto it = pack.curves.begin(); it != pack.curves.end(); ++it)
            if (*it && EqualsNoCase((*it)->GetName(), name)) {
                // Only the first match goes, and the indexes of all later curves drop by one. A
                // caller that still holds the curve keeps it alive.
                pack.curves.erase(it);
                return true;
            }
    return false;
}

std::vector<std::string> CCurveManager::GetPackNames() const {
    std::vector<std::string> names;
    names.reserve(m_packs.size());
    for (const SPack& pack : m_packs)
        names.push_back(pack.name);
    return names;
}

std::shared_ptr<ICurveManager> CreateCurveManager(std::shared_ptr<ICurveStorage> storage) {
    // While a manager is alive it is returned as it is, and the storage passed in is ignored.
    if (auto existing = CurveManagerFile::g_manager.lock())
        return existing;
    auto manager = std::make_shared<CCurveManager>(std::move(storage));
    CurveManagerFile::g_manager = manager;
    return manager;
}

} // namespace Orvex
