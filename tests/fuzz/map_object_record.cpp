// Object records of a map stream from any bytes: the base part of one object, then the factory
// reading records until the stream runs out or stops making sense.
#include "core/stream/BinaryReader.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckObject(const Map::cObject& object)
{
    Check(object.supportsAmount >= 1 && object.supportsAmount <= Map::kMaxSupports);
    Check(std::strlen(object.name.c_str()) < Map::kObjectNameSize);
    Check(std::strlen(object.type.c_str()) < Map::kObjectNameSize);
    Check(object.fogAreaRadius2 != 0 || object.fogAreaRadius == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader;
    reader.OpenBuffer(data, static_cast<int>(size));
    Map::cObject object;
    object.LoadBin(reader);
    CheckObject(object);
    Check(reader.Position() <= reader.Size());

    static Map::cObjectFactory factory;
    Map::Factory = &factory;
    reader.Seek(0);
    Map::cMap map;
    for (int i = 0; i < 64 && reader.Remaining() > 0; ++i) {
        Map::ObjectList out;
        bool whole = factory.CreateFromBin(reader, out, IntPoint{0, 0});
        for (Map::cObject* created : out) {
            CheckObject(*created);
            map.AddObject(created);
        }
        if (!whole) {
            break;
        }
    }
    map.Update(25);
    return 0;
}
