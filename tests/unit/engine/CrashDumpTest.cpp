/*
 * Checks the crash dump writer by really crashing: a forked child sets up the dump, crashes, and
 * the parent reads its wait status and the dump file it left. Each of these tests works in its own
 * temporary folder, entered before the fork, because the dump's name is relative and the child
 * inherits the working folder. The crash must still kill the child with its original signal,
 * whether or not a dump could be written. The last test needs no crash and calls the dump
 * functions in the test process itself.
 */
#include "engine/debug/CrashDump.h"
#include "support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadWholeFile;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// A page that exists but cannot be touched: writing to it is a real segmentation fault, which the
// sanitizers (that would catch a null dereference themselves) let through.
struct GuardPage {
    // The mapping can fail with MAP_FAILED rather than null, which is what the first test asserts
    // on before using the page.
    GuardPage() { page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); }
    ~GuardPage() { munmap(page, 4096); }
    void* page;
};

// Exit codes that tell the parent why no signal arrived: the set-up did not return 1, or the crash
// came back. ExpectKilledBy prints the code.
constexpr int kSetUpFailed = 90;
constexpr int kSurvived = 91;

// Runs `setUp` and then `crash` in a child process; returns the child's wait status.
int RunCrashingChild(const std::function<int()>& setUp, const std::function<void()>& crash)
{
    pid_t pid = fork();
    if (pid == 0) {
        // The empty braces zero both limits, so the child leaves no core file; one in the working
        // folder would upset the tests that count files or expect none.
        struct rlimit noCore { };
        setrlimit(RLIMIT_CORE, &noCore);
        if (setUp() != 1) {
            // _exit rather than exit: the child is a copy of the test process and must not run its
            // exit handlers or flush its buffered output a second time.
            _exit(kSetUpFailed);
        }
        crash();
        _exit(kSurvived);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Shorthand with the base name fixed to "dump". The set-up runs inside the child, so the parent's
// own crash handling stays as it was.
int RunCrashingChild(
    const char* nameFolder, const char* version, int crashSetting, const std::function<void()>& crash)
{
    return RunCrashingChild(
        [=] { return dbgInitCrashDump("dump", nameFolder, version, crashSetting); }, crash);
}

void ExpectKilledBy(int status, int signal)
{
    // Exit is ruled out first, since a normal end means the set-up failed or the crash did
    // nothing. A failed assertion leaves only this helper, and the calling test carries on.
    ASSERT_FALSE(WIFEXITED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
}

std::string Hex(const void* address)
{
    char text[32];
    // Lower-case digits without padding; the text has to match the dump's address line exactly.
    std::snprintf(
        text, sizeof(text), "0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(address)));
    return text;
}

TEST(CrashDump, EachCrashSignalWritesADumpAndStillEndsTheProcessWithIt)
{
    GuardPage guard;
    ASSERT_NE(guard.page, MAP_FAILED);
    struct Case {
        const char* name;
        int signal;
        std::function<void()> crash;
    };
    // Only the first case is a real memory fault with a known address, so the address line is
    // checked for it alone. The volatile write keeps the compiler from dropping the store.
    const Case cases[] = {
        {"SIGSEGV", SIGSEGV, [&] { *static_cast<volatile int*>(guard.page) = 1; }},
        {"SIGABRT", SIGABRT, [] { std::abort(); }},
        {"SIGFPE", SIGFPE, [] { raise(SIGFPE); }},
        {"SIGBUS", SIGBUS, [] { raise(SIGBUS); }},
        {"SIGILL", SIGILL, [] { raise(SIGILL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Declared after the folder so that it is destroyed first, leaving the folder before it is
        // deleted.
        ScopedCwd cwd(dir.Path());
        int status = RunCrashingChild("", "0.0", 0, c.crash);
        ExpectKilledBy(status, c.signal);

        // The name is base, version, a dot and a digit: "dump" + "0.0" + ".0" + ".dmp".
        std::string dump = ReadWholeFile(dir.File("dump0.0.0.dmp"));
        ASSERT_FALSE(dump.empty());
        EXPECT_NE(dump.find("signal: " + std::to_string(c.signal) + " " + c.name + "\n"), std::string::npos)
            << dump;
        size_t trace = dump.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos);
        // The search starts at the backtrace heading, so a bracketed address earlier in the dump
        // cannot satisfy it.
        EXPECT_NE(dump.find("[0x", trace), std::string::npos) << "no frames in the backtrace";
        if (c.signal == SIGSEGV) {
            EXPECT_NE(dump.find("address: " + Hex(guard.page) + "\n"), std::string::npos) << dump;
        }
    }
}

TEST(CrashDump, TakenNamesMoveTheDigitOnAndTenTakenWriteNone)
{
    struct Case {
        int alreadyThere; // dump0.0.0 .. dump0.0.(n-1) exist
        const char* written; // null: none
    };
    // The digit runs from 0 to 9 and the first free one is taken: with 0 to 4 present, 5 is
    // written. With all ten present there is no name left.
    const Case cases[] = {
        {0, "dump0.0.0.dmp"},
        {1, "dump0.0.1.dmp"},
        {5, "dump0.0.5.dmp"},
        {9, "dump0.0.9.dmp"},
        {10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alreadyThere);
        TempDir dir;
        ScopedCwd cwd(dir.Path());
        for (int i = 0; i < c.alreadyThere; ++i) {
            WriteWholeFile(dir.File("dump0.0." + std::to_string(i) + ".dmp"), "old");
        }
        int status = RunCrashingChild("", "0.0", 0, [] { std::abort(); });
        ExpectKilledBy(status, SIGABRT);

        for (int i = 0; i < c.alreadyThere; ++i) {
            EXPECT_EQ(ReadWholeFile(dir.File("dump0.0." + std::to_string(i) + ".dmp")), "old")
                << "overwrote " << i;
        }
        // Counting the whole folder also catches a dump written under an unexpected name, which
        // matters most for the case that expects none.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            (void)entry;
            ++files;
        }
        if (c.written) {
            EXPECT_EQ(files, c.alreadyThere + 1);
            EXPECT_NE(ReadWholeFile(dir.File(c.written)).find("signal: "), std::string::npos);
        } else {
            EXPECT_EQ(files, c.alreadyThere);
        }
    }
}

TEST(CrashDump, NameFolderAndVersionMakeTheName)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    // The folder has to exist beforehand; the next test shows that a missing one is not created.
    std::filesystem::create_directory(dir.Path() / "crashes");
    int status = RunCrashingChild("crashes", "1.2", 0, [] { std::abort(); });
    ExpectKilledBy(status, SIGABRT);
    std::string dump = ReadWholeFile(dir.File("crashes/dump1.2.0.dmp"));
    EXPECT_NE(dump.find("version: 1.2\n"), std::string::npos) << dump;
}

TEST(CrashDump, MissingNameFolderWritesNothingButTheCrashStillEndsTheProcess)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    int status = RunCrashingChild("absent", "0.0", 0, [] { std::abort(); });
    ExpectKilledBy(status, SIGABRT);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(CrashDump, CrashSettingChoosesHowMuchIsWritten)
{
    struct Case {
        int setting;
        const char* type;
        bool memoryMap;
        bool stackBytes;
    };
    // Only 0 and 2 have a meaning of their own; 1, negative and larger values all give the
    // shortest form.
    const Case cases[] = {
        {0, "data segments", true, false},
        {2, "full memory", true, true},
        {1, "normal", false, false},
        {-1, "normal", false, false},
        {7, "normal", false, false},
    };
    GuardPage guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        TempDir dir;
        ScopedCwd cwd(dir.Path());
        int status
            = RunCrashingChild("", "0.0", c.setting, [&] { *static_cast<volatile int*>(guard.page) = 1; });
        ExpectKilledBy(status, SIGSEGV);
        std::string dump = ReadWholeFile(dir.File("dump0.0.0.dmp"));
        EXPECT_NE(dump.find(std::string("type: ") + c.type + "\n"), std::string::npos) << dump.substr(0, 400);
        EXPECT_EQ(dump.find("memory map:\n") != std::string::npos, c.memoryMap);
        size_t stack = dump.find("stack bytes from ");
        EXPECT_EQ(stack != std::string::npos, c.stackBytes);
        if (c.stackBytes && stack != std::string::npos) {
            // The crashed stack itself: well over a page between the header and the trailer.
            size_t end = dump.find("\nend of stack bytes: ", stack);
            ASSERT_NE(end, std::string::npos);
            // The distance includes the heading line, so this is a rough lower bound on the bytes
            // written, not an exact size.
            EXPECT_GT(end - stack, 4096u);
        }
    }
}

TEST(CrashDump, StartUpFormReadsTheCrashKeyOfGameIni)
{
    struct Case {
        const char* gameIni; // null: no game.ini
        const char* type;
    };
    // The key counts only in [main]. A missing file, a missing key and an empty value all act like
    // 0, and crash=2 under [other] is ignored.
    const Case cases[] = {
        {nullptr, "data segments"},
        {"[main]\r\nname=x\r\n", "data segments"},
        {"[main]\r\ncrash=0\r\n", "data segments"},
        {"[main]\r\ncrash=\r\n", "data segments"},
        {"[main]\r\ncrash=2\r\n", "full memory"},
        {"[main]\r\ncrash=1\r\n", "normal"},
        {"[other]\r\ncrash=2\r\n", "data segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameIni ? c.gameIni : "(no game.ini)");
        TempDir dir;
        ScopedCwd cwd(dir.Path());
        if (c.gameIni) {
            WriteWholeFile(dir.File("game.ini"), c.gameIni);
        }
        // The form without a setting argument reads game.ini from the working folder, so the file
        // must be written before the child starts.
        int status
            = RunCrashingChild([] { return dbgInitCrashDump("dump", "", "0.0"); }, [] { std::abort(); });
        ExpectKilledBy(status, SIGABRT);
        std::string dump = ReadWholeFile(dir.File("dump0.0.0.dmp"));
        EXPECT_NE(dump.find(std::string("type: ") + c.type + "\n"), std::string::npos) << dump.substr(0, 400);
    }
}

TEST(CrashDump, NameThatDoesNotFitIsRefused)
{
    std::string longFolder(260, 'd');
    EXPECT_EQ(dbgInitCrashDump("dump", longFolder.c_str(), "0.0", 0), 0);
    // With the fixed parts this name comes to 4 + 250 + 6 = 260 characters, so the version can
    // overflow it as well as the folder.
    std::string longVersion(250, '1');
    EXPECT_EQ(dbgInitCrashDump("dump", "", longVersion.c_str(), 0), 0);
    // Without a name nothing is written.
    CrashContext context;
    // Holds because the successful set-ups in this file happen in child processes and leave no
    // name behind in this one.
    EXPECT_FALSE(dbgWriteDump(context));
}

} // namespace
