/*
 * Reads and writes one building kind's settings, as ini keys or as a binary record. Both forms
 * store the enabled flag negated and pass the operation table and the resource values to their own
 * readers and writers. The list position, atLimit and affordable are not stored, so loading leaves
 * them as they were. The binary form has no keys: LoadBin and SaveBin must handle the fields in
 * the same order.
 */
#include "gamedata/BuildingSettings.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceIo.h"

namespace Game {

namespace {

// Reduces a number to 0 or 1 before it is narrowed to a byte: 256 gives 1, where a plain
// conversion would give 0.
uint8_t Flag(int value)
{
    return value != 0 ? 1 : 0;
}

} // namespace

void BuildingSettings::LoadIni(const char* file, const char* section)
{
    id.Set(iniGetString(file, section, "id", ""));
    operations.LoadIni(file, section);
    isPreferable = Flag(iniGetInt(file, section, "isPreferable", 0));
    // A missing key reads as 0 and so leaves the kind enabled; any non-zero value disables it.
    isEnabled = iniGetInt(file, section, "isDisabled", 0) != 0 ? 0 : 1;
    isUpgradeAfterSchool = Flag(iniGetInt(file, section, "isUpgradeAfterSchool", 0));
    upgradeLevel = iniGetInt(file, section, "upgradeLevel", 0);
    upgradeLevelMax = iniGetInt(file, section, "upgradeLevelMax", 0);
    resourceValues = ReadResourceValueLevels(file, section);
    canBeBroken = Flag(iniGetInt(file, section, "canBeBroken", 0));
    brokePeriodMin = iniGetInt(file, section, "brokePeriodMin", 0);
    brokePeriodMax = iniGetInt(file, section, "brokePeriodMax", 0);
    placeResourcePeriod1 = iniGetInt(file, section, "placeResourcePeriod1", 0);
    placeResourcePeriod2 = iniGetInt(file, section, "placeResourcePeriod2", 0);
}

bool BuildingSettings::SaveIni(const char* file, const char* section) const
{
    bool ok = iniSetString(file, section, "id", id.c_str());
    // The call stands left of "&& ok" in each of these lines, so the remaining keys are still
    // written after one fails, and the result stays false.
    ok = operations.SaveIni(file, section) && ok;
    ok = iniSetInt(file, section, "isPreferable", isPreferable) && ok;
    ok = iniSetInt(file, section, "isDisabled", isEnabled ? 0 : 1) && ok;
    ok = iniSetInt(file, section, "isUpgradeAfterSchool", isUpgradeAfterSchool) && ok;
    ok = iniSetInt(file, section, "upgradeLevel", upgradeLevel) && ok;
    ok = iniSetInt(file, section, "upgradeLevelMax", upgradeLevelMax) && ok;
    ok = WriteResourceValueLevels(file, section, resourceValues) && ok;
    ok = iniSetInt(file, section, "canBeBroken", canBeBroken) && ok;
    ok = iniSetInt(file, section, "brokePeriodMin", brokePeriodMin) && ok;
    ok = iniSetInt(file, section, "brokePeriodMax", brokePeriodMax) && ok;
    ok = iniSetInt(file, section, "placeResourcePeriod1", placeResourcePeriod1) && ok;
    ok = iniSetInt(file, section, "placeResourcePeriod2", placeResourcePeriod2) && ok;
    return ok;
}

// Fills the fields as it reads and checks for failure only at the end, so after a false result the
// settings may be partly overwritten and should not be used.
bool BuildingSettings::LoadBin(BinaryReader& reader)
{
    // Room for the longest string a record can hold; the id keeps what fits.
    char text[BinaryWriter::kMaxStringLength + 1];
    reader.ReadString(text, sizeof(text));
    id.Set(text);
    operations.LoadBin(reader);
    isPreferable = Flag(reader.ReadInt32());
    // The record holds the disabled flag, so 0 becomes enabled, mirroring SaveBin.
    isEnabled = reader.ReadInt32() != 0 ? 0 : 1;
    isUpgradeAfterSchool = Flag(reader.ReadInt32());
    upgradeLevel = reader.ReadInt32();
    upgradeLevelMax = reader.ReadInt32();
    resourceValues = ReadResourceValueLevelsBin(reader);
    canBeBroken = Flag(reader.ReadInt32());
    brokePeriodMin = reader.ReadInt32();
    brokePeriodMax = reader.ReadInt32();
    placeResourcePeriod1 = reader.ReadInt32();
    placeResourcePeriod2 = reader.ReadInt32();
    return !reader.Failed();
}

// Changing the order or width of a field here makes existing records unreadable unless LoadBin can
// tell them apart.
void BuildingSettings::SaveBin(BinaryWriter& writer) const
{
    writer.WriteString(id.c_str());
    operations.SaveBin(writer);
    writer.WriteInt32(isPreferable);
    writer.WriteInt32(isEnabled ? 0 : 1);
    writer.WriteInt32(isUpgradeAfterSchool);
    writer.WriteInt32(upgradeLevel);
    writer.WriteInt32(upgradeLevelMax);
    WriteResourceValueLevelsBin(writer, resourceValues);
    writer.WriteInt32(canBeBroken);
    writer.WriteInt32(brokePeriodMin);
    writer.WriteInt32(brokePeriodMax);
    writer.WriteInt32(placeResourcePeriod1);
    writer.WriteInt32(placeResourcePeriod2);
}

} // namespace Game
