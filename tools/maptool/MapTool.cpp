/*
 * Turns a level's map.ini into the binary map file and back, using the game's own object code for
 * both. A Session has to be alive around either call, since the objects are made through the
 * global factory that it sets up. Building creates an object per typed section and then writes the
 * count, the records and the two grids, in that order. Printing reads the same order back, saves
 * one object after another as ini and checks that the records end where the grids begin.
 */
#include "tools/maptool/MapTool.h"

#include "core/anim/AnimationManager.h"
#include "core/ini/SectionList.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "gamedata/ResourceNames.h"
#include "map/Factory.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "map/MapGlobals.h"
#include "map/Object.h"
#include "map/ObjectClass.h"
#include "tools/maptool/GridSource.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace maptool {

namespace {

// The objects one conversion made; destroyed with it.
class ObjectBatch {
public:
    ObjectBatch() = default;
    // The batch owns its objects, so a copy would destroy them a second time.
    ObjectBatch(const ObjectBatch&) = delete;
    ObjectBatch& operator=(const ObjectBatch&) = delete;
    ~ObjectBatch()
    {
        for (Map::cObject* object : objects) {
            Map::DestroyObject(object);
        }
    }
    // Takes over destroying the objects but leaves the list as it is; taking the same list twice
    // would destroy its objects twice.
    void Take(Map::ObjectList& list)
    {
        for (Map::cObject* object : list) {
            objects.push_back(object);
        }
    }
    std::vector<Map::cObject*> objects;
};

bool IsRegistered(const char* type, const char* subType)
{
    return Map::FindObjectClass(Map::ChooseObjectClass(NameKeyOf(type), NameKeyOf(subType))) != nullptr;
}

bool WriteText(const std::string& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // If the file could not be opened the stream has already failed, so this writes nothing and
    // the result is false.
    out << text;
    return static_cast<bool>(out);
}

} // namespace

Session::Session()
{
    Map::RegisterObjectKinds();
    // Resource names in the map files ("resource=Wood") are read through the names table.
    Game::ResourceNames::Create();
    Core::AnimationManager().Load("data/animations.xml");
    factory_ = std::make_unique<Map::cObjectFactory>();
    factory_->SetMenuFlag(true);
    // Both conversions reach the factory through this global, while the session keeps the
    // ownership.
    Map::Factory = factory_.get();
}

Session::~Session()
{
    // The body runs before the members are destroyed, so the global is cleared while the factory
    // still exists.
    Map::Factory = nullptr;
}

bool BuildMapBin(const std::string& iniPath, const std::string& binPath, const GridFiles& gridFiles)
{
    Map::MapGrids grids;
    std::string error;
    // A grid without a file name keeps its initial state. Both grids are read before anything is
    // written, so a bad source cannot leave half a map behind.
    if ((!gridFiles.path.empty() && !ReadPathGrid(gridFiles.path, grids, error))
        || (!gridFiles.fog.empty() && !ReadFogGrid(gridFiles.fog, grids, error))) {
        std::fprintf(stderr, "maptool: %s\n", error.c_str());
        return false;
    }
    auto sections = std::make_unique<SectionList>();
    sections->Load(iniPath.c_str());
    if (sections->Count() == 0) {
        std::fprintf(stderr, "maptool: %s has no sections\n", iniPath.c_str());
        return false;
    }
    if (sections->Truncated()) {
        // The game lists a map.ini's sections the same way: a map built from a part would pass for
        // the whole one.
        std::fprintf(stderr,
            "maptool: %s: only %d of its %d sections fit the %d characters of section names the game "
            "reads; the rest would be dropped: nothing written\n",
            iniPath.c_str(), sections->Count(), iniSectionCount(iniPath.c_str()), SectionList::kBufferSize);
        return false;
    }

    ObjectBatch batch;
    std::vector<Map::cObject*> records;
    std::string unbuilt;
    int unbuiltCount = 0;
    for (int i = 0; i < sections->Count(); ++i) {
        const char* section = sections->Name(i);
        std::string type = iniGetString(iniPath.c_str(), section, "type", "");
        // A section without a type makes no object and no record.
        if (type.empty()) {
            continue;
        }
        std::string subType = iniGetString(iniPath.c_str(), section, "subType", "");
        if (!IsRegistered(type.c_str(), subType.c_str())) {
            std::string kind = type + "/" + subType;
            if (unbuilt.find(kind) == std::string::npos) {
                unbuilt += (unbuilt.empty() ? "" : ", ") + kind;
            }
            ++unbuiltCount;
        }
        // The factory may put several objects into created. All of them go to the batch to be
        // destroyed on any way out, but only the one returned becomes a record. This is also done
        // for unregistered kinds, which still get their base fields written.
        Map::ObjectList created;
        Map::cObject* object
            = Map::Factory->CreateFromIni(iniPath.c_str(), section, created, -1, IntPoint{0, 0});
        batch.Take(created);
        if (object) {
            records.push_back(object);
        }
    }

    if (unbuiltCount > 0) {
        // The game reads such a record's base part and then has to stop: it cannot know where the
        // kind's own fields end.
        std::fprintf(stderr,
            "maptool: %s: %d of %d objects are of kinds not built in yet (%s): only their base fields are "
            "written\n",
            iniPath.c_str(), unbuiltCount, static_cast<int>(records.size()), unbuilt.c_str());
    }

    // Written beside the target and moved over it whole: a failed run leaves the old file.
    const std::string temporary = binPath + ".tmp";
    {
        BinaryWriter out;
        if (!out.Open(temporary.c_str())) {
            std::fprintf(stderr, "maptool: cannot write %s\n", temporary.c_str());
            return false;
        }
        // The count comes first because the reader needs it to know how many records precede the
        // grids. It is final here, as all objects were made above.
        out.WriteInt32(static_cast<int32_t>(records.size()));
        for (Map::cObject* object : records) {
            object->SaveBin(out);
            object->WriteChildScript(out);
        }
        Map::WriteMapGrids(out, grids);
    }
    // The temporary file lies in the target's own folder, so this is a rename within one file
    // system and needs no copying.
    if (std::rename(temporary.c_str(), binPath.c_str()) != 0) {
        std::fprintf(stderr, "maptool: cannot replace %s\n", binPath.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool PrintMapBin(const std::string& binPath, const std::string& iniPath, const GridFiles& gridFiles)
{
    BinaryReader in;
    if (!in.Open(binPath.c_str())) {
        std::fprintf(stderr, "maptool: cannot read %s\n", binPath.c_str());
        return false;
    }
    int count = Map::ReadMapObjectCount(in, binPath.c_str());
    if (count < 0) {
        std::fprintf(stderr, "maptool: %s: %d bytes do not hold a valid object count and both grids\n",
            binPath.c_str(), in.Size());
        return false;
    }

    std::string target = iniPath;
    if (target.empty()) {
        // mkstemp writes the name it picked over the X's, so this must be an array that can be
        // changed. Only the name is wanted, and the descriptor is closed at once.
        char pattern[] = "/tmp/maptool-XXXXXX";
        int descriptor = mkstemp(pattern);
        if (descriptor < 0) {
            std::fprintf(stderr, "maptool: cannot make a temporary file\n");
            return false;
        }
        close(descriptor);
        target = pattern;
    }
    // The objects are saved into this file one by one, so sections of an earlier run would
    // otherwise mix with the new ones. The ini cache is dropped for the same reason.
    std::remove(target.c_str());
    iniFreeCache();

    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        Map::ObjectList created;
        // Made anew for each record, so its objects are gone before the next one is read. The
        // batch takes them before the result is checked, which also covers a record that broke off
        // halfway.
        ObjectBatch batch;
        bool whole = Map::Factory->CreateFromBin(in, created, IntPoint{0, 0});
        batch.Take(created);
        if (!whole) {
            std::fprintf(
                stderr, "maptool: %s: record %d of %d cannot be read whole\n", binPath.c_str(), i, count);
            // The loop stops here, since after a broken record the start of the next one is
            // unknown. Records saved before it stay in the output.
            ok = false;
        } else if (Map::cObject* object = created.At(0)) {
            // Only the first object of the list is saved; it stands for the record.
            object->SaveIni(target.c_str());
        }
    }
    // A record read too short or too long shifts all that follow, and shows up here as a gap or an
    // overlap. After a failed record the position says nothing, so the check is left out.
    if (ok && in.Position() != Map::MapGridOffset(in)) {
        std::fprintf(stderr, "maptool: %s: the records end at %d, the grids start at %d\n", binPath.c_str(),
            in.Position(), Map::MapGridOffset(in));
        ok = false;
    }
    Map::MapGrids grids;
    if (Map::ReadMapGrids(in, grids)) {
        if (!gridFiles.path.empty()) {
            // The call stands before "&& ok" so that the grid is written even when an earlier step
            // failed.
            ok = WriteText(gridFiles.path, PathGridText(grids)) && ok;
        }
        if (!gridFiles.fog.empty()) {
            ok = WriteText(gridFiles.fog, FogGridText(grids)) && ok;
        }
    }

    // Without a file name the ini went to the temporary file, which is now copied to standard
    // output and deleted. This also happens after a failure, with the records saved so far.
    if (iniPath.empty()) {
        std::ifstream text(target, std::ios::binary);
        std::stringstream buffer;
        buffer << text.rdbuf();
        std::fputs(buffer.str().c_str(), stdout);
        std::remove(target.c_str());
    }
    iniFreeCache();
    return ok;
}

} // namespace maptool
