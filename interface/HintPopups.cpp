#include "interface/HintPopups.h"

#include "core/util/LoaderFlags.h"
#include "engine/render/RenderMutex.h"
#include "interface/HintInfo.h"

#include <memory>
#include <mutex>

namespace Interface {

Map::cHintWindow* cHintPopups::CreateWindow()
{
    auto window = std::make_unique<Icon::cHintInfo>();
    // Its sprites and fonts load with it: on the loading thread that takes the render lock.
    if (LoaderRunning.load()) {
        std::lock_guard<std::mutex> lock(RenderMutex);
        window->Load(Icon::cHintInfo::kHintIni, "Main");
    } else {
        window->Load(Icon::cHintInfo::kHintIni, "Main");
    }
    return window.release();
}

} // namespace Interface
