#pragma once

#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "engine/ini/Ini.h"
#include "engine/util/Point.h"
#include "map/RecordFields.h"
#include "map/RecordValue.h"

#include <algorithm>
#include <cstdio>

namespace Map {

// A path of points as the sledge and the sliding penguin store it: in map.bin a signed count byte
// and that many pairs of int32; in the ini form "pathLen" and "path<i>x", "path<i>y". The count
// byte holds at most kMaxPointPathLength points, so the ini form never writes more than that
// either: a longer path would read back from the binary form as no path.
constexpr int kMaxPointPathLength = 127;

// Points that the reader could not give whole are left out.
template <typename Path> void ReadPointPathBin(BinaryReader& in, Path& path)
{
    const int count = in.ReadInt8();
    for (int i = 0; i < count && !in.Failed(); ++i) {
        IntPoint point;
        point.x = in.ReadInt32();
        point.y = in.ReadInt32();
        if (!in.Failed()) {
            path.PushBack(point);
        }
    }
}

template <typename Path> void WritePointPathBin(BinaryWriter& out, const Path& path)
{
    const int count = std::min(path.Count(), kMaxPointPathLength);
    out.WriteUInt8(static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i) {
        out.WriteInt32(path[i].x);
        out.WriteInt32(path[i].y);
    }
}

// Reads `count` points (the caller has bounded it).
template <typename Path>
void ReadPointPathIni(const char* iniPath, const char* section, int count, Path& path)
{
    for (int i = 0; i < count; ++i) {
        char key[24];
        IntPoint point;
        std::snprintf(key, sizeof key, "path%dx", i);
        point.x = iniGetInt(iniPath, section, key, 0);
        std::snprintf(key, sizeof key, "path%dy", i);
        point.y = iniGetInt(iniPath, section, key, 0);
        path.PushBack(point);
    }
}

template <typename Path> void WritePointPathIni(const char* iniPath, const char* section, const Path& path)
{
    const int count = std::min(path.Count(), kMaxPointPathLength);
    iniSetInt(iniPath, section, "pathLen", count);
    for (int i = 0; i < count; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "path%dx", i);
        iniSetInt(iniPath, section, key, path[i].x);
        std::snprintf(key, sizeof key, "path%dy", i);
        iniSetInt(iniPath, section, key, path[i].y);
    }
}

// The points of a path read from a file, each held to the map's bound: the walk between them
// takes differences and squares.
template <typename Path> void BoundPointPath(const cObject& object, Path& path)
{
    for (int i = 0; i < path.Count(); ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "path%dx", i);
        BoundOffset(object, key, path[i].x);
        std::snprintf(key, sizeof key, "path%dy", i);
        BoundOffset(object, key, path[i].y);
    }
}

// The path as a field of the object's record; boundLength bounds the ini form's "pathLen".
template <typename Path, typename Bound>
void PointPathField(const cObject& object, RecordFields& fields, Path& path, Bound boundLength)
{
    fields.Custom([&](BinaryReader& in) { ReadPointPathBin(in, path); },
        [&](const char* iniPath, const char* section) {
            ReadPointPathIni(iniPath, section, boundLength(iniGetInt(iniPath, section, "pathLen", 0)), path);
        },
        [&](BinaryWriter& out) { WritePointPathBin(out, path); },
        [&](const char* iniPath, const char* section) { WritePointPathIni(iniPath, section, path); });
    if (fields.Loading()) {
        BoundPointPath(object, path);
    }
}

} // namespace Map
