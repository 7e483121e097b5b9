#include "interface/InterfaceReady.h"

namespace Interface {

bool IsReady = false;

} // namespace Interface
