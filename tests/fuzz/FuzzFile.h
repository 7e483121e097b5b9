#pragma once

#include "engine/ini/Ini.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The input written as a file under the given path for the reader that takes its data by name,
// removed again with the ini layer's copy of it. The path names the process so that parallel runs
// keep apart.
class FuzzFile {
public:
    FuzzFile(std::string path, const uint8_t* data, size_t size)
        : path_(std::move(path))
    {
        iniFreeCache();
        const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
        if (!parent.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(parent, ignored);
        }
        if (std::FILE* file = std::fopen(path_.c_str(), "wb")) {
            if (size > 0) {
                std::fwrite(data, 1, size, file);
            }
            std::fclose(file);
        }
    }
    ~FuzzFile()
    {
        iniFreeCache();
        std::remove(path_.c_str());
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

// A name of the process's own for a file of the fuzz input: "fuzz_<stem>_<pid><extension>".
inline std::string FuzzFileName(const char* stem, const char* extension)
{
    return std::string("fuzz_") + stem + "_" + std::to_string(getpid()) + extension;
}

// The pictures the files name are mostly not there: the readers must cope, and the run stays quiet
// instead of reporting each one.
inline void QuietMissingSprites()
{
    grSetSpriteMessageBox([](const char*, const char*) {});
}

inline void FuzzCheck(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// For readers whose files have fixed names under "data/": the process works in a folder of its own
// from the first call on (removed at its exit), so that the input never overwrites the demo data
// the working folder may hold.
inline void EnterFuzzFolder()
{
    // Held past every destructor: the exit handler still needs it.
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        FuzzCheck(made != nullptr);
        std::filesystem::current_path(made);
        return new std::filesystem::path(made);
    }();
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
    }) == 0;
    (void)removedAtExit;
}
