#include "support/TempDir.h"

#include "engine/ini/Ini.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "gametest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The ini cache knows files by the paths they were opened with, and the tests open relative ones:
// after a change of directory a cached "data/x.ini" would be another directory's file. The cache
// is written back and dropped before each change (held-back writes land where they were made).
ScopedCwd::ScopedCwd(const std::filesystem::path& path)
    : previous_(std::filesystem::current_path())
{
    iniFreeCache();
    std::filesystem::current_path(path);
}

ScopedCwd::~ScopedCwd()
{
    iniFreeCache();
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

namespace {

const std::filesystem::path& WithDemoData(const TempDir& dir)
{
    std::filesystem::create_directory_symlink(SourcePath("data"), dir.Path() / "data");
    return dir.Path();
}

} // namespace

DemoDataFolder::DemoDataFolder()
    : cwd_(WithDemoData(dir_))
{
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SourcePath(const std::string& relative)
{
    return std::string(GAME_SOURCE_DIR) + "/" + relative;
}

} // namespace testing_support
