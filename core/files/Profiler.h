// The engine's profiler: per thread, a tree of named timed sections with the
// performance-counter ticks spent in them (children included) and how often
// they were entered, and a report built from those trees.
//
// One profiler serves the process (GetProfiler, made on first use, alive until
// exit). Each thread records into its own tree: EnterSection opens the child
// of the thread's innermost open section with the given name (added when
// missing), LeaveSection closes the innermost one and adds its ticks and one
// call. ProfilerScope does both for a C++ scope.
//
// The report lists each thread's tree (the profiler's owner thread first,
// then the others by thread id) and, per thread, a table with one row per
// section name that sums every node of that name wherever it sits in the
// tree, ordered by inclusive ticks.
//
// Every operation takes the profiler's lock, so threads may record while
// another builds the report.
#pragma once

#include "core/files/CriticalSection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::ProfilerDetails {

// Bytes of a node's name field; names keep at most kNameSize - 1 characters.
inline constexpr size_t kNameSize = 128;
// Nodes per block of the node pool.
inline constexpr uint32_t kNodesPerBlock = 256;
// Width the tree listing pads each line to.
inline constexpr size_t kListingColumn = 45;

struct ProfilerNode {
    char name[kNameSize] = {}; // empty for the root of a thread's tree
    std::vector<ProfilerNode*> children;
    uint64_t ticks = 0; // accumulated ticks, children included
    uint32_t calls = 0; // completed entries
};

// One line of a per-thread table: every node of one name, summed.
struct ProfilerRow {
    std::string name;
    uint64_t inclusiveTicks = 0;
    uint64_t exclusiveTicks = 0;
    uint32_t calls = 0;
    double inclusiveMs = 0.0;
    double exclusiveMs = 0.0;
    double childMs = 0.0;
    double inclusiveMsPerCall = 0.0;
    double exclusiveMsPerCall = 0.0;
    double childMsPerCall = 0.0;
    double inclusivePercent = 0.0; // of the elapsed time
    double exclusivePercent = 0.0;
    double childPercent = 0.0;
};

// More inclusive ticks first. Rows with equal inclusive ticks come in no
// defined order.
struct ProfilerRowOrder {
    bool operator()(const ProfilerRow& a, const ProfilerRow& b) const { return a.inclusiveTicks > b.inclusiveTicks; }
};

// What the report holds for one thread.
struct ProfilerThreadReport {
    uint32_t threadId = 0;
    // The tree, depth first: two spaces per level, the name, padded with
    // spaces to kListingColumn characters.
    std::vector<std::string> lines;
    // One row per section name, ProfilerRowOrder.
    std::vector<ProfilerRow> rows;
};

struct ProfilerReport {
    int64_t elapsedTicks = 0; // since the profiler was made
    int64_t frequency = 0;    // ticks per second
    // Threads that recorded: the owner thread first, then by thread id.
    std::vector<ProfilerThreadReport> threads;
};

// Hands out nodes in blocks of kNodesPerBlock; nodes stay where they are
// until the pool is destroyed, and the pool only grows.
class ProfilerNodePool {
public:
    ProfilerNodePool();
    ~ProfilerNodePool();
    ProfilerNodePool(const ProfilerNodePool&) = delete;
    ProfilerNodePool& operator=(const ProfilerNodePool&) = delete;

    // A fresh node with an empty name, no children and zero counts.
    ProfilerNode* Allocate();
    size_t GetNodeCount() const;
    size_t GetBlockCount() const;

private:
    struct Block {
        uint32_t nodeCount = 0;
        uint32_t freeCount = 0;
        std::unique_ptr<ProfilerNode[]> nodes;
        ProfilerNode* nextFree = nullptr;
    };

    uint32_t m_nodesPerBlock = kNodesPerBlock;
    std::vector<std::unique_ptr<Block>> m_usedBlocks;
    std::unique_ptr<Block> m_current;
};

class ProfilerImpl {
public:
    // The calling thread becomes the owner thread; the start time is the
    // performance counter now.
    ProfilerImpl();
    ~ProfilerImpl();
    ProfilerImpl(const ProfilerImpl&) = delete;
    ProfilerImpl& operator=(const ProfilerImpl&) = delete;

    // Opens a section on the calling thread. Names longer than
    // kNameSize - 1 characters are cut there; a null name counts as empty.
    // The second form takes the counter value of the entry.
    void EnterSection(const char* name);
    void EnterSection(const char* name, int64_t counterNow);
    // Closes the calling thread's innermost open section: adds the ticks
    // since it was opened (0 when the counter went back) and one call.
    // False, with a warning logged, when the thread has no open section.
    bool LeaveSection();
    bool LeaveSection(int64_t counterNow);

    // The report as of now, or as of the given counter value and frequency.
    // An elapsed time of 0 or less makes every row with calls 100 %
    // inclusive and 0 % exclusive; a frequency of 0 or less gives 0 ms.
    ProfilerReport BuildReport() const;
    ProfilerReport BuildReport(int64_t counterNow, int64_t frequency) const;

    uint32_t GetOwnerThread() const { return m_ownerThread; }
    int64_t GetStartTime() const { return m_startTime; }
    size_t GetNodeCount() const;
    size_t GetBlockCount() const;
    // Sections the calling thread has open.
    size_t GetOpenSectionCount() const;

    // The id the profiler files the calling thread under.
    static uint32_t CurrentThreadId();

private:
    struct ThreadRecord {
        // The open sections, outermost first.
        std::vector<ProfilerNode*> nodes;
        // Counter value at the entry of each open section.
        std::vector<int64_t> entryTimes;
        ProfilerNode* root = nullptr;
    };

    ThreadRecord& RecordOfCurrentThread();
    ProfilerNode* FindOrAddChild(ProfilerNode* parent, const char* name);
    static void WalkTree(const ProfilerNode* root, std::vector<std::string>& lines);
    static void CollectNodes(const ProfilerNode* root, std::vector<const ProfilerNode*>& nodes);
    static std::vector<ProfilerRow> BuildRows(const ProfilerNode* root, uint64_t elapsed, int64_t frequency);
    ProfilerThreadReport BuildThreadReport(uint32_t threadId, const ThreadRecord& record, uint64_t elapsed,
                                           int64_t frequency) const;

    mutable CriticalSection m_lock;
    uint32_t m_ownerThread = 0;
    ProfilerNodePool m_pool;
    std::map<uint32_t, ThreadRecord> m_threads;
    int64_t m_startTime = 0;
};

// Enters a section of a profiler for the lifetime of the object.
class ProfilerScope {
public:
    ProfilerScope(ProfilerImpl& profiler, const char* name) : m_profiler(profiler) { m_profiler.EnterSection(name); }
    ~ProfilerScope() { m_profiler.LeaveSection(); }
    ProfilerScope(const ProfilerScope&) = delete;
    ProfilerScope& operator=(const ProfilerScope&) = delete;

private:
    ProfilerImpl& m_profiler;
};

} // namespace Orvex::ProfilerDetails

namespace Orvex {

// The process's profiler, made on the first call; it lives until exit.
std::shared_ptr<ProfilerDetails::ProfilerImpl> GetProfiler();

// Builds the report of GetProfiler(). It has no destination yet: the report
// is computed and dropped. Called once at engine teardown.
void PrintProfilerReport();

} // namespace Orvex
