/*
 * Builds the file paths of a level by joining a folder, the level number and a file name in a
 * thread-local buffer.
 */
#include "game/LevelPaths.h"

#include "core/containers/FixedString.h"

namespace Game {

namespace {

constexpr int kTestLevelFirst = 100;

using PathBuffer = FixedString<256>;

const char* LevelFolder(int level)
{
    return level < kTestLevelFirst ? "data/maps/" : "dataTest/maps/";
}

// For level 7 and "/task.ini" the result is "data/maps/7/task.ini"; for level 100 it is
// "dataTest/maps/100/task.ini".
const char* Build(PathBuffer& buffer, const char* folder, int level, const char* tail)
{
    // The buffer still holds the last path, and the format call appends to it.
    buffer.Clear();
    buffer.AppendFormat("%s%d%s", folder, level, tail);
    return buffer.c_str();
}

} // namespace

const char* GetLevelTestIniPath(int level)
{
    thread_local PathBuffer buffer;
    return Build(buffer, LevelFolder(level), level, "/test.ini");
}

const char* GetLevelMapPath(int level, bool binary)
{
    // The binary and text paths share this buffer, so asking for one overwrites the other.
    thread_local PathBuffer buffer;
    return Build(buffer, LevelFolder(level), level, binary ? "/map.bin" : "/map.ini");
}

const char* GetLevelBalancePath(int level)
{
    thread_local PathBuffer buffer;
    return Build(buffer, LevelFolder(level), level, "/balance.ini");
}

const char* GetLevelTaskPath(int level)
{
    thread_local PathBuffer buffer;
    return Build(buffer, LevelFolder(level), level, "/task.ini");
}

const char* GetLevelSoundsPath(int level)
{
    thread_local PathBuffer buffer;
    return Build(buffer, "data/maps/", level, "/sounds.ini");
}

} // namespace Game
