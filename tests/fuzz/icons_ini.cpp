// An icons file (the icon-template table of data/buildings, bonus, obstacles and person) from any
// bytes: the factory reads its lists and templates as at start-up, then every list is cloned as
// the children of an object near the middle of the map, as a map object's "childScript" makes
// them; the children are placed, updated and drawn with the map.
#include "FuzzFile.h"
#include "core/ini/SectionList.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/Object.h"

#include <cmath>
#include <cstdint>

namespace {

// The map destroys its objects through the factory, so it goes first.
void RunChildren(const char* path, Map::cObjectFactory& factory)
{
    Map::cMap map;
    auto* parent = new Map::cObject();
    parent->id = factory.NextId();
    factory.SetNextId(parent->id + 1);
    parent->x = 500.0f;
    parent->y = 400.0f;
    map.AddObject(parent);
    SectionList sections;
    sections.Load(path);
    for (int i = 0; i < sections.Count() && i < 64; ++i) {
        Map::ObjectList children;
        factory.CreateChildren(path, sections.Name(i), children, parent);
        for (Map::cObject* child : children) {
            FuzzCheck(child->parentId == parent->id);
            map.AddObject(child);
        }
    }
    for (int step = 0; step < 8; ++step) {
        map.Update(25);
    }
    map.Draw();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietMissingSprites();
    FuzzFile file(FuzzFileName("icons", ".ini"), data, size);
    Map::cObjectFactory factory;
    Map::Factory = &factory;
    factory.LoadIconTemplates(file.Path());
    RunChildren(file.Path(), factory);
    Map::Factory = nullptr;
    return 0;
}
