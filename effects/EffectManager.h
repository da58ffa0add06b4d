// CEffectManager: the cache of loaded particle effects, one
// CEffectInstance2D per effect file, shared by every object that plays it.
//
// The key of a path is its text up to, not including, its last "." (the
// whole path when it has none); folders stay part of it. Keys compare
// ignoring the case of A-Z only, so "Data/fx/Fire.orvexeffect" and
// "data/FX/fire.lorq_effect" name one entry. An entry lives from its first
// request until the cache is released and no object holds it; it is never
// reloaded.
//
// Loading an entry reads the binary file (key + ".orvexeffect") through the
// engine root's file system; when there is none, the engine root loads the
// path itself as a particle-system hierarchy and releases it at once: while
// it loads, its CParticleSystem root links itself to the entry being loaded
// (GetEntryBeingLoaded) and fills it. An entry nothing could fill stays
// empty (no emitters) and is not tried again.
//
// One cache exists between Create and Release (the start-up calls them);
// main thread only.
#pragma once

#include "effects/IEffectManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CEffectManager final : public IEffectManager {
public:
    // Orders keys ignoring the case of A-Z only.
    struct SKeyLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // Makes the one cache unless it exists; answers it.
    static std::shared_ptr<CEffectManager> Create();
    // Empty before Create and after Release.
    static std::shared_ptr<CEffectManager> GetInstance();
    // Drops the global reference: the cache goes with its last holder.
    static void Release();
    // The entry whose hierarchy form is loading; empty otherwise.
    static std::shared_ptr<CEffectInstance2D> GetEntryBeingLoaded();
    // The key of a path ("" when it has none).
    static std::string MakeKey(const std::string& path);

    // Empty only for a path without a key. With load set, a new entry is
    // filled from its files; an entry already cached is returned as it is.
    std::shared_ptr<CEffectInstance2D> GetEffect(const std::string& path, bool load) override;
    bool ListEffectTextures(const std::string& path, std::vector<std::string>& textures) override;
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    // The binary file first, else the hierarchy form.
    void Load(const std::string& path, const std::shared_ptr<CEffectInstance2D>& entry);

    std::map<std::string, std::shared_ptr<CEffectInstance2D>, SKeyLess> m_entries;
};

} // namespace Orvex
