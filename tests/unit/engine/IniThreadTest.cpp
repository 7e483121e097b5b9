/*
 * Stresses the ini cache and the pack reader from five threads at once and counts wrong results in
 * one shared atomic. Three threads read fourteen small ini files, one writes and reads back its
 * own file, and one reads a pack entry. The files, the pack and the emptied cache are set up
 * before the first thread starts, and the pack is closed after the last join.
 */
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using testing_support::PackBuilder;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteWholeFile;

namespace {

// The main, loading and sound threads read ini files and pack entries at once while the cache
// evicts records under them; every value must stay whole.
TEST(IniThreads, ReadersWritersAndPackReadersAtOnce)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    constexpr int kFiles = 14; // more than the cache holds, so records are dropped under the readers
    for (int i = 0; i < kFiles; ++i) {
        WriteWholeFile(dir.File("f" + std::to_string(i) + ".ini"),
            "[s]\r\nname=file" + std::to_string(i) + "\r\nn=" + std::to_string(i) + "\r\n");
    }
    WriteWholeFile(dir.File("t.pak"), PackBuilder(2).Add("data/p.bin", std::string(512, 'p')).Bytes());
    packOpen("t.pak");
    iniFreeCache();

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 400; ++round) {
                // The step of 3 shares no factor with 14, so a thread visits all the files in
                // every 14 rounds, while the three threads stay on neighbouring ones: 0, 1, 2,
                // then 3, 4, 5.
                int i = (round * 3 + t) % kFiles;
                std::string file = "f" + std::to_string(i) + ".ini";
                std::string expected = "file" + std::to_string(i);
                if (expected != iniGetString(file.c_str(), "s", "name", "")) {
                    ++wrong;
                }
                if (iniGetInt(file.c_str(), "s", "n", -1) != i) {
                    ++wrong;
                }
            }
        });
    }
    threads.emplace_back([&wrong] {
        for (int round = 0; round < 60; ++round) {
            // Seven keys are reused, so rounds 0 to 6 insert lines and later ones replace them. No
            // other thread touches w.ini, so the read back must give this round's number.
            iniSetInt("w.ini", "s", ("k" + std::to_string(round % 7)).c_str(), round);
            if (iniGetInt("w.ini", "s", ("k" + std::to_string(round % 7)).c_str(), -1) != round) {
                ++wrong;
            }
        }
    });
    threads.emplace_back([&wrong] {
        for (int round = 0; round < 400; ++round) {
            unsigned char* data = nullptr;
            if (fileReadAll("DATA\\P.BIN", &data) != 512 || data[511] != 'p') {
                ++wrong;
            }
            fileFree(data);
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    packCloseAll();
}

} // namespace
