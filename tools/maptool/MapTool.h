#pragma once

#include <memory>
#include <string>

namespace Map {
class cObjectFactory;
}

namespace maptool {

struct GridFiles {
    std::string path;
    std::string fog;
};

// What the tool needs of the game while it runs: the object kinds registered, the animation
// catalogue read (records name their animations by key), a factory with the menu flag set so
// that objects subscribe nothing and make no icon children (those are never stored in the files).
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    std::unique_ptr<Map::cObjectFactory> factory_;
};

// map.ini -> map.bin; false (nothing written) when the ini has no objects section list, a grid
// source cannot be read or the file cannot be written.
bool BuildMapBin(const std::string& iniPath, const std::string& binPath, const GridFiles& grids);
// map.bin -> ini; false when the file is short or a record cannot be read (what was read before
// is still written).
bool PrintMapBin(const std::string& binPath, const std::string& iniPath, const GridFiles& grids);

} // namespace maptool
