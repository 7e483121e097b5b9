#pragma once

#include <functional>
#include <string>
#include <vector>

// One ini file held in memory: its bytes as read (8-bit, or UTF-16LE after the byte-order mark),
// scanned in place for sections and keys. Positions count characters after the mark.
class CIniFile {
public:
    CIniFile() = default;
    CIniFile(std::string path, std::vector<unsigned char> bytes);

    const std::string& Path() const { return path_; }
    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    bool IsUtf16() const { return utf16_; }
    // UTF-16LE text found without its byte-order mark; the mark is put in front of it in memory,
    // so a save writes it.
    bool HadNoByteOrderMark() const { return markAdded_; }
    // Changed since it was last saved (writes held back by a save batch).
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    int Length() const;
    // The character at a position; UTF-16 characters whole, 8-bit ones as their byte.
    unsigned Char(int pos) const;

    // The position just after the header's "]", or -1.
    int FindSection(const char* name);
    // From a section's position (0: the part before the first header): the value's start, or -1.
    int FindKey(int sectionPos, const char* key) const;
    // The value's characters from its start to the line end, one leading quote dropped.
    std::u16string ValueAt(int valuePos, size_t maxLength) const;
    // Hands every header name to visit in file order, until visit returns false; a header without
    // its "]" on the line is skipped. One name at a time: a file of nothing but headers would
    // take many times its size as a list of names. The count of names handed over.
    int VisitSectionNames(const std::function<bool(const std::u16string&)>& visit) const;

    // Writes a value by splicing the text; false when the section cannot be made.
    bool SetValue(const char* section, const char* key, const std::u16string& value);
    // Removes the section from its "[" to the next header; false when there is none.
    bool DeleteSection(const char* section);
    void ConvertToUtf16();

private:
    // The positions the scans stop at: the first character of every line that is not blank.
    const std::vector<int>& LineStarts() const;
    int SkipSpace(int pos) const;
    int LineEnd(int pos) const;
    bool EndsWithLineBreak() const;
    bool MatchesName(int pos, const char* name) const;
    void Splice(int from, int to, const std::u16string& text);
    void ShiftIndex(int from, int to, int inserted, bool mayHoldHeader);

    struct SectionMark {
        int offset;
        std::string name;
    };

    std::string path_;
    std::vector<unsigned char> bytes_;
    bool utf16_ = false;
    bool markAdded_ = false;
    bool dirty_ = false;
    std::vector<SectionMark> index_;
    // Built at the first lookup; an edit of the text drops it.
    mutable std::vector<int> lineStarts_;
    mutable bool lineStartsValid_ = false;
};

// Widens byte by byte, as the 8-bit writes of an ini file take their names and values.
std::u16string iniWiden(const char* text);
