// Building-place offers from any bytes: settings records read back to back until the stream runs
// out, each one written again and read back to the same values.
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "gamedata/BuildingSettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Aborts instead of using assert, so a broken rule still stops the run when NDEBUG is defined.
void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader;
    reader.OpenBuffer(data, static_cast<int>(size));
    const std::string path = "fuzz_building_settings_" + std::to_string(getpid()) + ".bin";
    // An empty input reads no record, and a long one stops after 16, which bounds the file writes
    // per input.
    for (int records = 0; records < 16 && reader.Remaining() > 0; ++records) {
        Game::BuildingSettings settings;
        bool complete = settings.LoadBin(reader);
        // Checked before the result of LoadBin is looked at: even a record cut short must leave a
        // terminated id and flags of 0 or 1.
        Check(std::strlen(settings.id.c_str()) < Game::BuildingSettings::kIdCapacity);
        Check(settings.isEnabled <= 1 && settings.isPreferable <= 1 && settings.canBeBroken <= 1);
        if (!complete) {
            break;
        }
        {
            // The block destroys the writer before the same path is opened for reading.
            BinaryWriter writer;
            if (!writer.Open(path.c_str())) {
                break;
            }
            settings.SaveBin(writer);
        }
        BinaryReader again;
        Check(again.Open(path.c_str()));
        Game::BuildingSettings back;
        Check(back.LoadBin(again));
        // Bytes left over would mean that SaveBin writes more than LoadBin takes.
        Check(again.Remaining() == 0);
        Check(std::strcmp(back.id.c_str(), settings.id.c_str()) == 0);
        Check(back.operations == settings.operations);
        Check(back.isEnabled == settings.isEnabled
            && back.placeResourcePeriod2 == settings.placeResourcePeriod2);
    }
    // Each break also ends here; with no file written, the failed removal is ignored.
    std::remove(path.c_str());
    return 0;
}
