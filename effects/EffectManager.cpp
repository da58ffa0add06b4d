/*
 * Answers effect requests from a map keyed by path without extension and fills a new entry from
 * disk when asked to. GetEffect stores the entry before loading it; Load tries the binary stream
 * first and otherwise has the engine root build a hierarchy. On that second route the entry
 * travels through a thread-local weak reference, so code deep inside the load can fetch it with
 * GetEntryBeingLoaded.
 */
#include "effects/EffectManager.h"

#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "effects/EffectInstance2D.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <utility>

namespace Orvex {
namespace EffectManagerCpp {
namespace {

// Returned by reference, so that Create and Release change the stored pointer itself.
std::shared_ptr<CEffectManager>& TheEffectManager() {
    static std::shared_ptr<CEffectManager> manager;
    return manager;
}

// Each thread's own: the loader thread and the main thread may each be
// loading an effect's hierarchy.
std::weak_ptr<CEffectInstance2D>& EntryBeingLoaded() {
    thread_local std::weak_ptr<CEffectInstance2D> entry;
    return entry;
}

char LowerAZ(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Names the entry being loaded for the time of a hierarchy load; restores
// the previous one (a load inside a load) afterwards.
class ScopedEntryBeingLoaded {
public:
    // The initialiser saves the old value before the body overwrites it. With B loaded inside A,
    // the name goes A, B, A and then back to empty.
    explicit ScopedEntryBeingLoaded(const std::shared_ptr<CEffectInstance2D>& entry) : m_previous(EntryBeingLoaded()) {
        EntryBeingLoaded() = entry;
    }
    ~ScopedEntryBeingLoaded() { EntryBeingLoaded() = m_previous; }
    ScopedEntryBeingLoaded(const ScopedEntryBeingLoaded&) = delete;
    ScopedEntryBeingLoaded& operator=(const ScopedEntryBeingLoaded&) = delete;

private:
    std::weak_ptr<CEffectInstance2D> m_previous;
};

} // namespace
} // namespace EffectManagerCpp

bool CEffectManager::SKeyLess::operator()(const std::string& a, const std::string& b) const {
    using EffectManagerCpp::LowerAZ;
    // Comparing as unsigned puts bytes above 127 after ASCII whether or not char is signed.
    // "FX/Fire" and "fx/fire" are one key, since neither is less than the other.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAZ(x)) < static_cast<unsigned char>(LowerAZ(y));
    });
}

std::shared_ptr<CEffectManager> CEffectManager::Create() {
    std::shared_ptr<CEffectManager>& manager = EffectManagerCpp::TheEffectManager();
    if (!manager)
        manager = std::make_shared<CEffectManager>();
    return manager;
}

std::shared_ptr<CEffectManager> CEffectManager::GetInstance() { return EffectManagerCpp::TheEffectManager(); }

void CEffectManager::Release() { EffectManagerCpp::TheEffectManager().reset(); }

std::shared_ptr<CEffectInstance2D> CEffectManager::GetEntryBeingLoaded() {
    return EffectManagerCpp::EntryBeingLoaded().lock();
}

std::string CEffectManager::MakeKey(const std::string& path) {
    // "fx/fire.big.orvexeffect" gives "fx/fire.big"; ".orvexeffect" gives "", which GetEffect
    // refuses.
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::shared_ptr<CEffectInstance2D> CEffectManager::GetEffect(const std::string& path, bool load) {
    const std::string key = MakeKey(path);
    if (key.empty())
        return nullptr;
    if (auto found = m_entries.find(key); found != m_entries.end())
        return found->second;
    auto entry = std::make_shared<CEffectInstance2D>(key);
    // Stored before loading, so a request for the same key made during the load finds this entry
    // instead of starting a second load.
    m_entries.emplace(key, entry);
    if (load)
        Load(path, entry);
    return entry;
}

bool CEffectManager::ListEffectTextures(const std::string& path, std::vector<std::string>& textures) {
    std::shared_ptr<CEffectInstance2D> effect = GetEffect(path, true);
    if (!effect)
        return false;
    // Names are appended in emitter order, duplicates included; what the vector already held
    // stays.
    for (const SEmitterDesc& emitter : effect->GetEmitters())
        textures.push_back(emitter.texture);
    return true;
}

void CEffectManager::Load(const std::string& path, const std::shared_ptr<CEffectInstance2D>& entry) {
    ILorq* root = GetEngineInterface();
    if (!root)
        return;
    std::shared_ptr<IFileSystem> files = root->GetFileSystem();
    const std::string binaryName = entry->GetKey() + ".orvexeffect";
    // Without a file system the stream is empty too, and the hierarchy route is taken.
    if (std::shared_ptr<IStreamReader> stream = files ? files->OpenRead(binaryName, true) : nullptr) {
        entry->ReadBinary(*stream);
        return;
    }
    std::shared_ptr<IHierarchy> hierarchy;
    {
        EffectManagerCpp::ScopedEntryBeingLoaded loading(entry);
        hierarchy = root->LoadParticleSystem(path, 0, false);
    }
    if (hierarchy)
        hierarchy->Unload();
    // Runs on the hierarchy route even when no hierarchy came back; the binary route returns
    // before it.
    entry->PrepareTables();
}

} // namespace Orvex
