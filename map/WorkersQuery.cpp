#include "map/WorkersQuery.h"

namespace Map {

cWorkersQuery* WorkersQuery = nullptr;

} // namespace Map
