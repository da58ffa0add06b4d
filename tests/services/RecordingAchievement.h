// An achievement for tests that writes down every event the container hands
// it, with the context stack as it saw it, and answers by a rule the test
// sets: by default a completion (5) for "Collect"/"Item" and an open
// instance (1) for everything else, so that each collected item is saved
// while the container's own "Collect"/"Achievement" reports change
// nothing. "Collected Items" counts the "Collect"/"Item" events and travels
// with the achievements file. It is completed when "Progress" reaches 1 or
// the test says so. Register it once per test program:
//     ORVEX_REGISTER_CLASS(TRecordingAchievement, 0) {
//         b.Field("Collected Items", &TRecordingAchievement::m_collected);
//     }
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "services/Achievement.h"
#include "services/AchievementContainer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Orvex {

class TRecordingAchievement : public CAchievement {
    ORVEX_CLASS(TRecordingAchievement, CAchievement)
public:
    struct SSeen {
        SProjectEventRecord event;
        // The context stack's frame count, and the innermost frame's
        // objects, when the event arrived.
        size_t frames = 0;
        std::vector<std::shared_ptr<CHierarchyObject>> innermost;
    };

    int32_t HandleEvent(const std::shared_ptr<CAchievementContainer>& container,
                        const SProjectEventRecord& event) override {
        SSeen seen{event, 0, {}};
        if (container) {
            const AchievementContextStack& stack = container->GetContextStack();
            seen.frames = stack.size();
            if (!stack.empty())
                for (const SAchievementContextEntry& entry : stack.back())
                    seen.innermost.push_back(entry.object);
        }
        seen_.push_back(std::move(seen));
        const bool item = event.code == GAME_EVENT_COLLECT && event.value1 == GAME_SUBJECT_ITEM;
        if (item)
            ++m_collected;
        if (answer)
            return answer(event);
        return item ? CAchievementContainer::kStateCompleted : CAchievementContainer::kStateInstance;
    }
    bool IsCompleted() const override { return completed || CAchievement::IsCompleted(); }
    void PushProgress() override {
        ++pushes;
        CAchievement::PushProgress();
    }
    void PullProgress() override {
        ++pulls;
        CAchievement::PullProgress();
    }

    // The events handed, oldest first.
    std::vector<SProjectEventRecord> Events() const {
        std::vector<SProjectEventRecord> events;
        for (const SSeen& seen : seen_)
            events.push_back(seen.event);
        return events;
    }

    std::vector<SSeen> seen_;
    // Replaces the default rule when set.
    std::function<int32_t(const SProjectEventRecord&)> answer;
    bool completed = false;
    int pushes = 0;
    int pulls = 0;
    // Reflected ("Collected Items").
    int32_t m_collected = 0;
};

} // namespace Orvex
