/*
 * Checks a profiler that records nested, named sections and turns them into a report with one
 * entry per recording thread: an indented tree listing and a table of times summed by name. Many
 * tests feed it chosen counter values through a small recorder, so tick sums can be compared
 * exactly; others open real scopes on one or several threads. Sections close in the reverse order
 * of opening, and a call counts only once its section is left. The tests build their own profiler,
 * except the last one, which uses the instance shared by the whole process.
 */
#include "core/files/Profiler.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ProfilerTest {
using namespace Orvex;
using namespace Orvex::ProfilerDetails;

namespace {

// Pads like the tree listing does.
std::string Line(const std::string& text) {
    std::string line = text;
    // The size check matters because resize would also shorten: a name longer than the column has
    // to stay whole.
    if (line.size() < kListingColumn)
        line.resize(kListingColumn, ' ');
    return line;
}

// Returns a pointer into the report's own row vector, so it is valid only while that report lives
// unchanged. A missing name gives null, which callers rule out with ASSERT_NE before they read a
// figure.
const ProfilerRow* FindRow(const ProfilerThreadReport& thread, const std::string& name) {
    for (const ProfilerRow& row : thread.rows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// Records on the calling thread with counter values relative to the
// profiler's start, so every tick count is known.
class Recorder {
public:
    // The start time is read once and added to each value passed in, so Enter("A", 10) and
    // Leave(40) make exactly 30 ticks whatever the real counter shows. The profiler is held by
    // reference and must outlive the recorder.
    explicit Recorder(ProfilerImpl& profiler) : m_profiler(profiler), m_start(profiler.GetStartTime()) {}
    void Enter(const char* name, int64_t at) { m_profiler.EnterSection(name, m_start + at); }
    bool Leave(int64_t at) { return m_profiler.LeaveSection(m_start + at); }
    // The report time is relative too, so the value passed as at becomes the elapsed ticks. A
    // frequency of 1000 makes one tick one millisecond.
    ProfilerReport Report(int64_t at, int64_t frequency) { return m_profiler.BuildReport(m_start + at, frequency); }

private:
    ProfilerImpl& m_profiler;
    int64_t m_start;
};

} // namespace

// ---------------------------------------------------------------------------
// Tree listing
// ---------------------------------------------------------------------------

TEST(ProfilerReportTest, NothingRecordedGivesNoThreadsLinesOrRows) {
    ProfilerImpl profiler;
    // The owner is the thread that constructs the profiler, known before anything is recorded.
    EXPECT_EQ(profiler.GetOwnerThread(), ProfilerImpl::CurrentThreadId());
    ProfilerReport report = profiler.BuildReport();
    EXPECT_TRUE(report.threads.empty());
    EXPECT_GT(report.frequency, 0);
    EXPECT_GE(report.elapsedTicks, 0);
}

TEST(ProfilerReportTest, ListsTheTreeDepthFirstIndentedAndPadded) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    // Update and Render open while Frame is open and become its children. Sound opens after Frame
    // is left, so it lands at the top level again.
    rec.Enter("Frame", 0);
    rec.Enter("Update", 1);
    rec.Enter("Scenarios", 2);
    rec.Leave(3);
    rec.Leave(4);
    rec.Enter("Render", 5);
    rec.Leave(6);
    rec.Leave(7);
    rec.Enter("Sound", 8);
    rec.Leave(9);

    ProfilerReport report = rec.Report(10, 1000);
    ASSERT_EQ(report.threads.size(), 1u);
    // Each level indents by two spaces, and siblings keep the order in which they were first
    // entered.
    const std::vector<std::string> expected = {
        Line("Frame"), Line("  Update"), Line("    Scenarios"), Line("  Render"), Line("Sound"),
    };
    EXPECT_EQ(report.threads[0].lines, expected);
    EXPECT_EQ(report.threads[0].lines[0].size(), kListingColumn);
}

TEST(ProfilerReportTest, NodesWithoutNameOrCallsAreNotListedAndTheirChildrenStayAtTheirLevel) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    rec.Enter("Outer", 0); // still open at the report: no calls yet
    rec.Enter("", 1);      // unnamed
    rec.Enter("Inner", 2);
    rec.Leave(3);
    rec.Leave(4);
    rec.Enter("Sibling", 5);
    rec.Leave(6);

    ProfilerReport report = rec.Report(7, 1000);
    ASSERT_EQ(report.threads.size(), 1u);
    // Neither Outer, which has no finished call, nor the unnamed section takes up a level, so
    // Inner and Sibling both start at column zero although Inner lies two sections deep.
    const std::vector<std::string> expected = {Line("Inner"), Line("Sibling")};
    EXPECT_EQ(report.threads[0].lines, expected);
    EXPECT_EQ(profiler.GetOpenSectionCount(), 1u);

    // Once left, the outer section shows and lifts its children a level.
    rec.Leave(8);
    report = rec.Report(9, 1000);
    // The unnamed section still adds no level: Inner is indented once, not twice.
    const std::vector<std::string> closed = {Line("Outer"), Line("  Inner"), Line("  Sibling")};
    EXPECT_EQ(report.threads[0].lines, closed);
}

TEST(ProfilerReportTest, LongNamesAreCutToTheFieldAndMatchAfterTheCut) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    std::string longName(200, 'x');
    // Shares its first kNameSize - 1 characters with longName, the part that remains after the
    // cut, so both names reach the same node.
    std::string otherTail = std::string(kNameSize - 1, 'x') + "different tail";
    rec.Enter(longName.c_str(), 0);
    rec.Leave(5);
    rec.Enter(otherTail.c_str(), 10);
    rec.Leave(12);
    rec.Enter(nullptr, 20); // a null name is the empty name
    rec.Leave(21);

    ProfilerReport report = rec.Report(30, 1000);
    ASSERT_EQ(report.threads.size(), 1u);
    const ProfilerThreadReport& thread = report.threads[0];
    // The unnamed section is missing from the listing but does get a table row, as checked below.
    ASSERT_EQ(thread.lines.size(), 1u);
    EXPECT_EQ(thread.lines[0], std::string(kNameSize - 1, 'x')); // longer than the column: no padding
    const ProfilerRow* row = FindRow(thread, std::string(kNameSize - 1, 'x'));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->calls, 2u);
    // The two sections last 5 - 0 and 12 - 10 ticks, which add up to 7 in the one shared row.
    EXPECT_EQ(row->inclusiveTicks, 7u);
    const ProfilerRow* unnamed = FindRow(thread, "");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->calls, 1u);
    EXPECT_EQ(profiler.GetNodeCount(), 3u); // root and the two sections
}

// ---------------------------------------------------------------------------
// Aggregated tables
// ---------------------------------------------------------------------------

TEST(ProfilerTableTest, ANameUnderTwoParentsGivesOneRowWithTheSumsOfBoth) {
    // Draw is entered under A and under B, so the tree holds it as two nodes while the table
    // merges them by name. All figures follow from the counter values below, at 2000 ticks per
    // second and 1000 elapsed ticks.
    ProfilerImpl profiler;
    Recorder rec(profiler);
    // A [0, 100): Draw [10, 40) twice over the run below -> 30 + 20
    rec.Enter("A", 0);
    rec.Enter("Draw", 10);
    rec.Leave(40);
    rec.Enter("Draw", 50);
    rec.Enter("Text", 55);
    rec.Leave(60);
    rec.Leave(70);
    rec.Leave(100);
    // B [100, 300): Draw [120, 220)
    rec.Enter("B", 100);
    rec.Enter("Draw", 120);
    rec.Leave(220);
    rec.Leave(300);

    ProfilerReport report = rec.Report(1000, 2000); // 2000 ticks per second
    ASSERT_EQ(report.threads.size(), 1u);
    EXPECT_EQ(report.elapsedTicks, 1000);
    const ProfilerThreadReport& thread = report.threads[0];
    // Five recorded nodes, with Draw among them twice, give four rows.
    ASSERT_EQ(thread.rows.size(), 4u);

    const ProfilerRow* draw = FindRow(thread, "Draw");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->calls, 3u);
    EXPECT_EQ(draw->inclusiveTicks, 150u);     // 30 + 20 + 100
    EXPECT_EQ(draw->exclusiveTicks, 145u);     // Text's 5 ticks excluded
    EXPECT_DOUBLE_EQ(draw->inclusiveMs, 75.0); // 150 * 1000 / 2000
    EXPECT_DOUBLE_EQ(draw->exclusiveMs, 72.5);
    EXPECT_DOUBLE_EQ(draw->childMs, 2.5);
    // Per-call figures divide the sums by the 3 calls from both parents: 75.0 / 3 = 25.0.
    EXPECT_DOUBLE_EQ(draw->inclusiveMsPerCall, 25.0);
    EXPECT_DOUBLE_EQ(draw->exclusiveMsPerCall, 72.5 / 3);
    EXPECT_DOUBLE_EQ(draw->childMsPerCall, 2.5 / 3);
    EXPECT_DOUBLE_EQ(draw->inclusivePercent, 15.0); // of 1000 elapsed ticks
    EXPECT_DOUBLE_EQ(draw->exclusivePercent, 14.5);
    // The child share is what remains of the inclusive share, 15.0 - 14.5; the tolerance leaves
    // room for rounding.
    EXPECT_NEAR(draw->childPercent, 0.5, 1e-12);

    const ProfilerRow* a = FindRow(thread, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->inclusiveTicks, 100u);
    // A lasts 100 ticks and its two Draw calls take 30 + 20 of them, leaving 50. Text is not
    // subtracted again, since its 5 ticks already lie inside Draw.
    EXPECT_EQ(a->exclusiveTicks, 50u);
    const ProfilerRow* b = FindRow(thread, "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->inclusiveTicks, 200u);
    EXPECT_EQ(b->exclusiveTicks, 100u);
    EXPECT_EQ(b->calls, 1u);

    // Most inclusive ticks first.
    std::vector<std::string> order;
    for (const ProfilerRow& row : thread.rows)
        order.push_back(row.name);
    // The inclusive ticks behind this order are 200, 150, 100 and 5.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "Draw", "A", "Text"}));
}

// With no elapsed time a share cannot be divided out, so fixed values apply: 100 inclusive, 0
// exclusive, and the difference of 100 for the children.
TEST(ProfilerTableTest, ZeroElapsedTimeGivesFullInclusiveAndNoExclusiveShare) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    rec.Enter("Load", 0);
    rec.Enter("Parse", 0);
    rec.Leave(0);
    rec.Leave(0);

    for (int64_t reportAt : {int64_t{0}, int64_t{-5}}) { // a counter behind the start counts as 0
        ProfilerReport report = rec.Report(reportAt, 1000);
        ASSERT_EQ(report.threads.size(), 1u);
        EXPECT_EQ(report.elapsedTicks, 0);
        ASSERT_EQ(report.threads[0].rows.size(), 2u);
        for (const ProfilerRow& row : report.threads[0].rows) {
            // Still one call in the second round: building a report does not change what was
            // recorded.
            EXPECT_EQ(row.calls, 1u) << row.name;
            EXPECT_DOUBLE_EQ(row.inclusivePercent, 100.0) << row.name;
            EXPECT_DOUBLE_EQ(row.exclusivePercent, 0.0) << row.name;
            EXPECT_DOUBLE_EQ(row.childPercent, 100.0) << row.name;
        }
    }
}

TEST(ProfilerTableTest, OpenSectionsKeepZeroFiguresAndNeverWrapTheirExclusiveTicks) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    // Open is never left. Its child Done finishes with 30 ticks, more than the 0 its parent has on
    // record so far, which is the case where an unsigned subtraction would wrap.
    rec.Enter("Open", 0);
    rec.Enter("Done", 10);
    rec.Leave(40);

    ProfilerReport report = rec.Report(100, 1000);
    ASSERT_EQ(report.threads.size(), 1u);
    const ProfilerRow* open = FindRow(report.threads[0], "Open");
    // An open section has a table row with zero calls, unlike in the tree listing, where it does
    // not appear.
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->calls, 0u);
    EXPECT_EQ(open->inclusiveTicks, 0u);
    EXPECT_EQ(open->exclusiveTicks, 0u); // not 0 - 30 in 64 bits
    EXPECT_DOUBLE_EQ(open->inclusiveMs, 0.0);
    EXPECT_DOUBLE_EQ(open->inclusivePercent, 0.0);
    const ProfilerRow* done = FindRow(report.threads[0], "Done");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->inclusiveTicks, 30u);
    EXPECT_DOUBLE_EQ(done->inclusiveMs, 30.0);
    EXPECT_DOUBLE_EQ(done->inclusivePercent, 30.0);
    // Done sorts ahead of its own parent, because rows are ordered by inclusive ticks and not by
    // nesting.
    EXPECT_EQ(report.threads[0].rows.front().name, "Done");
}

TEST(ProfilerTableTest, ACounterThatWentBackAddsNoTicksAndAZeroFrequencyNoMilliseconds) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    // The first call runs from 50 back to 20 and counts as 0 ticks instead of -30, yet it still
    // counts as a call. The second adds 70 - 60 = 10.
    rec.Enter("Step", 50);
    rec.Leave(20);
    rec.Enter("Step", 60);
    rec.Leave(70);

    ProfilerReport report = rec.Report(100, 0);
    const ProfilerRow* step = FindRow(report.threads.at(0), "Step");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->calls, 2u);
    EXPECT_EQ(step->inclusiveTicks, 10u);
    EXPECT_DOUBLE_EQ(step->inclusiveMs, 0.0);
    EXPECT_DOUBLE_EQ(step->inclusiveMsPerCall, 0.0);
    // Shares are taken from ticks, 10 of 100, so they do not need the frequency that the
    // millisecond figures depend on.
    EXPECT_DOUBLE_EQ(step->inclusivePercent, 10.0);
}

// ---------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------

TEST(ProfilerRecordingTest, LeavingWithNoOpenSectionFailsWithAWarningAndChangesNothing) {
    ProfilerImpl profiler;
    // Captures the log from here on, so each failed leave below can be matched to exactly one more
    // entry.
    ScopedLogCapture capture;
    EXPECT_FALSE(profiler.LeaveSection());
    EXPECT_EQ(capture.Count(), 1);
    EXPECT_NE(capture.Text().find("no section open"), std::string::npos);

    {
        // The scope enters the section when constructed and leaves it when destroyed at the
        // closing brace, so the count goes back to 0 without an explicit call.
        ProfilerScope scope(profiler, "Once");
        EXPECT_EQ(profiler.GetOpenSectionCount(), 1u);
    }
    EXPECT_EQ(profiler.GetOpenSectionCount(), 0u);
    EXPECT_FALSE(profiler.LeaveSection());
    EXPECT_EQ(capture.Count(), 2);
    ProfilerReport report = profiler.BuildReport();
    ASSERT_EQ(report.threads.size(), 1u);
    ASSERT_EQ(report.threads[0].rows.size(), 1u);
    // The failed leave after the scope did not add a second call to the closed section.
    EXPECT_EQ(report.threads[0].rows[0].calls, 1u);
}

TEST(ProfilerRecordingTest, RealTimeSectionsNestInsideTheElapsedTime) {
    ProfilerImpl profiler;
    {
        ProfilerScope outer(profiler, "Outer");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Declared after outer and therefore destroyed first, which closes the sections in the
        // order the nesting needs.
        ProfilerScope inner(profiler, "Inner");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ProfilerReport report = profiler.BuildReport();
    ASSERT_EQ(report.threads.size(), 1u);
    const ProfilerRow* outer = FindRow(report.threads[0], "Outer");
    const ProfilerRow* inner = FindRow(report.threads[0], "Inner");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // The bound sits below the 2 ms sleep to leave some slack for timer differences.
    EXPECT_GE(inner->inclusiveMs, 1.5);
    EXPECT_GE(outer->inclusiveTicks, inner->inclusiveTicks);
    EXPECT_NEAR(outer->exclusiveMs + outer->childMs, outer->inclusiveMs, 1e-9);
    // Inner is the sole child of Outer, so the child time of one equals the inclusive time of the
    // other.
    EXPECT_NEAR(outer->childMs, inner->inclusiveMs, 1e-9);
    EXPECT_LE(outer->inclusivePercent, 100.0);
    EXPECT_GT(outer->inclusivePercent, 0.0);
}

TEST(ProfilerRecordingTest, ThePoolGrowsByBlocksAndKeepsEarlierNodes) {
    ProfilerImpl profiler;
    Recorder rec(profiler);
    const int sections = 300;
    for (int i = 0; i < sections; ++i) {
        // The string dies at the end of each pass, while the listing checked afterwards still
        // shows the names, so the profiler has to keep its own copy of the characters.
        std::string name = "S" + std::to_string(i);
        rec.Enter(name.c_str(), i * 10);
        // Section i lasts i + 1 ticks: S0 takes 1 and S299 takes 300. That makes the table order
        // the reverse of the recording order.
        rec.Leave(i * 10 + i + 1);
    }
    EXPECT_EQ(profiler.GetNodeCount(), sections + 1u); // with the root
    // The 301 nodes do not fit in one block, so a second one was added while sections were being
    // recorded.
    EXPECT_EQ(profiler.GetBlockCount(), 2u);

    ProfilerReport report = rec.Report(5000, 1000);
    ASSERT_EQ(report.threads.size(), 1u);
    EXPECT_EQ(report.threads[0].lines.size(), static_cast<size_t>(sections));
    EXPECT_EQ(report.threads[0].lines.front(), Line("S0"));
    EXPECT_EQ(report.threads[0].lines.back(), Line("S299"));
    ASSERT_EQ(report.threads[0].rows.size(), static_cast<size_t>(sections));
    EXPECT_EQ(report.threads[0].rows.front().name, "S299");
    EXPECT_EQ(report.threads[0].rows.front().inclusiveTicks, 300u);
    EXPECT_EQ(report.threads[0].rows.back().name, "S0");
}

// ---------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------

TEST(ProfilerThreadsTest, EachThreadHasItsOwnTreeOwnerFirstThenByThreadId) {
    ProfilerImpl profiler;
    const int workers = 4;
    const int rounds = 200;
    // Holds the workers back until all have been started. They therefore overlap in time, and
    // since all are alive together no two can have the same thread id.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<uint32_t> workerIds(workers, 0);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The index w is captured by value because the loop goes on changing it. Each worker
        // writes its own slot of the presized vector, and the slots are read only after the joins.
        threads.emplace_back([&, w] {
            workerIds[w] = ProfilerImpl::CurrentThreadId();
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < rounds; ++i) {
                ProfilerScope job(profiler, "Job");
                // Odd and even workers use different names at the second level, so a section that
                // ended up in another thread's tree could show in the listing.
                ProfilerScope step(profiler, w % 2 ? "Odd" : "Even");
                ProfilerScope shared(profiler, "Shared");
            }
            // Runs after the last round's scopes have closed, so a counted worker has no section
            // open any more.
            finished.fetch_add(1);
        });
    }
    go = true;
    // The owner records and reports while the workers run.
    int reportsWhileRunning = 0;
    while (finished.load() < workers) {
        // Main is open while the partial report is built, and how often it is entered depends on
        // how long the workers run. Its rows are therefore skipped in the check below.
        ProfilerScope mine(profiler, "Main");
        ProfilerReport partial = profiler.BuildReport();
        ++reportsWhileRunning;
        for (const ProfilerThreadReport& thread : partial.threads) {
            if (thread.threadId == profiler.GetOwnerThread())
                continue;
            // A report taken in mid-run may see any number of finished calls up to the 200 rounds,
            // but never more.
            for (const ProfilerRow& row : thread.rows)
                EXPECT_LE(row.calls, static_cast<uint32_t>(rounds));
        }
    }
    // Joining comes before the final report, so the counts checked from here on are exact and not
    // just bounded.
    for (std::thread& t : threads)
        t.join();
    EXPECT_GE(reportsWhileRunning, 1);

    ProfilerReport report = profiler.BuildReport();
    ASSERT_EQ(report.threads.size(), static_cast<size_t>(workers + 1));
    EXPECT_EQ(report.threads[0].threadId, profiler.GetOwnerThread());
    EXPECT_EQ(report.threads[0].lines, std::vector<std::string>{Line("Main")});
    std::set<uint32_t> expectedIds(workerIds.begin(), workerIds.end());
    std::set<uint32_t> seenIds;
    for (size_t i = 1; i < report.threads.size(); ++i) {
        const ProfilerThreadReport& thread = report.threads[i];
        if (i > 1) {
            EXPECT_LT(report.threads[i - 1].threadId, thread.threadId);
        }
        seenIds.insert(thread.threadId);
        // Turns a thread id back into the worker's index. An unknown id gives the index workers,
        // which the next check stops before it picks a wrong name.
        int w = static_cast<int>(std::find(workerIds.begin(), workerIds.end(), thread.threadId) - workerIds.begin());
        ASSERT_LT(w, workers);
        std::string step = w % 2 ? "Odd" : "Even";
        EXPECT_EQ(thread.lines, (std::vector<std::string>{Line("Job"), Line("  " + step), Line("    Shared")}));
        ASSERT_EQ(thread.rows.size(), 3u);
        for (const ProfilerRow& row : thread.rows)
            EXPECT_EQ(row.calls, static_cast<uint32_t>(rounds)) << row.name;
        EXPECT_EQ(thread.rows.front().name, "Job"); // encloses the others
    }
    // Together with the strictly rising ids this shows that each worker appears exactly once.
    EXPECT_EQ(seenIds, expectedIds);
    // Each worker has a root, Job, Odd or Even, and Shared, which is 4 nodes; the owner has a root
    // and Main. Four workers give 4 * 4 + 2 = 18.
    EXPECT_EQ(profiler.GetNodeCount(), static_cast<size_t>(workers * 4 + 2));
}

TEST(ProfilerThreadsTest, AReportBuiltOnAnotherThreadStillListsTheOwnerFirst) {
    ProfilerImpl profiler;
    // The worker records and ends before the owner enters anything, so an order by first use would
    // put it in front.
    std::thread([&] { ProfilerScope scope(profiler, "Worker"); }).join();
    { ProfilerScope scope(profiler, "Owner"); }
    ProfilerReport report;
    // The reporting thread records no section and so gets no entry of its own. The join makes the
    // report complete before it is read.
    std::thread([&] { report = profiler.BuildReport(); }).join();
    ASSERT_EQ(report.threads.size(), 2u);
    EXPECT_EQ(report.threads[0].threadId, profiler.GetOwnerThread());
    EXPECT_EQ(report.threads[0].lines, std::vector<std::string>{Line("Owner")});
    EXPECT_EQ(report.threads[1].lines, std::vector<std::string>{Line("Worker")});
}

// ---------------------------------------------------------------------------
// The process's profiler
// ---------------------------------------------------------------------------

TEST(ProfilerSingletonTest, EveryThreadGetsTheOneProfilerMadeOnFirstUse) {
    const int callers = 8;
    std::vector<ProfilerImpl*> seen(callers, nullptr);
    std::vector<std::thread> threads;
    // Each thread stores the address it got in its own slot, so the writes need no lock.
    for (int i = 0; i < callers; ++i)
        threads.emplace_back([&, i] { seen[i] = GetProfiler().get(); });
    for (std::thread& t : threads)
        t.join();
    std::shared_ptr<ProfilerImpl> profiler = GetProfiler();
    ASSERT_NE(profiler, nullptr);
    for (ProfilerImpl* p : seen)
        EXPECT_EQ(p, profiler.get());
    EXPECT_LE(profiler->GetStartTime(), GetPerformanceCounter());

    // The teardown report: computed and dropped, the profiler untouched.
    size_t nodes = profiler->GetNodeCount();
    // Starts after the profiler exists, so it counts only what the report call itself logs.
    ScopedLogCapture capture;
    PrintProfilerReport();
    EXPECT_EQ(capture.Count(), 0);
    EXPECT_EQ(GetProfiler(), profiler);
    EXPECT_EQ(profiler->GetNodeCount(), nodes);
}

} // namespace ProfilerTest
