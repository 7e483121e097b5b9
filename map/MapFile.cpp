/*
 * Checks a map file's object count, finds and reads the two grids at its end, and writes them
 * back. A loader takes the count first, reads that many records, then calls SeekToMapGrids, which
 * compares where the records ended with where the grids should start. The grid offset is measured
 * from the end of the file, so it holds even when the records were misread.
 */
#include "map/MapFile.h"

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/debug/ErrorLog.h"

namespace Map {

namespace {

const char* NameOf(const char* fileName)
{
    return fileName ? fileName : "map.bin";
}

} // namespace

void OddGridValues::Note(int index, double value)
{
    // Counts each odd value but keeps only the first, so a damaged grid gives one log line instead
    // of thousands.
    if (count_++ == 0) {
        first_ = index;
        firstValue_ = value;
    }
}

void OddGridValues::Report(const char* fileName) const
{
    if (count_ > 0) {
        dbgPrintf("[cMap] %s: %d %s (the first, number %d, is %g): %s\n", NameOf(fileName), count_, what_,
            first_, firstValue_, use_);
    }
}

bool HasMapGrids(const BinaryReader& in)
{
    return in.IsOpen() && in.Size() >= kMapGridBytes;
}

int MapGridOffset(const BinaryReader& in)
{
    return HasMapGrids(in) ? in.Size() - kMapGridBytes : -1;
}

int ReadMapObjectCount(BinaryReader& in, const char* fileName)
{
    if (!in.IsOpen() || in.Size() < 4 + kMapGridBytes) {
        dbgPrintf("[cMap] %s: %d bytes cannot hold an object count and the %d bytes of the grids\n",
            NameOf(fileName), in.Size(), kMapGridBytes);
        return -1;
    }
    // Worked out before the count is read, since reading moves the position. A 97000 byte file
    // read from 0 leaves 97000 - 96620 - 4 = 376 bytes, room for 3 records of 95, so a count of 4
    // is refused.
    int recordBytes = MapGridOffset(in) - in.Position() - 4;
    int32_t count = in.ReadInt32();
    if (recordBytes < 0 || count < 0 || count > recordBytes / kMinObjectRecordBytes) {
        dbgPrintf("[cMap] %s: object count %d does not fit the %d bytes before the grids: no objects "
                  "loaded\n",
            NameOf(fileName), count, recordBytes < 0 ? 0 : recordBytes);
        return -1;
    }
    return count;
}

bool SeekToMapGrids(BinaryReader& in, const char* fileName)
{
    int offset = MapGridOffset(in);
    if (offset < 0) {
        dbgPrintf("[cMap] %s: %d bytes cannot hold the %d bytes of the grids\n", NameOf(fileName), in.Size(),
            kMapGridBytes);
        return false;
    }
    if (in.Position() < offset) {
        // Every record was read whole and the grids follow the records: what lies past them is
        // more than the file's count and the grids account for (bytes appended, or a count too
        // small). The grids are read where the records end, and both grids' readers take the
        // file's last bytes, so the tail goes.
        dbgPrintf("[cMap] %s: %d bytes follow the grids, which start where the records end at %d: "
                  "they are ignored\n",
            NameOf(fileName), offset - in.Position(), in.Position());
        in.DropTail(in.Position() + kMapGridBytes);
        // The offset depends on the file size, which the cut has just changed.
        offset = MapGridOffset(in);
    } else if (in.Position() > offset) {
        dbgPrintf("[cMap] %s: the records end at %d, past %d where the grids start: a record was read "
                  "with the wrong fields\n",
            NameOf(fileName), in.Position(), offset);
    }
    return in.Seek(offset);
}

bool ReadMapGrids(BinaryReader& in, MapGrids& grids)
{
    int offset = MapGridOffset(in);
    if (offset < 0 || !in.Seek(offset)) {
        return false;
    }
    // The vector sizes decide how much is read, so they must keep their default lengths: the fog
    // values are read from wherever the path cells stop.
    for (int32_t& cell : grids.path) {
        cell = in.ReadInt32();
    }
    for (float& value : grids.fog) {
        value = in.ReadFloat();
    }
    OddGridValues cells = OddGridValues::PathCells();
    for (size_t i = 0; i < grids.path.size(); ++i) {
        cells.NotePathCell(static_cast<int>(i), grids.path[i]);
    }
    cells.Report(in.Name());
    OddGridValues fog = OddGridValues::FogValues();
    for (size_t i = 0; i < grids.fog.size(); ++i) {
        fog.NoteFogValue(static_cast<int>(i), grids.fog[i]);
    }
    fog.Report(in.Name());
    return !in.Failed();
}

void WriteMapGrids(BinaryWriter& out, const MapGrids& grids)
{
    // Missing entries are written as zero and surplus ones left out, so the output is always
    // kMapGridBytes long, as the readers' offset requires.
    for (int i = 0; i < kPathGridColumns * kPathGridRows; ++i) {
        out.WriteInt32(i < static_cast<int>(grids.path.size()) ? grids.path[static_cast<size_t>(i)] : 0);
    }
    for (int i = 0; i < kFogGridColumns * kFogGridRows * 2; ++i) {
        out.WriteFloat(i < static_cast<int>(grids.fog.size()) ? grids.fog[static_cast<size_t>(i)] : 0.0f);
    }
}

} // namespace Map
