// The process-wide cache of hit maps by logical file name. A map is read
// once, on the first request for its name, and kept only when it is valid;
// a name whose file is missing or not a hit map is tried again on the next
// request.
#pragma once

#include "scene/scenarios/IHitMapCache.h"

#include <map>
#include <memory>
#include <string>

namespace Orvex {

class CHitMap;

class ResourceCache : public IHitMapCache {
public:
    // The cache, made on first use.
    static ResourceCache& GetInstance();
    // Deletes the cache and everything it holds (the engine's teardown); the
    // next GetInstance makes a fresh one.
    static void ReleaseInstance();

    // The hit map of the file (names compare byte for byte), read through
    // the engine root's file system; empty when there is no engine root or
    // file system, the file cannot be opened, or it is not a valid hit map.
    std::shared_ptr<CHitMap> Get(const std::string& fileName);
    std::shared_ptr<IHitMap> GetHitMap(const std::string& fileName) override;

private:
    std::map<std::string, std::shared_ptr<CHitMap>> m_hitMaps;
};

} // namespace Orvex
