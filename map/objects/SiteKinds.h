#pragma once

namespace Map {

// The classes of the site objects (fires, frozen people, fields, altars, money changers, totems,
// passages and lava), filled into the factory's table.
void RegisterSiteKinds();

} // namespace Map
