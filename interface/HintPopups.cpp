#include "interface/HintPopups.h"

#include "interface/HintInfo.h"

#include <memory>

namespace Interface {

// The window's sprites and fonts load through the toolkit's services, which take the render lock
// themselves on the loading thread; the factory is made during the start-up stages.
Map::cHintWindow* cHintPopups::CreateWindow()
{
    auto window = std::make_unique<Icon::cHintInfo>();
    window->Load(Icon::cHintInfo::kHintIni, "Main");
    return window.release();
}

} // namespace Interface
