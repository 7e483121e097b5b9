#include "engine/profile/PlayerFileBound.h"

#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"
#include "engine/util/FoldedText.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

// Longer than any line the game writes into the file (a float's "%f" stays under 64 characters).
constexpr size_t kLineMax = 256;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The file's lines one at a time, each cut to kLineMax characters (and marked so); UTF-16LE text,
// with or without its byte-order mark, comes back narrowed unit by unit.
class LineReader {
public:
    explicit LineReader(std::FILE* file)
        : file_(file)
    {
        Fill();
        if (size_ >= 2 && buffer_[0] == 0xFF && buffer_[1] == 0xFE) {
            utf16_ = true;
            pos_ = 2;
        } else if (size_ >= 2 && buffer_[1] == 0) {
            utf16_ = true;
        }
    }

    bool Next(std::string& line, bool& cut)
    {
        line.clear();
        cut = false;
        bool any = false;
        int c;
        while ((c = NextChar()) >= 0) {
            any = true;
            if (c == '\n' || c == '\r') {
                return true;
            }
            if (line.size() < kLineMax) {
                line.push_back(static_cast<char>(c));
            } else {
                cut = true;
            }
        }
        return any;
    }

private:
    void Fill()
    {
        size_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        pos_ = 0;
    }
    int NextByte()
    {
        if (pos_ >= size_) {
            Fill();
            if (size_ == 0) {
                return -1;
            }
        }
        return buffer_[pos_++];
    }
    int NextChar()
    {
        const int low = NextByte();
        if (!utf16_ || low < 0) {
            return low;
        }
        const int high = NextByte();
        if (high < 0) {
            return -1;
        }
        // A unit beyond 8 bits matches no name the game writes.
        return high == 0 ? low : '?';
    }

    std::FILE* file_;
    unsigned char buffer_[1 << 16];
    size_t size_ = 0;
    size_t pos_ = 0;
    bool utf16_ = false;
};

} // namespace

bool profBoundPlayerFile(size_t maxBytes, const ProfileFileFilter& keep)
{
    char folder[4096];
    if (!keep.section || !keep.key || !profGetSaveFolder(folder, sizeof folder)) {
        return false;
    }
    const std::string path = std::string(folder) + "/" + kProfPlayerFile;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    if (error || bytes <= maxBytes) {
        return false;
    }
    // Whatever the cache holds of the file goes first, so that nothing older is saved over the
    // bounded one later.
    iniFreeCache();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return false;
    }

    // As the ini layer reads: a section is its first header of that name, a key its first line in
    // that section; a line opening with "[" ends a section even when it is no header.
    std::string out;
    std::set<std::string> sections;
    std::set<std::string> keys;
    std::string section;
    bool inSection = false;
    bool headerWritten = false;
    size_t kept = 0;
    size_t dropped = 0;
    LineReader reader(file.get());
    std::string raw;
    bool cut = false;
    while (reader.Next(raw, cut)) {
        size_t start = 0;
        while (start < raw.size() && IsBlank(raw[start])) {
            ++start;
        }
        const std::string_view line = std::string_view(raw).substr(start);
        if (line.empty()) {
            continue;
        }
        if (line[0] == '[') {
            const size_t close = line.find(']');
            inSection = false;
            if (close != std::string_view::npos) {
                // Only the accepted sections are remembered, so a file of a million headers
                // takes no memory here.
                section = std::string(line.substr(1, close - 1));
                inSection = keep.section(section) && sections.insert(strFolded(section)).second;
                keys.clear();
                headerWritten = false;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            ++dropped;
            continue;
        }
        size_t keyEnd = equals;
        while (keyEnd > 0 && IsBlank(line[keyEnd - 1])) {
            --keyEnd;
        }
        const std::string_view key = line.substr(0, keyEnd);
        // A first line too long to keep still hides the later ones of its key.
        if (!inSection || !keep.key(section, key) || !keys.insert(strFolded(key)).second || cut) {
            ++dropped;
            continue;
        }
        if (!headerWritten) {
            out += "[" + section + "]\r\n";
            headerWritten = true;
        }
        out.append(line).append("\r\n");
        ++kept;
    }
    file.reset();
    if (out.size() > static_cast<size_t>(INT_MAX)
        || !fileSaveBuffer(path.c_str(), out.data(), static_cast<int>(out.size()))) {
        dbgPrintf("%s: %llu bytes, over the %zu kept, could not be rewritten\n", path.c_str(),
            static_cast<unsigned long long>(bytes), maxBytes);
        return false;
    }
    dbgPrintf("%s: %llu bytes, over the %zu kept; rewritten with the %zu lines the players' records use "
              "(%zu other lines dropped)\n",
        path.c_str(), static_cast<unsigned long long>(bytes), maxBytes, kept, dropped);
    return true;
}
