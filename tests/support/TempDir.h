#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Changes the working folder for the lifetime of the object (tests run one per process).
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& path);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path previous_;
};

// A fresh folder whose "data" links the demo data, the working folder for the object's lifetime:
// the demo's layouts and translations name their files from the game folder.
class DemoDataFolder {
public:
    DemoDataFolder();
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
    ScopedCwd cwd_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// A path inside the source tree, for committed fixtures and the demo data.
std::string SourcePath(const std::string& relative);

} // namespace testing_support
