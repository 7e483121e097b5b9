/*
 * Collects the section names of an ini file and of the files its [Include] section lists, in that
 * order. Names sit back to back in one buffer, while offsets_ and fileOfName_ run in parallel and
 * give each name's start and source file. Included files are not searched for further includes.
 */
#include "core/ini/SectionList.h"

#include "core/containers/FixedString.h"
#include "engine/debug/ErrorLog.h"
#include "engine/file/File.h"
#include "engine/ini/Ini.h"

#include <cstring>

namespace {

constexpr int kIncludeKeys = 9;
constexpr int kInitialNames = 50;

} // namespace

SectionList::SectionList()
{
    buffer_[0] = '\0';
    offsets_.Reserve(kInitialNames);
}

void SectionList::Load(const char* iniPath)
{
    // Reset before the path is checked, so a missing file leaves an empty list, not the previous
    // one.
    offsets_.Clear();
    fileOfName_.Clear();
    fileCount_ = 0;
    truncated_ = false;
    used_ = 0;
    buffer_[0] = '\0';
    if (!iniPath || !*iniPath || !fileExists(iniPath)) {
        return;
    }
    AppendNamesOf(iniPath);
    for (int i = 0; i < kIncludeKeys; ++i) {
        FixedString<12> key;
        key.AppendFormat("%d", i);
        const char* included = iniGetString(iniPath, "Include", key.c_str(), nullptr);
        // Keys run from "0" to "8" and the first gap ends the search: with 0, 1 and 3 present, 3
        // is not read.
        if (!included) {
            break;
        }
        // The value lives in a rotating buffer that the next ini calls reuse.
        FixedString<256> name(included);
        if (name.Truncated()) {
            dbgPrintf("SectionList: included file name too long in %s: %.60s...\n", iniPath, included);
            continue;
        }
        AppendNamesOf(name.c_str());
    }
}

void SectionList::AppendNamesOf(const char* iniPath)
{
    int room = kBufferSize - used_;
    // A single byte could hold only a terminator, so no name would fit.
    if (room <= 1) {
        dbgPrintf("SectionList: no room left for the sections of %s\n", iniPath);
        truncated_ = truncated_ || iniSectionCount(iniPath) > 0;
        return;
    }
    if (fileCount_ >= kMaxFiles) {
        return;
    }
    int file = fileCount_++;
    files_[file].Set(iniPath);
    int names = iniGetSectionNames(iniPath, buffer_ + used_, static_cast<size_t>(room));
    if (names < iniSectionCount(iniPath)) {
        truncated_ = true;
    }
    for (int i = 0; i < names && used_ < kBufferSize; ++i) {
        offsets_.PushBack(used_);
        fileOfName_.PushBack(file);
        // The + 1 steps over the terminator: "Main" and "Map" in an empty buffer get offsets 0 and
        // 5 and leave used_ at 9.
        used_ += static_cast<int>(strnlen(buffer_ + used_, static_cast<size_t>(kBufferSize - used_))) + 1;
    }
}

const char* SectionList::Name(int index) const
{
    if (index < 0 || index >= offsets_.Count()) {
        return nullptr;
    }
    // Points into the shared buffer, so the next Load overwrites the text.
    return buffer_ + offsets_.At(index);
}

const char* SectionList::File(int index) const
{
    if (index < 0 || index >= fileOfName_.Count()) {
        return nullptr;
    }
    return files_[fileOfName_.At(index)].c_str();
}
