// A small test program run by runner_test.sh to check the test programs' entry point: each case
// sees the process as it was before any case ran, a crash or a sanitizer report fails only its own
// case and names it, and shards and filters deal out every case exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int touchedByEveryCase = 0;

// Each case changes the global, then finds it as no case had touched it: run in one process, the
// second of them to run would fail.
TEST(RunnerIsolation, FirstFindsTheGlobalUntouched)
{
    EXPECT_EQ(touchedByEveryCase++, 0);
}

TEST(RunnerIsolation, SecondFindsTheGlobalUntouched)
{
    EXPECT_EQ(touchedByEveryCase++, 0);
}

TEST(RunnerIsolation, ThirdFindsTheWorkingEnvironmentUntouched)
{
    EXPECT_EQ(std::getenv("RUNNER_FIXTURE_LEFT_BEHIND"), nullptr);
    setenv("RUNNER_FIXTURE_LEFT_BEHIND", "1", 1);
}

TEST(RunnerOutcomes, Skips)
{
    GTEST_SKIP() << "skipped on purpose";
}

bool FaultsWanted()
{
    return std::getenv("RUNNER_FIXTURE_FAULTS") != nullptr;
}

TEST(RunnerFaults, FailsAnExpectation)
{
    if (FaultsWanted()) {
        EXPECT_EQ(1, 2) << "failed on purpose";
    }
}

TEST(RunnerFaults, Aborts)
{
    if (FaultsWanted()) {
        std::abort();
    }
}

TEST(RunnerFaults, ExitsWithoutReporting)
{
    if (FaultsWanted()) {
        std::_Exit(0);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Holds a block through the case and drops it, unfreed, in its destructor at the process's end: a
// leak only a check made after the static destructors can see.
struct DroppedAtExit {
    void* block = nullptr;
    ~DroppedAtExit() { block = nullptr; }
};

DroppedAtExit& Holder()
{
    static DroppedAtExit holder;
    return holder;
}

TEST(RunnerFaults, LeaksInAStaticDestructor)
{
    if (FaultsWanted()) {
        Holder().block = std::malloc(4096);
    }
}
#endif

// Runs after the faulty ones: a crash before it must not have taken it down.
TEST(RunnerFaults, RunsAfterTheCrash)
{
    SUCCEED();
}

} // namespace
