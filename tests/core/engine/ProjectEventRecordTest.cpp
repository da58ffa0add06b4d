#include "core/engine/ProjectEventRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Orvex::CHierarchyObject;
using Orvex::SProjectEventRecord;
using Orvex::WithPostingDelay;

// A stand-in target; records never look inside their target.
std::shared_ptr<CHierarchyObject> StandInTarget(const std::shared_ptr<int>& owner) {
    return std::shared_ptr<CHierarchyObject>(owner, reinterpret_cast<CHierarchyObject*>(owner.get()));
}

void ExpectRecord(const SProjectEventRecord& r, int32_t code, int32_t v1, int32_t v2,
                  const std::shared_ptr<CHierarchyObject>& target) {
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.value1, v1);
    EXPECT_EQ(r.value2, v2);
    EXPECT_EQ(r.target, target);
    EXPECT_EQ(r.delay, 0.0f);
    EXPECT_EQ(r.hasDelay, 0);
}

TEST(ProjectEventRecordTest, ConstructorsFillTheirArgumentsAndNothingElse) {
    auto owner = std::make_shared<int>(0);
    auto target = StandInTarget(owner);
    ExpectRecord(SProjectEventRecord(11, 22, 7), 7, 11, 22, nullptr);
    ExpectRecord(SProjectEventRecord(11, 7), 7, 11, 0, nullptr);
    ExpectRecord(SProjectEventRecord(7, target), 7, 0, 0, target);
    ExpectRecord(SProjectEventRecord(11, 7, target), 7, 11, 0, target);
    ExpectRecord(SProjectEventRecord(11, 22, 7, target), 7, 11, 22, target);
}

TEST(ProjectEventRecordTest, PostingDelayDecidesWhoseDelayApplies) {
    const SProjectEventRecord plain(1, 2, 3);
    const SProjectEventRecord zero = WithPostingDelay(plain, 0.0f);
    EXPECT_EQ(zero.hasDelay, 1); // its own delay of 0, not the project's default
    EXPECT_EQ(zero.delay, 0.0f);
    const SProjectEventRecord later = WithPostingDelay(plain, 2.5f);
    EXPECT_EQ(later.hasDelay, 1);
    EXPECT_EQ(later.delay, 2.5f);
    EXPECT_EQ(later.code, 3);
    EXPECT_EQ(later.value1, 1);
    EXPECT_EQ(later.value2, 2);
    EXPECT_EQ(WithPostingDelay(plain, -1.0f).hasDelay, 0);
    EXPECT_EQ(WithPostingDelay(plain, std::nanf("")).hasDelay, 0);
}

TEST(ProjectEventRecordTest, DelayedCopySharesTheTarget) {
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> watch = owner;
    {
        SProjectEventRecord source(5, 9, StandInTarget(owner));
        owner.reset();
        SProjectEventRecord delayed(source, 1.0f);
        EXPECT_EQ(delayed.target, source.target);
        EXPECT_EQ(delayed.target.use_count(), 2); // one reference each, nothing more
        source = SProjectEventRecord(1, 2);
        EXPECT_FALSE(watch.expired()); // the copy keeps the target alive on its own
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
