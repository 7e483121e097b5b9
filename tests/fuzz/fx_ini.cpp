// fx.ini from any bytes: the storms' lightning bolt and meteor made from its sections through the
// factory as a strike makes them, launched at a building and run until they land. Their position
// must stay a finite number on the way (it becomes the draw's pixels), and the draw must not fail.
#include "FuzzFile.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"
#include "map/objects/fx/Meteor.h"
#include "map/objects/fx/Thunder.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietMissingSprites();
    static Map::cObjectFactory factory;
    Map::Factory = &factory;
    FuzzFile file(FuzzFileName("fx", ".ini"), data, size);
    const IntPoint target{400, 300};
    Map::cMap map;
    for (const char* section : {"Thunder", "Meteor"}) {
        Map::ObjectList created;
        factory.CreateFromIni(file.Path(), section, created, -1, target);
        for (Map::cObject* object : created) {
            if (auto* bolt = dynamic_cast<Fx::cThunder*>(object)) {
                bolt->Strike(target, true, -1);
            } else if (auto* stone = dynamic_cast<Fx::cMeteor*>(object)) {
                stone->Launch(target, -1, true);
            }
            map.AddObject(object);
        }
    }
    for (int step = 0; step < 80; ++step) {
        map.Update(25);
        for (int i = 0; i < map.Count(); ++i) {
            const Map::cObject* object = map.At(i);
            FuzzCheck(std::isfinite(object->x) && std::isfinite(object->y));
        }
    }
    map.Draw();
    return 0;
}
