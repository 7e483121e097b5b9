// maptool: the map files of a level.
//
//   maptool build <map.ini> <map.bin> [--path <grid>] [--fog <grid>]
//       Writes map.bin from map.ini: every section with a type becomes its object's record,
//       written by the object's own binary save, then the path grid and the fog grid (free and
//       clear unless a grid source is given; see GridSource.h for the text and image forms).
//   maptool print <map.bin> [<map.ini>] [--path <text>] [--fog <text>]
//       Reads the records back through the game's loader and writes them as ini (to standard
//       output without a file name); the grids optionally as text.
//
// Runs from the folder that holds data/: object kinds read their animations and settings there.

#include "tools/maptool/MapTool.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: maptool build <map.ini> <map.bin> [--path <grid>] [--fog <grid>]\n"
        "       maptool print <map.bin> [<map.ini>] [--path <text>] [--fog <text>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return Usage();
    }
    std::string command = argv[1];
    std::vector<std::string> files;
    maptool::GridFiles grids;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--path") == 0 && i + 1 < argc) {
            grids.path = argv[++i];
        } else if (std::strcmp(argv[i], "--fog") == 0 && i + 1 < argc) {
            grids.fog = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return Usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    maptool::Session session;
    if (command == "build" && files.size() == 2) {
        return maptool::BuildMapBin(files[0], files[1], grids) ? 0 : 1;
    }
    if (command == "print" && (files.size() == 1 || files.size() == 2)) {
        return maptool::PrintMapBin(files[0], files.size() == 2 ? files[1] : std::string(), grids) ? 0 : 1;
    }
    return Usage();
}
