#pragma once

namespace Map {

// The classes of the markers and bars drawn over map objects (bars, the barn's free workers, the
// focus marker, the upgrade display and the level's hint arrow), filled into the factory's table.
void RegisterIconKinds();

} // namespace Map
