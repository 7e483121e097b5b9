// effects.ini from any bytes: the fireworks, a cascade and the totems' walking fire load their
// sections from it as the game does. The counts they read must stay within what a show can afford
// (a count at int32's limit once asked for gigabytes), and no value may overflow on the way.
#include "effects/CascadeEffect.h"
#include "effects/FireWorks.h"
#include "effects/TotemWalkingFire.h"
#include "engine/ini/Ini.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = "fuzz_effects_" + std::to_string(getpid()) + ".ini";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            return 0;
        }
        if (size > 0) {
            std::fwrite(data, 1, size, file);
        }
        std::fclose(file);
    }
    iniFreeCache();
    {
        FxManager::cFireWorks fireWorks;
        fireWorks.Load(path.c_str(), "fireWorks");
        // 64 bursts, 15 copies of each more.
        Check(fireWorks.BurstCount() <= 64 * 16 && fireWorks.RocketCount() <= 64);
        FxManager::cCascadeEffect cascade;
        cascade.Load(path.c_str(), "totemFire");
        Check(cascade.Count() <= 64);
        FxManager::cTotemWalkingFire walk;
        walk.Load(path.c_str(), "totemWalkingFire");
    }
    iniFreeCache();
    std::remove(path.c_str());
    return 0;
}
