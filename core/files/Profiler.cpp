/*
 * Times named sections per thread in trees of pooled nodes and turns those trees into a report.
 * Entering a section finds or adds a node under the thread's innermost open one and pushes it with
 * its entry time; leaving pops that pair and adds the ticks and one call, so both have to happen
 * on the same thread. Building a report holds the same lock as recording and makes, for each
 * thread, an indented listing and a table summed by name. The private helpers that touch the trees
 * take no lock themselves and rely on their public caller holding it.
 */
#include "core/files/Profiler.h"

#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "shim/win32/Kernel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace Orvex::ProfilerDetails {

namespace ProfilerCpp {
namespace {

// Copies name into a node's field, cut to the field and zero-terminated.
void StoreName(char (&field)[kNameSize], const char* name) {
    // A null name gives length 0 and so an empty field. A 200-character name gives 127, which
    // leaves the last byte for the terminator.
    size_t length = name ? strnlen(name, kNameSize - 1) : 0;
    // Keeps a null name away from memcpy, which must not get a null pointer even for zero bytes.
    if (length)
        std::memcpy(field, name, length);
    field[length] = '\0';
}

// True when the stored name equals name cut to the field.
bool NameMatches(const char (&field)[kNameSize], const char* name) {
    if (!name)
        return field[0] == '\0';
    // At most 127 characters are compared, as many as StoreName keeps, so a 200-character name
    // finds its own node again. Two names that differ only after character 127 share one node.
    return std::strncmp(field, name, kNameSize - 1) == 0 && field[strnlen(name, kNameSize - 1)] == '\0';
}

double TicksToDouble(uint64_t ticks) { return static_cast<double>(ticks); }

} // namespace
} // namespace ProfilerCpp

// ---------------------------------------------------------------------------
// Node pool
// ---------------------------------------------------------------------------

ProfilerNodePool::ProfilerNodePool() = default;
ProfilerNodePool::~ProfilerNodePool() = default;

// Serves nodes front to back from the current block. With 256 nodes to a block, the 257th call
// finds freeCount 0, retires the block and returns the first node of a new one.
ProfilerNode* ProfilerNodePool::Allocate() {
    if (!m_current || m_current->freeCount == 0) {
        // A full block is kept, not freed: the trees hold raw pointers to its nodes.
        if (m_current)
            m_usedBlocks.push_back(std::move(m_current));
        auto block = std::make_unique<Block>();
        block->nodeCount = m_nodesPerBlock;
        block->freeCount = m_nodesPerBlock;
        block->nodes = std::make_unique<ProfilerNode[]>(m_nodesPerBlock);
        block->nextFree = block->nodes.get();
        m_current = std::move(block);
    }
    ProfilerNode* node = m_current->nextFree;
    ++m_current->nextFree;
    --m_current->freeCount;
    return node;
}

// Retired blocks are always full, so only the current one needs its free nodes taken off. After
// 300 allocations that is 1 * 256 + (256 - 212) = 300.
size_t ProfilerNodePool::GetNodeCount() const {
    size_t count = m_usedBlocks.size() * m_nodesPerBlock;
    if (m_current)
        count += m_current->nodeCount - m_current->freeCount;
    return count;
}

size_t ProfilerNodePool::GetBlockCount() const { return m_usedBlocks.size() + (m_current ? 1 : 0); }

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

ProfilerImpl::ProfilerImpl() : m_ownerThread(CurrentThreadId()), m_startTime(GetPerformanceCounter()) {}

ProfilerImpl::~ProfilerImpl() = default;

uint32_t ProfilerImpl::CurrentThreadId() { return Shim::CurrentThreadId(); }

// The first call on a thread adds its record and its nameless root. std::map never moves its
// elements, so the reference survives records being added for other threads.
ProfilerImpl::ThreadRecord& ProfilerImpl::RecordOfCurrentThread() {
    ThreadRecord& record = m_threads[CurrentThreadId()];
    if (!record.root)
        record.root = m_pool.Allocate();
    return record;
}

// The search covers direct children only, so one name under two parents gives two nodes. A section
// that enters itself again gets a child of the same name.
ProfilerNode* ProfilerImpl::FindOrAddChild(ProfilerNode* parent, const char* name) {
    for (ProfilerNode* child : parent->children) {
        if (ProfilerCpp::NameMatches(child->name, name))
            return child;
    }
    ProfilerNode* child = m_pool.Allocate();
    ProfilerCpp::StoreName(child->name, name);
    parent->children.push_back(child);
    return child;
}

// The counter is read before the other form waits for the lock, so that wait counts as time inside
// the new section.
void ProfilerImpl::EnterSection(const char* name) { EnterSection(name, GetPerformanceCounter()); }

void ProfilerImpl::EnterSection(const char* name, int64_t counterNow) {
    ScopedLock guard(m_lock);
    ThreadRecord& record = RecordOfCurrentThread();
    ProfilerNode* parent = record.nodes.empty() ? record.root : record.nodes.back();
    ProfilerNode* node = FindOrAddChild(parent, name);
    // nodes and entryTimes grow and shrink together; LeaveSection relies on their last elements
    // describing the same section.
    record.nodes.push_back(node);
    record.entryTimes.push_back(counterNow);
}

bool ProfilerImpl::LeaveSection() { return LeaveSection(GetPerformanceCounter()); }

bool ProfilerImpl::LeaveSection(int64_t counterNow) {
    ScopedLock guard(m_lock);
    // Looks the record up without creating it, so a stray leave does not put an empty thread into
    // the report.
    auto found = m_threads.find(CurrentThreadId());
    if (found == m_threads.end() || found->second.nodes.empty()) {
        LogWarning("Profiler: section left on thread %u with no section open", CurrentThreadId());
        return false;
    }
    ThreadRecord& record = found->second;
    ProfilerNode* node = record.nodes.back();
    int64_t entered = record.entryTimes.back();
    record.nodes.pop_back();
    record.entryTimes.pop_back();
    // Without this test a counter that went back would wrap to a huge unsigned difference. Entered
    // at 1000, leaving at 1600 adds 600 ticks and leaving at 900 adds none, though the call still
    // counts.
    if (counterNow > entered)
        node->ticks += static_cast<uint64_t>(counterNow) - static_cast<uint64_t>(entered);
    ++node->calls;
    return true;
}

size_t ProfilerImpl::GetNodeCount() const {
    ScopedLock guard(m_lock);
    return m_pool.GetNodeCount();
}

size_t ProfilerImpl::GetBlockCount() const {
    ScopedLock guard(m_lock);
    return m_pool.GetBlockCount();
}

size_t ProfilerImpl::GetOpenSectionCount() const {
    ScopedLock guard(m_lock);
    auto found = m_threads.find(CurrentThreadId());
    return found == m_threads.end() ? 0 : found->second.nodes.size();
}

// ---------------------------------------------------------------------------
// Report
// ---------------------------------------------------------------------------

void ProfilerImpl::WalkTree(const ProfilerNode* root, std::vector<std::string>& lines) {
    // Depth first with an explicit stack, so deep nesting cannot exhaust the
    // thread's stack.
    std::vector<std::pair<const ProfilerNode*, size_t>> pending;
    pending.emplace_back(root, 0);
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        size_t childDepth = depth;
        // The root and sections not yet completed give no line, but their children are still
        // visited at the same depth. With "Frame" still open and "Draw" finished inside it, "Draw"
        // is listed without indentation.
        if (node->name[0] != '\0' && node->calls != 0) {
            std::string line(depth * 2, ' ');
            line.append(node->name, strnlen(node->name, kNameSize));
            // Only shorter lines are resized; on a longer one resize would cut the name.
            if (line.size() < kListingColumn)
                line.resize(kListingColumn, ' ');
            lines.push_back(std::move(line));
            childDepth = depth + 1;
        }
        // Pushed in reverse because the stack pops the last entry first; children are thus listed
        // in the order they were first entered.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(*child, childDepth);
    }
}

// Unlike WalkTree, this also returns nodes with no completed call.
void ProfilerImpl::CollectNodes(const ProfilerNode* root, std::vector<const ProfilerNode*>& nodes) {
    // Pre-order below the root; the root anchors the thread's tree and is no
    // section of its own.
    std::vector<const ProfilerNode*> pending(root->children.rbegin(), root->children.rend());
    while (!pending.empty()) {
        const ProfilerNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.push_back(*child);
    }
}

// Exclusive ticks are a node's own minus those of its direct children. "A" with 100 ticks around
// "B" with 30 gives A 100 inclusive and 70 exclusive. If the inner section is also named "A", its
// row sums to 130 inclusive and 100 exclusive.
std::vector<ProfilerRow> ProfilerImpl::BuildRows(const ProfilerNode* root, uint64_t elapsed, int64_t frequency) {
    std::vector<const ProfilerNode*> nodes;
    CollectNodes(root, nodes);

    std::map<std::string, ProfilerRow> byName;
    for (const ProfilerNode* node : nodes) {
        std::string name(node->name, strnlen(node->name, kNameSize));
        ProfilerRow& row = byName[name];
        uint64_t childTicks = 0;
        for (const ProfilerNode* child : node->children)
            childTicks += child->ticks;
        row.inclusiveTicks += node->ticks;
        // A section still open has its children's time but not yet its own.
        row.exclusiveTicks += node->ticks > childTicks ? node->ticks - childTicks : 0;
        row.calls += node->calls;
    }

    std::vector<ProfilerRow> rows;
    rows.reserve(byName.size());
    for (auto& [name, row] : byName) {
        row.name = name;
        // Guards the divisions by calls below. A name with no completed call still gets a row,
        // with its times and percentages left at 0.
        if (row.calls != 0) {
            if (frequency > 0) {
                double perSecond = static_cast<double>(frequency);
                // At 10,000,000 ticks per second, 25,000 ticks become 2.5 ms.
                row.inclusiveMs = ProfilerCpp::TicksToDouble(row.inclusiveTicks) * 1000.0 / perSecond;
                row.exclusiveMs = ProfilerCpp::TicksToDouble(row.exclusiveTicks) * 1000.0 / perSecond;
            }
            row.childMs = row.inclusiveMs - row.exclusiveMs;
            if (elapsed != 0) {
                double total = ProfilerCpp::TicksToDouble(elapsed);
                row.inclusivePercent = ProfilerCpp::TicksToDouble(row.inclusiveTicks) * 100.0 / total;
                row.exclusivePercent = ProfilerCpp::TicksToDouble(row.exclusiveTicks) * 100.0 / total;
            } else {
                row.inclusivePercent = 100.0;
                row.exclusivePercent = 0.0;
            }
            row.childPercent = row.inclusivePercent - row.exclusivePercent;
            double calls = static_cast<double>(row.calls);
            row.inclusiveMsPerCall = row.inclusiveMs / calls;
            row.exclusiveMsPerCall = row.exclusiveMs / calls;
            row.childMsPerCall = row.childMs / calls;
        }
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(), ProfilerRowOrder());
    return rows;
}

ProfilerThreadReport ProfilerImpl::BuildThreadReport(uint32_t threadId, const ThreadRecord& record, uint64_t elapsed,
                                                     int64_t frequency) const {
    ProfilerThreadReport report;
    report.threadId = threadId;
    if (record.root) {
        WalkTree(record.root, report.lines);
        report.rows = BuildRows(record.root, elapsed, frequency);
    }
    return report;
}

ProfilerReport ProfilerImpl::BuildReport() const {
    return BuildReport(GetPerformanceCounter(), GetPerformanceFrequency());
}

// The lock is held for the whole build, so recording threads wait meanwhile. The result holds
// copied names and numbers and no node pointers, so it stays valid after the lock is released.
ProfilerReport ProfilerImpl::BuildReport(int64_t counterNow, int64_t frequency) const {
    ScopedLock guard(m_lock);
    ProfilerReport report;
    report.elapsedTicks = counterNow > m_startTime ? counterNow - m_startTime : 0;
    report.frequency = frequency;
    uint64_t elapsed = static_cast<uint64_t>(report.elapsedTicks);

    // The owner thread may have recorded nothing; then it has no record and is left out.
    auto owner = m_threads.find(m_ownerThread);
    if (owner != m_threads.end())
        report.threads.push_back(BuildThreadReport(owner->first, owner->second, elapsed, frequency));
    // The map runs in ascending id order. With owner 7 and threads 3, 7 and 9, the report lists 7,
    // 3, 9.
    for (const auto& [threadId, record] : m_threads) {
        if (threadId != m_ownerThread)
            report.threads.push_back(BuildThreadReport(threadId, record, elapsed, frequency));
    }
    return report;
}

} // namespace Orvex::ProfilerDetails

namespace Orvex {

std::shared_ptr<ProfilerDetails::ProfilerImpl> GetProfiler() {
    static std::shared_ptr<ProfilerDetails::ProfilerImpl> instance;
    static CriticalSection creationLock;
    // Published after the pointer is set, so the test outside the lock never
    // reads the pointer while another thread writes it.
    static std::atomic<bool> made{false};

    if (made.load(std::memory_order_acquire))
        return instance;
    ScopedLock guard(creationLock);
    // Tested again under the lock: several threads may have seen made as false, and those that
    // waited must not replace the first one's profiler.
    if (!instance) {
        instance = std::make_shared<ProfilerDetails::ProfilerImpl>();
        made.store(true, std::memory_order_release);
    }
    return instance;
}

// Creates the profiler if nothing has asked for it before.
void PrintProfilerReport() {
    std::shared_ptr<ProfilerDetails::ProfilerImpl> profiler = GetProfiler();
    // The report has no destination yet: it is built and dropped.
    ProfilerDetails::ProfilerReport report = profiler->BuildReport();
    (void)report;
}

} // namespace Orvex
