/*
 * Checks the profiler's tree of timed samples, its drawing, and the heap statistics written to the
 * log. Scopes find or create a child of the current sample and make it current until they end;
 * stopping folds the elapsed time into the sample's figures. Drawing goes to a canvas that records
 * calls in order, so positions and texts can be compared. The profiler is a single shared object,
 * so the fixture restores its root around each test, while the heap test works through the log
 * file instead.
 */
#include "core/debug/Profiler.h"
#include "core/debug/GameLog.h"
#include "core/debug/HeapStatistics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Drawn {
    char kind; // 'r' rectangle, 't' text
    int x;
    int y;
    std::string text;
    uint32_t argb;
};

class RecordingCanvas : public ProfilerCanvas {
public:
    void FillRect(int x, int y, int width, int height, PackedColor color) override
    {
        // The box size is the same for each sample, so it is checked here and left out of the
        // record.
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 40);
        calls.push_back({'r', x, y, "", color.Argb()});
    }
    void DrawText(int x, int y, const char* text, PackedColor color) override
    {
        // The text is copied into a string, so the record does not depend on the caller's buffer
        // after the call.
        calls.push_back({'t', x, y, text, color.Argb()});
    }
    std::vector<Drawn> calls;
};

// The process's one profiler lives to the end of the process: a test of it starts and ends with
// the root as it was first made, without children and current.
class Profiler : public testing::Test {
protected:
    void SetUp() override { ClearRoot(); }
    void TearDown() override { ClearRoot(); }

    static void ClearRoot()
    {
        cProfiler& profiler = cProfiler::Get();
        // Climbs back to the root first; otherwise the profiler's current sample could be one of
        // those deleted below.
        while (profiler.Current() != profiler.Root()) {
            profiler.End();
        }
        ProfileSample* root = profiler.Root();
        for (ProfileSample* child : root->children) {
            delete child;
        }
        // The list still holds pointers to the deleted samples, so it has to be emptied before the
        // root is used again.
        root->children = {};
    }
};

} // namespace

TEST_F(Profiler, ChildrenAreFoundByNamePointerAndCounted)
{
    cProfiler& profiler = cProfiler::Get();
    EXPECT_STREQ(profiler.Root()->name, "Main");
    EXPECT_EQ(profiler.Current(), profiler.Root());
    // Static, so the address is the same on every pass and stays valid for as long as the sample
    // refers to it.
    static const char kQuant[] = "QUANT";
    for (int i = 0; i < 3; ++i) {
        ProfileScope scope(kQuant);
        // Compares two pointers, not the characters: the sample keeps the very address it was
        // given.
        EXPECT_EQ(profiler.Current()->name, kQuant);
    }
    EXPECT_EQ(profiler.Current(), profiler.Root());
    ASSERT_EQ(profiler.Root()->children.Count(), 1);
    ProfileSample* quant = profiler.Root()->children.At(0);
    EXPECT_EQ(quant->count, 3);
    EXPECT_EQ(quant->parent, profiler.Root());
    EXPECT_GE(quant->maxMs, quant->averageMs);
    EXPECT_GE(quant->averageMs, 0.0);

    // Another array with the same text is another sample: names are compared by address.
    static const char kOther[] = "QUANT";
    // GetChild creates a sample when it finds none, which is why the count of children goes from 1
    // to 2.
    EXPECT_NE(profiler.Root()->GetChild(kOther), quant);
    EXPECT_EQ(profiler.Root()->children.Count(), 2);
    profiler.End(); // without a Begin: stays at the root
    EXPECT_EQ(profiler.Current(), profiler.Root());
}

TEST_F(Profiler, StopFoldsTheElapsedTimeIntoAverageAndMaximum)
{
    ProfileSample sample("s", nullptr);
    // Stop divides by the count it finds, so it is set by hand. With exactly 4 ms elapsed the
    // average would become 10 + (4 - 10) / 2 = 7.
    sample.count = 2;
    sample.averageMs = 10.0;
    // Far above what the test can take, so the maximum must come out unchanged.
    sample.maxMs = 1e9;
    const int64_t start = cProfiler::Ticks() - 4000000; // 4 ms ago
    sample.startTicks = start;
    const int64_t before = cProfiler::Ticks();
    sample.Stop();
    const int64_t after = cProfiler::Ticks();
    // average += (elapsed - average) / count; the elapsed time lies between the two readings
    // around Stop, however long a loaded machine held the thread.
    const double leastMs = static_cast<double>(before - start) * cProfiler::kMsPerTick;
    const double mostMs = static_cast<double>(after - start) * cProfiler::kMsPerTick;
    EXPECT_GE(sample.averageMs, 10.0 + (leastMs - 10.0) / 2);
    EXPECT_LE(sample.averageMs, 10.0 + (mostMs - 10.0) / 2);
    EXPECT_GE(leastMs, 4.0);
    EXPECT_EQ(sample.maxMs, 1e9);
}

TEST_F(Profiler, SampleWithTwoChildrenTakes120Pixels)
{
    // A separate tree on the stack: drawing starts from the sample it is handed, and the shared
    // root is not involved.
    ProfileSample root("Main", nullptr);
    ProfileSample* first = root.GetChild("first");
    root.GetChild("second");
    first->count = 7;
    first->averageMs = 1.23456;
    first->maxMs = 2.5;
    RecordingCanvas canvas;
    IntPoint position{10, 100};
    cProfiler::Get().DrawSample(&root, position, canvas);
    // Three boxes of 40 pixels, the root and its two children: 100 + 3 * 40 = 220. DrawSample
    // moves the caller's point along as it goes.
    EXPECT_EQ(position.y, 220);
    EXPECT_EQ(position.x, 130); // 40 further right per box, never moved back

    std::vector<std::pair<int, int>> boxes;
    for (const Drawn& d : canvas.calls) {
        if (d.kind == 'r') {
            boxes.emplace_back(d.x, d.y);
            EXPECT_EQ(d.argb, 0xFF000000u);
        } else {
            EXPECT_EQ(d.argb, 0xFFFFFFFFu);
        }
    }
    EXPECT_EQ(boxes, (std::vector<std::pair<int, int>>{{10, 100}, {50, 140}, {90, 180}}));
    // The second box's texts: name, average, maximum, calls at y + 10.
    ASSERT_EQ(canvas.calls.size(), 15u);
    // A box makes five calls, one rectangle and four texts, so three boxes make 15. The second
    // rectangle is call 5 and its texts begin at 6.
    const Drawn* texts = &canvas.calls[6];
    EXPECT_EQ(texts[0].text, "first");
    EXPECT_EQ(texts[0].x, 60);
    EXPECT_EQ(texts[0].y, 150);
    // Times are printed with three decimals, so 1.23456 rounds to 1.235.
    EXPECT_EQ(texts[1].text, "1.235");
    EXPECT_EQ(texts[1].x, 150);
    EXPECT_EQ(texts[2].text, "2.500");
    EXPECT_EQ(texts[2].x, 230);
    EXPECT_EQ(texts[3].text, "7");
    EXPECT_EQ(texts[3].x, 300);
}

TEST(HeapStatistics, LineFormatAndDifferencesSinceLast)
{
    testing_support::TempDir dir;
    testing_support::ScopedCwd cwd(dir.Path());
    ASSERT_TRUE(LogOpen());
    HeapTotals before = HeapCurrentTotals();
    // Keeps the blocks allocated until the test ends, so they are still counted in the second
    // reading and in the logged totals.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 100; ++i) {
        blocks.emplace_back(new char[1000]);
    }
    HeapTotals after = HeapCurrentTotals();
    EXPECT_GE(after.size - before.size, 100000);
    // Block count and overhead are checked only where HeapCountsBlocks says they are counted; the
    // size is checked in either case.
    if (HeapCountsBlocks()) {
        EXPECT_GE(after.blocks - before.blocks, 100);
        EXPECT_GE(after.overhead - before.overhead, 100 * 8);
    }

    LogHeapStatistics("APPINIT", false);
    // With true the line gives the change since the previous one, which can be negative; the
    // pattern for the second line therefore allows a minus sign.
    LogHeapStatistics("again", true);
    // Closed before the file is read back, so that both lines are in it.
    LogClose();
    std::string text = testing_support::ReadWholeFile(dir.File("log.txt"));
    std::smatch match;
    std::regex line(
        "\\[Heap\\]\\[ APPINIT \\]\\[Total\\] blocks: ([0-9]+), size:([0-9]+), overhead:([0-9]+)\n"
        "\\[Heap\\]\\[ again \\]\\[Total\\] blocks: (-?[0-9]+), size:(-?[0-9]+), overhead:(-?[0-9]+)\n");
    // regex_match has to cover the whole text, so the log must hold these two lines and nothing
    // else.
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    if (HeapCountsBlocks()) {
        EXPECT_GE(std::stoi(match[1]), 100);
    }
    EXPECT_GE(std::stoi(match[2]), 100);
    // Right after the first line the differences are near 0.
    EXPECT_LE(std::abs(std::stoi(match[4])), 5);
    EXPECT_LE(std::abs(std::stoi(match[5])), 5);
}
