#include "engine/ini/Ini.h"
#include "support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadWholeFile;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

constexpr int kWrites = 150; // about one player record, key by key

std::string Filler()
{
    // In a section of its own after [s], so each write scans only the short [s].
    std::string filler = "[fill]\r\n";
    for (int i = 0; i < 3000; ++i) {
        filler += "f" + std::to_string(i) + "=" + std::string(30, static_cast<char>('a' + i % 26)) + "\r\n";
    }
    return filler;
}

// The file after the first `count` writes: new keys go right after the header.
std::string StateAfter(int count, const std::string& filler)
{
    std::string text = "[s]\r\n";
    for (int i = count - 1; i >= 0; --i) {
        text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    return text + filler;
}

int LeadingKeyLines(const std::string& text)
{
    int count = 0;
    size_t at = 5;
    while (at < text.size() && text[at] == 'k') {
        at = text.find("\r\n", at);
        if (at == std::string::npos) {
            break;
        }
        at += 2;
        ++count;
    }
    return count;
}

TEST(IniSaveKill, KilledSaverLeavesTheOldOrTheNewFileWhole)
{
    TempDir dir;
    std::string path = dir.File("big.ini");
    std::string filler = Filler();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(0, 500000);
    int killedMidway = 0;

    for (int round = 0; round < 16; ++round) {
        WriteWholeFile(path, StateAfter(0, filler));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            iniFreeCache();
            for (int i = 0; i < kWrites; ++i) {
                iniSetInt(path.c_str(), "s", ("k" + std::to_string(i)).c_str(), i);
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::string text = ReadWholeFile(path);
        int count = LeadingKeyLines(text);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " writes on disk");
        ASSERT_LE(count, kWrites);
        EXPECT_EQ(text, StateAfter(count, filler));
        if (WIFSIGNALED(status) && count < kWrites) {
            ++killedMidway;
        }
    }
    // The kills must have landed inside the run of saves for the test to mean anything.
    EXPECT_GT(killedMidway, 4);
}

} // namespace
