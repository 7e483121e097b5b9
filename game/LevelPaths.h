#pragma once

namespace Game {

// Where a level's files live: levels below 100 in "data/maps/", test levels from 100 in
// "dataTest/maps/". Each result is the operation's own 256-character buffer, valid until the
// next call of the same operation on the same thread.
const char* GetLevelTestIniPath(int level);
const char* GetLevelMapPath(int level, bool binary);
const char* GetLevelBalancePath(int level);
const char* GetLevelTaskPath(int level);
// Ambient sounds are always read from "data/maps/", test levels included.
const char* GetLevelSoundsPath(int level);

} // namespace Game
