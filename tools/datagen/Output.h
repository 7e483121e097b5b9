#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

using Bytes = std::vector<uint8_t>;

// The data folder being generated. Files are replaced only when their bytes change, so an
// unchanged run leaves every time stamp alone; each file goes through a temporary name and a
// rename so that a reader never sees half a file.
class cOutput {
public:
    explicit cOutput(std::string root);

    // Writes root/relative, creating folders; false when the file cannot be written.
    bool Write(const std::string& relative, const Bytes& bytes);
    bool Write(const std::string& relative, const std::string& text);

    const std::string& Root() const { return root_; }
    int FilesWritten() const { return written_; }
    int FilesUnchanged() const { return unchanged_; }
    int Failures() const { return failures_; }

private:
    std::string root_;
    int written_ = 0;
    int unchanged_ = 0;
    int failures_ = 0;
};

} // namespace datagen
