#pragma once

#include "core/containers/FixedString.h"
#include "core/containers/HeapArray.h"

// The section names of an ini file and of the files its [Include] section names under the keys
// "0" to "8" (the first missing key ends the list), in file order, the first file's names first.
// All names together fit into 10000 characters; names that do not fit are left out and logged.
class SectionList {
public:
    static constexpr int kBufferSize = 10000;
    static constexpr int kMaxFiles = 10;

    SectionList();

    // Empties the list; a file that does not exist leaves it empty.
    void Load(const char* iniPath);

    int Count() const { return offsets_.Count(); }
    // Null outside 0..Count() - 1.
    const char* Name(int index) const;
    // Some names of the files did not fit and are not in the list.
    bool Truncated() const { return truncated_; }
    // The file the name was read from (the loaded file or one it includes); null outside the list.
    const char* File(int index) const;

private:
    void AppendNamesOf(const char* iniPath);

    char buffer_[kBufferSize];
    int used_ = 0;
    HeapArray<int> offsets_;
    // Per name, the index into files_; the loaded file is 0, its includes follow.
    HeapArray<int> fileOfName_;
    FixedString<256> files_[kMaxFiles];
    int fileCount_ = 0;
    bool truncated_ = false;
};
