/*
 * Serves hit maps from one shared instance: a request is answered from the map by name, and on a
 * miss the file is opened, parsed and checked before it is stored. Both lookup methods end in Get,
 * so they share the same objects.
 */
#include "scene/scenarios/ResourceCache.h"

#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "scene/scenarios/HitMap.h"

namespace Orvex {

namespace ResourceCacheFile {
namespace {

// Holds a pointer rather than the cache itself, so that ReleaseInstance can empty it and
// GetInstance can fill it again. A reference taken from GetInstance must not be used after a
// release; hit maps already handed out live on through their shared pointers.
std::unique_ptr<ResourceCache>& Instance() {
    static std::unique_ptr<ResourceCache> instance;
    return instance;
}

} // namespace
} // namespace ResourceCacheFile

ResourceCache& ResourceCache::GetInstance() {
    std::unique_ptr<ResourceCache>& instance = ResourceCacheFile::Instance();
    if (!instance)
        instance = std::make_unique<ResourceCache>();
    return *instance;
}

void ResourceCache::ReleaseInstance() { ResourceCacheFile::Instance().reset(); }

IHitMapCache& GetHitMapCache() { return ResourceCache::GetInstance(); }

std::shared_ptr<IHitMap> ResourceCache::GetHitMap(const std::string& fileName) { return Get(fileName); }

std::shared_ptr<CHitMap> ResourceCache::Get(const std::string& fileName) {
    auto found = m_hitMaps.find(fileName);
    if (found != m_hitMaps.end())
        return found->second;

    CLorq* root = GetEngineRoot();
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    if (!files)
        return nullptr;
    std::shared_ptr<IStreamReader> stream = files->OpenRead(fileName, false);
    if (!stream)
        return nullptr;
    auto hitMap = std::make_shared<CHitMap>(*stream);
    if (!hitMap->IsValid())
        return nullptr;
    // Reached only by a valid map, as each failure above returns first and leaves no entry.
    m_hitMaps.emplace(fileName, hitMap);
    return hitMap;
}

} // namespace Orvex
