/*
 * Carries one object field at a time between memory and either a binary record or an ini section,
 * with form_ choosing the direction. The class templates widen a whole-number member, pass it in
 * and store it back only when told that a value was read. Binary fields carry no key and are found
 * by position alone, so reads must follow the order and widths of the writes. Failures gather in
 * ok_ and in the reader, and Ok combines the two after the pass.
 */
#include "map/RecordFields.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"

#include <algorithm>

namespace Map {

bool RecordFields::Ok() const
{
    // reader_ is null in the three forms other than ReadBin, so their result rests on ok_ alone.
    return ok_ && !(reader_ && reader_->Failed());
}

bool RecordFields::WholeField(const char* key, Width width, int64_t& value, int fallback)
{
    switch (form_) {
    case Form::ReadBin:
        switch (width) {
        case Width::Int32:
            value = reader_->ReadInt32();
            break;
        case Width::UInt32:
            value = reader_->ReadUInt32();
            break;
        case Width::UInt8:
            value = reader_->ReadUInt8();
            break;
        case Width::Int8:
            value = reader_->ReadInt8();
            break;
        }
        return true;
    case Form::ReadIni:
        // The one form that uses fallback: a record has no keys, so none can be missing from it.
        value = iniGetInt(iniPath_, section_, key, fallback);
        return true;
    case Form::WriteBin:
        switch (width) {
        case Width::Int32:
            writer_->WriteInt32(static_cast<int32_t>(value));
            break;
        case Width::UInt32:
            writer_->WriteUInt32(static_cast<uint32_t>(value));
            break;
        case Width::UInt8:
        // One case does for both signs because the low byte is the same: -1 is stored as 255, and
        // the Int8 read gives -1 again.
        case Width::Int8:
            writer_->WriteUInt8(static_cast<uint8_t>(value));
            break;
        }
        return false;
    case Form::WriteIni:
        iniSetInt(iniPath_, section_, key, static_cast<int>(value));
        return false;
    }
    return false;
}

void RecordFields::Unused32()
{
    // Both binary forms pass over the same slot, which keeps the fields after it in step between
    // reading and writing.
    if (form_ == Form::ReadBin) {
        reader_->ReadInt32();
    } else if (form_ == Form::WriteBin) {
        writer_->WriteInt32(0);
    }
}

void RecordFields::Float(const char* key, float& member, float fallback)
{
    switch (form_) {
    case Form::ReadBin:
        member = reader_->ReadFloat();
        break;
    case Form::ReadIni:
        member = iniGetFloat(iniPath_, section_, key, fallback);
        break;
    case Form::WriteBin:
        writer_->WriteFloat(member);
        break;
    case Form::WriteIni:
        iniSetFloat(iniPath_, section_, key, member);
        break;
    }
}

void RecordFields::IniSetting(const char* key, float& member, float fallback)
{
    if (form_ == Form::ReadIni) {
        member = iniGetFloat(iniPath_, section_, key, fallback);
    }
}

bool RecordFields::IniSettingInt(const char* key, int& value)
{
    if (form_ != Form::ReadIni) {
        return false;
    }
    value = iniGetInt(iniPath_, section_, key, 0);
    return true;
}

const char* RecordFields::TextField(
    const char* key, const char* current, TextLength length, char* buffer, int capacity)
{
    switch (form_) {
    case Form::ReadBin:
        // Text supplies a buffer of kMaxTextCapacity characters, but readCapacity defaults to the
        // member's size: 512 is lowered to 256 here.
        capacity = std::min(capacity, kMaxTextCapacity);
        // Makes the result an empty text if the read puts nothing into the buffer.
        buffer[0] = '\0';
        if (length == TextLength::Unsigned) {
            if (!reader_->ReadByteLengthString(buffer, capacity)) {
                ok_ = false;
            }
        } else {
            reader_->ReadString(buffer, capacity);
        }
        return buffer;
    case Form::ReadIni:
        return iniGetString(iniPath_, section_, key, "");
    case Form::WriteBin:
        writer_->WriteString(current);
        return nullptr;
    case Form::WriteIni:
        iniSetString(iniPath_, section_, key, current);
        return nullptr;
    }
    return nullptr;
}

void RecordFields::IniConstant(const char* key, const char* value)
{
    if (form_ == Form::WriteIni) {
        iniSetString(iniPath_, section_, key, value);
    }
}

} // namespace Map
