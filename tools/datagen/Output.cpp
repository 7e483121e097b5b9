/*
 * Puts generated bytes on disk below one root folder and keeps a tally of the results. A write
 * first compares the target with the new bytes, and only a difference leads on to the temporary
 * file and the rename. Every call ends by raising exactly one of the three counters, and the text
 * form goes through the byte form, so it is counted the same way.
 */
#include "tools/datagen/Output.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace datagen {

namespace {

bool SameContent(const std::filesystem::path& path, const Bytes& bytes)
{
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // A missing file sets the error and so counts as different; a size mismatch settles the answer
    // without reading the content.
    if (error || size != bytes.size()) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return old == bytes;
}

} // namespace

cOutput::cOutput(std::string root)
    : root_(std::move(root))
{
}

bool cOutput::Write(const std::string& relative, const Bytes& bytes)
{
    std::filesystem::path path = std::filesystem::path(root_) / relative;
    if (SameContent(path, bytes)) {
        ++unchanged_;
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // The process id keeps two builds writing the same folder from sharing a temporary file.
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(getpid());
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "datagen: cannot write %s\n", temporary.string().c_str());
            ++failures_;
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "datagen: cannot write %s\n", path.string().c_str());
        std::filesystem::remove(temporary, error);
        ++failures_;
        return false;
    }
    ++written_;
    return true;
}

bool cOutput::Write(const std::string& relative, const std::string& text)
{
    return Write(relative, Bytes(text.begin(), text.end()));
}

} // namespace datagen
