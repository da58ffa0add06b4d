#include "effects/EffectCurves.h"

namespace Orvex {

bool EffectDirectionTableWanted(const SEmitterDesc& emitter, int64_t particles) {
    const bool fixedDirection =
        emitter.initialDirectionType == INITIAL_DIRECTION_FIXED || emitter.shape == EMITTER_SHAPE_POINT;
    return fixedDirection && emitter.initialDirection.useRandom && particles >= 2 * kEffectUnitSteps;
}

std::vector<vec2> EffectDirectionTable(const SEffectRangeParam& direction) {
    std::vector<vec2> directions(static_cast<size_t>(kEffectUnitSteps));
    for (int32_t k = 0; k < kEffectUnitSteps; ++k) {
        SEffectFixedDraw fixed{k};
        directions[size_t(k)] = EffectDirection(direction, fixed);
    }
    return directions;
}

std::shared_ptr<const SEffectCurveTables> CEffectInstance2D::SCurveCache::Ready(const SEmitterDesc& emitter,
                                                                                size_t index) {
    SKey key(emitter);
    std::lock_guard<std::mutex> hold(lock);
    if (entries.size() <= index)
        entries.resize(index + 1);
    std::optional<SEntry>& entry = entries[index];
    if (entry && entry->key == key)
        return entry->tables;
    std::shared_ptr<const SEffectCurveTables> tables;
    const SEffectCurveTables* differs = nullptr;
    for (const std::optional<SEntry>& other : entries) {
        if (!other || &other == &entry || other->tables.get() == differs || !other->key.Current())
            continue;
        if (key.SameCurves(other->key)) {
            tables = other->tables;
            break;
        }
        // The emitters after it that share its tables differ too.
        differs = other->tables.get();
    }
    if (!tables) {
        auto made = std::make_shared<SEffectCurveTables>();
        made->Make(emitter);
        tables = std::move(made);
    }
    entry = SEntry{key, {}, tables};
    SEffectCurveTables::Sources sources;
    SEffectCurveTables::SourcesOf(emitter, sources);
    for (int k = 0; k < kAll; ++k)
        if (key.curves[k])
            entry->held[k] = *sources[k].first;
    return tables;
}

std::shared_ptr<const std::vector<vec2>> CEffectInstance2D::SCurveCache::DirectionTableOf(
    const SEffectRangeParam& direction, bool keptOnly) {
    uint32_t minimum, maximum;
    std::memcpy(&minimum, &direction.minimum, sizeof minimum);
    std::memcpy(&maximum, &direction.maximum, sizeof maximum);
    // Under the lock.
    const auto kept = [&]() -> std::shared_ptr<const std::vector<vec2>> {
        for (const SDirectionTable& table : directionTables)
            if (table.minimum == minimum && table.maximum == maximum)
                return table.directions;
        return nullptr;
    };
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto table = kept())
            return table;
        if (keptOnly && directionTables.size() >= kDirectionTablesKept)
            return nullptr;
    }
    // Made outside the lock: another run may make the same one meanwhile,
    // and the first kept serves from then on.
    auto made = std::make_shared<const std::vector<vec2>>(EffectDirectionTable(direction));
    std::lock_guard<std::mutex> hold(lock);
    if (auto table = kept())
        return table;
    if (directionTables.size() < kDirectionTablesKept)
        directionTables.push_back({minimum, maximum, made});
    return made;
}

std::shared_ptr<const SEffectCurveTables> CEffectInstance2D::SCurveCache::Ready(
    const std::vector<SEmitterDesc>& emitters, const SEmitterDesc& emitter) {
    if (!emitter.particleColor.useCurve && !emitter.size.useCurve && !emitter.rotationSpeed.useCurve &&
        !emitter.gravity.useCurve && !emitter.dumpForce.useCurve) {
        // No curves to read: one empty set serves all.
        static const std::shared_ptr<const SEffectCurveTables> none = std::make_shared<SEffectCurveTables>();
        return none;
    }
    if (!emitters.empty() && &emitter >= emitters.data() && &emitter < emitters.data() + emitters.size())
        return Ready(emitter, size_t(&emitter - emitters.data()));
    auto made = std::make_shared<SEffectCurveTables>();
    made->Make(emitter);
    return made;
}

CEffectInstance2D::CCurveCacheHolder::CCurveCacheHolder() : m_cache(std::make_shared<SCurveCache>()) {}

void CEffectInstance2D::PrepareTables() const {
    {
        std::lock_guard<std::mutex> hold(m_curveCache->lock);
        if (m_curveCache->entries.size() > m_emitters.size())
            m_curveCache->entries.resize(m_emitters.size());
    }
    std::vector<const SEmitterDesc*> directed;
    for (size_t i = 0; i < m_emitters.size(); ++i) {
        const SEmitterDesc& emitter = m_emitters[i];
        m_curveCache->Ready(emitter, i);
        // The fast-forward to a start offset reads the random fixed
        // directions of emitters that may make many particles.
        if (m_startOffset > 0.0f && EffectDirectionTableWanted(emitter, emitter.maxParticles))
            directed.push_back(&emitter);
    }
    // Those that start first first: where more are kept than there is room
    // for, those fill the particles' bound.
    const auto starts = [](const SEmitterDesc* e) {
        return std::isnan(e->startOffset) ? std::numeric_limits<float>::infinity() : e->startOffset;
    };
    std::stable_sort(directed.begin(), directed.end(),
                     [&](const SEmitterDesc* a, const SEmitterDesc* b) { return starts(a) < starts(b); });
    for (const SEmitterDesc* emitter : directed)
        if (!m_curveCache->DirectionTableOf(emitter->initialDirection, true))
            break;

    // The lists of the first play from the start offset: for each emitter
    // the particles it may hold there (its rate over the longest life, at
    // most its bound), all of them within the run's bound; only for an
    // effect that holds many (smaller lists cost little to touch at play).
    constexpr int64_t kFirstPlayListsFrom = 16384;
    std::vector<int64_t> sizes(m_emitters.size(), 0);
    int64_t total = 0;
    if (m_startOffset > 0.0f) {
        float longest = 0.0f;
        for (const SEmitterDesc& emitter : m_emitters)
            longest = std::max(longest, EffectLongestLife(emitter.lifeTime));
        const double span = double(std::min(longest, m_startOffset)) + double(kEffectMaxSubStep);
        for (size_t i = 0; i < m_emitters.size(); ++i) {
            const SEmitterDesc& emitter = m_emitters[i];
            const double rate =
                std::isfinite(emitter.particleFrequency) ? std::max(0.0f, emitter.particleFrequency) : 0.0;
            const double births = rate * span + 2.0;
            sizes[i] = int64_t(std::min(births, double(EffectWindowOf(emitter).most)));
            total += sizes[i];
        }
    }
    std::vector<SEmitterState> lists;
    if (total >= kFirstPlayListsFrom) {
        const int64_t bound = SEffectFileLimits::kMaxEffectParticles;
        lists.resize(m_emitters.size());
        for (size_t i = 0; i < m_emitters.size(); ++i) {
            const size_t size = size_t(total > bound ? sizes[i] * bound / total : sizes[i]);
            // Written once, so that their pages are the process's already.
            lists[i].renderInfos.resize(size);
            lists[i].motions.resize(size);
            lists[i].renderInfos.clear();
            lists[i].motions.clear();
        }
    }
    std::lock_guard<std::mutex> hold(m_curveCache->lock);
    m_curveCache->firstPlayLists = std::move(lists);
}

SEmitterState CEffectInstance2D::SCurveCache::TakeFirstPlayLists(size_t e) {
    SEmitterState taken;
    std::lock_guard<std::mutex> hold(lock);
    if (e < firstPlayLists.size()) {
        taken.renderInfos.swap(firstPlayLists[e].renderInfos);
        taken.motions.swap(firstPlayLists[e].motions);
    }
    return taken;
}

} // namespace Orvex
