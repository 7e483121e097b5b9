// The test programs' entry point: every test case runs in a process of its own, forked from this
// one before any case has run, so no case can see what an earlier one left behind (the game's
// globals, singletons, the working folder, the environment) and a crash or a sanitizer report
// ends only its own case. A fork costs a few milliseconds where starting the program afresh costs
// a large fraction of a second, which is why the cases are not each started by ctest.
//
//   test_x                         every case, one process each
//   test_x --shard=K/N             the cases whose place in the list is K modulo N (0 <= K < N)
//   test_x --gtest_filter=A.B      as gtest reads the filter
//   test_x --one-process           plain gtest: all the cases in this process (for a debugger)
//   test_x --gtest_list_tests      the list, as gtest prints it
//
// A case's output is printed whole when it fails, was skipped or ended abnormally; a passing
// case prints its one "[       OK ]" line.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CASE_RUNNER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CASE_RUNNER_ASAN 1
#endif
#endif
#if defined(CASE_RUNNER_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A case that takes longer than this is stopped and counted as failed, so a hang names itself.
constexpr int kCaseSeconds = 600;

struct Shard {
    int index = 0;
    int count = 1;
};

struct Options {
    Shard shard;
    bool oneProcess = false;
};

// gtest's filter: positive patterns, then optionally '-' and negative ones, ':' between patterns,
// '*' and '?' as wildcards.
bool GlobMatches(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool AnyPatternMatches(std::string_view patterns, std::string_view name)
{
    while (true) {
        const size_t colon = patterns.find(':');
        if (GlobMatches(patterns.substr(0, colon), name)) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        patterns.remove_prefix(colon + 1);
    }
}

bool FilterMatches(std::string_view filter, std::string_view name)
{
    const size_t dash = filter.find('-');
    std::string_view positive = filter.substr(0, dash);
    if (positive.empty()) {
        positive = "*";
    }
    if (!AnyPatternMatches(positive, name)) {
        return false;
    }
    return dash == std::string_view::npos || !AnyPatternMatches(filter.substr(dash + 1), name);
}

bool IsDisabled(std::string_view suite, std::string_view name)
{
    return suite.starts_with("DISABLED_") || name.starts_with("DISABLED_");
}

std::optional<Shard> ParseShard(std::string_view text)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    Shard shard;
    try {
        shard.index = std::stoi(std::string(text.substr(0, slash)));
        shard.count = std::stoi(std::string(text.substr(slash + 1)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (shard.count < 1 || shard.index < 0 || shard.index >= shard.count) {
        return std::nullopt;
    }
    return shard;
}

// Takes this runner's own flags out of argv, leaving gtest's and any others in place.
std::optional<Options> TakeOptions(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--one-process") {
            options.oneProcess = true;
        } else if (arg.starts_with("--shard=")) {
            const std::optional<Shard> shard = ParseShard(arg.substr(8));
            if (!shard) {
                std::fprintf(stderr, "bad %s: want --shard=K/N with 0 <= K < N\n", argv[i]);
                return std::nullopt;
            }
            options.shard = *shard;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return options;
}

struct CaseList {
    std::vector<std::string> names; // this shard's
    int matched = 0; // in every shard
};

CaseList CasesToRun(const Shard& shard)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    CaseList cases;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string name = std::string(suite.name()) + "." + info.name();
            if (!FilterMatches(filter, name) || (!alsoDisabled && IsDisabled(suite.name(), info.name()))) {
                continue;
            }
            if (cases.matched++ % shard.count == shard.index) {
                cases.names.push_back(name);
            }
        }
    }
    return cases;
}

enum class Outcome { Passed, Skipped, Failed };

struct CaseResult {
    Outcome outcome = Outcome::Failed;
    std::string output;
    std::string why; // for an abnormal end: how the process ended
};

// Reads the case's output until it closes its end of the pipe or runs out of time.
bool ReadUntilClosed(int fd, std::string& output, std::chrono::steady_clock::time_point deadline)
{
    char buffer[65536];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return false;
        }
        pollfd pfd{fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;
        }
        output.append(buffer, static_cast<size_t>(got));
    }
}

// The status a case's process ends with, once its case has run; -1 in the runner itself.
int g_childStatus = -1;

#if defined(CASE_RUNNER_ASAN)
// A finalizer of the program itself: it runs after the static destructors and before the address
// sanitizer's own, which would mark every instrumented global of the program unused once more, some
// forty thousand of them, in pages the fork shares with the runner: half of a short case's time
// went on copying those pages. The case's process runs the leak check the exit would run after
// them (it dies with its report when something leaked) and ends there.
__attribute__((destructor)) void EndCaseProcessAfterItsDestructors()
{
    if (g_childStatus >= 0) {
        __lsan_do_leak_check();
        std::fflush(nullptr);
        _exit(g_childStatus);
    }
}
#endif

[[noreturn]] void RunInChild(const std::string& name, int outFd)
{
    dup2(outFd, STDOUT_FILENO);
    dup2(outFd, STDERR_FILENO);
    close(outFd);
    GTEST_FLAG_SET(filter, name);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    // exit, not _exit: the static destructors and the leak check run as at the end of a program.
    g_childStatus = result;
    std::exit(result);
}

CaseResult RunCase(const std::string& name)
{
    CaseResult result;
    int fds[2];
    if (pipe(fds) != 0) {
        result.why = std::string("no pipe: ") + std::strerror(errno);
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        result.why = std::string("no fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        RunInChild(name, fds[1]);
    }
    close(fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kCaseSeconds);
    const bool closed = ReadUntilClosed(fds[0], result.output, deadline);
    close(fds[0]);
    if (!closed) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!closed) {
        result.why = "stopped after " + std::to_string(kCaseSeconds) + " s";
    } else if (WIFSIGNALED(status)) {
        result.why = std::string("killed by signal ") + strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        result.why = "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (result.output.find("[  SKIPPED ] " + name) != std::string::npos) {
        result.outcome = Outcome::Skipped;
    } else if (result.output.find("[       OK ] " + name) != std::string::npos) {
        result.outcome = Outcome::Passed;
    } else {
        // A process that ends well but never reports its case did not run it.
        result.why = "ended without running the case";
    }
    return result;
}

// The child's own "[       OK ] name (N ms)" line.
std::string_view OkLine(const std::string& output, const std::string& name)
{
    const std::string mark = "[       OK ] " + name;
    const size_t at = output.find(mark);
    const size_t end = output.find('\n', at);
    return std::string_view(output).substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int RunEachCaseInItsOwnProcess(const Options& options)
{
    const CaseList list = CasesToRun(options.shard);
    // A program whose cases all went missing must not pass quietly; a shard left empty by a
    // narrow filter is fine.
    if (list.matched == 0) {
        std::printf("no test case matches the filter\n");
        return 1;
    }
    const std::vector<std::string>& cases = list.names;
    std::printf("[==========] %zu cases, each in its own process (shard %d/%d)\n", cases.size(),
        options.shard.index, options.shard.count);
    std::vector<std::string> failed;
    std::vector<std::string> skipped;
    for (const std::string& name : cases) {
        const CaseResult result = RunCase(name);
        switch (result.outcome) {
        case Outcome::Passed:
            std::printf("%.*s\n", static_cast<int>(OkLine(result.output, name).size()),
                OkLine(result.output, name).data());
            break;
        case Outcome::Skipped:
            std::fputs(result.output.c_str(), stdout);
            skipped.push_back(name);
            break;
        case Outcome::Failed:
            std::fputs(result.output.c_str(), stdout);
            std::printf(
                "[  FAILED  ] %s%s%s\n", name.c_str(), result.why.empty() ? "" : ": ", result.why.c_str());
            failed.push_back(name);
            break;
        }
        std::fflush(stdout);
    }
    std::printf("[==========] %zu cases: %zu passed, %zu skipped, %zu failed\n", cases.size(),
        cases.size() - failed.size() - skipped.size(), skipped.size(), failed.size());
    for (const std::string& name : skipped) {
        std::printf("[  SKIPPED ] %s\n", name.c_str());
    }
    for (const std::string& name : failed) {
        std::printf("[  FAILED  ] %s\n", name.c_str());
    }
    return failed.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = TakeOptions(argc, argv);
    if (!options) {
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    // A death test's "threadsafe" style starts this program again to run the one statement that is
    // to die: that run is gtest's own.
    if (options->oneProcess || GTEST_FLAG_GET(list_tests)
        || !GTEST_FLAG_GET(internal_run_death_test).empty()) {
        return RUN_ALL_TESTS();
    }
    // Sharding is this runner's: a case's own process must not shard its one case away.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    return RunEachCaseInItsOwnProcess(*options);
}
