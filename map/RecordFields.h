#pragma once

#include "core/containers/FixedString.h"

#include <cstdint>

class BinaryReader;
class BinaryWriter;

namespace Map {

// One pass over an object's stored fields in one of four directions: reading or writing the
// binary record, reading or writing the ini section. A kind lists its fields once, in record
// order, after its base's (cObject::DescribeFields); its loads and saves are that one list run
// in each direction. Every entry names the ini key, the member, the width the record keeps it in
// and the value a missing ini key gives.
class RecordFields {
public:
    enum class Form { ReadBin, ReadIni, WriteBin, WriteIni };
    // How a text is stored in the record: with the kinds' unsigned length byte
    // (BinaryReader::ReadByteLengthString) or the base's signed one (BinaryReader::ReadString).
    enum class TextLength { Unsigned, Signed };

    static RecordFields ReadBin(BinaryReader& in)
    {
        return RecordFields(Form::ReadBin, &in, nullptr, "", "");
    }
    static RecordFields ReadIni(const char* iniPath, const char* section)
    {
        return RecordFields(Form::ReadIni, nullptr, nullptr, iniPath, section);
    }
    static RecordFields WriteBin(BinaryWriter& out)
    {
        return RecordFields(Form::WriteBin, nullptr, &out, "", "");
    }
    static RecordFields WriteIni(const char* iniPath, const char* section)
    {
        return RecordFields(Form::WriteIni, nullptr, nullptr, iniPath, section);
    }

    RecordFields(const RecordFields&) = delete;
    RecordFields& operator=(const RecordFields&) = delete;

    Form GetForm() const { return form_; }
    bool Loading() const { return form_ == Form::ReadBin || form_ == Form::ReadIni; }
    bool Binary() const { return form_ == Form::ReadBin || form_ == Form::WriteBin; }
    bool ReadingIni() const { return form_ == Form::ReadIni; }
    const char* IniPath() const { return iniPath_; }
    const char* Section() const { return section_; }
    // The load fails (the fields after it are still read, as far as the record goes).
    void Fail() { ok_ = false; }
    // No field failed and, for a record, the reader did not run short.
    bool Ok() const;

    // Whole numbers of any integer member: int32, uint32 or one byte (unsigned or signed) in the
    // record, an int in the ini form. A read value is cast to the member's type.
    template <typename T> void Int32(const char* key, T& member, int fallback = 0)
    {
        Whole(key, Width::Int32, member, fallback);
    }
    template <typename T> void UInt32(const char* key, T& member) { Whole(key, Width::UInt32, member, 0); }
    template <typename T> void UInt8(const char* key, T& member, int fallback = 0)
    {
        Whole(key, Width::UInt8, member, fallback);
    }
    template <typename T> void Int8(const char* key, T& member) { Whole(key, Width::Int8, member, 0); }
    // Yes or no: any value but 0 is read as 1.
    template <typename T> void Flag32(const char* key, T& member) { Flag(key, Width::Int32, member); }
    template <typename T> void Flag8(const char* key, T& member) { Flag(key, Width::UInt8, member); }
    // An int32 slot of the record that nothing uses: read past, written as 0, not in the ini form.
    void Unused32();
    void Float(const char* key, float& member, float fallback = 0.0f);
    // A text, empty when the key is missing; the record's text is cut to readCapacity - 1
    // characters (logged) on reading.
    template <int N>
    void Text(const char* key, FixedString<N>& member, TextLength length = TextLength::Unsigned,
        int readCapacity = N)
    {
        char buffer[kMaxTextCapacity];
        const char* read = TextField(key, member.c_str(), length, buffer, readCapacity);
        if (read) {
            member.Set(read);
        }
    }
    // A setting the kind's ini section gives and nothing stores: read in the ini form only; the
    // record does not hold it and the saved section does not carry it.
    void IniSetting(const char* key, float& member, float fallback = 0.0f);
    // The same for a yes or no: any value but 0 is read as 1.
    template <typename T> void IniFlagSetting(const char* key, T& member)
    {
        int value = 0;
        if (IniSettingInt(key, value)) {
            member = static_cast<T>(value != 0 ? 1 : 0);
        }
    }
    // A key the saved section always carries with this value (the child script a kind names); it
    // is not read back, and the record does not hold it.
    void IniConstant(const char* key, const char* value);

    // A field whose forms need code of their own (a compound value with its own readers and
    // writers): the four forms side by side, (BinaryReader&), (iniPath, section), (BinaryWriter&),
    // (iniPath, section).
    template <typename ReadBinForm, typename ReadIniForm, typename WriteBinForm, typename WriteIniForm>
    void Custom(ReadBinForm readBin, ReadIniForm readIni, WriteBinForm writeBin, WriteIniForm writeIni)
    {
        switch (form_) {
        case Form::ReadBin:
            readBin(*reader_);
            break;
        case Form::ReadIni:
            readIni(iniPath_, section_);
            break;
        case Form::WriteBin:
            writeBin(*writer_);
            break;
        case Form::WriteIni:
            writeIni(iniPath_, section_);
            break;
        }
    }

private:
    enum class Width { Int32, UInt32, UInt8, Int8 };
    static constexpr int kMaxTextCapacity = 256;

    RecordFields(
        Form form, BinaryReader* reader, BinaryWriter* writer, const char* iniPath, const char* section)
        : form_(form)
        , reader_(reader)
        , writer_(writer)
        , iniPath_(iniPath)
        , section_(section)
    {
    }

    template <typename T> void Whole(const char* key, Width width, T& member, int fallback)
    {
        int64_t value = static_cast<int64_t>(member);
        if (WholeField(key, width, value, fallback)) {
            member = static_cast<T>(value);
        }
    }
    template <typename T> void Flag(const char* key, Width width, T& member)
    {
        int64_t value = static_cast<int64_t>(member);
        if (WholeField(key, width, value, 0)) {
            member = static_cast<T>(value != 0 ? 1 : 0);
        }
    }
    // Reads the ini form's value (true); nothing in the other forms (false).
    bool IniSettingInt(const char* key, int& value);
    // Reads into value (true) or writes it (false).
    bool WholeField(const char* key, Width width, int64_t& value, int fallback);
    // The text read (into buffer or the ini cache), or null after writing current.
    const char* TextField(
        const char* key, const char* current, TextLength length, char* buffer, int capacity);

    Form form_;
    BinaryReader* reader_;
    BinaryWriter* writer_;
    const char* iniPath_;
    const char* section_;
    bool ok_ = true;
};

} // namespace Map
