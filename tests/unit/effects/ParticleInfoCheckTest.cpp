#include "effects/ParticleSystem.h"
#include "effects/ParticleSystemInfo.h"
#include "engine/debug/ErrorLog.h"
#include "support/ErrorLog.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using testing_support::ErrorLogText;
using testing_support::ScopedCwd;
using testing_support::TempDir;

TEST(ParticleInfoCheck, DamagedValuesAreHeldAndNamed)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    dbgCloseLog();
    FxManager::ParticleSystemInfo info;
    info.emission = 2147483647;
    info.lifetime = std::numeric_limits<float>::quiet_NaN();
    info.speedMax = std::numeric_limits<float>::infinity();
    info.sizeStart = 3e38f;
    info.sizeEnd = -9.0f;
    info.gravityMax = 99999.0f;
    info.particleLifeMax = 1.5f;
    info.direction = -1.0f;
    FxManager::CheckParticleSystemInfo(info, "data/fx/glare.psi");
    // 5000 sprite areas of particles of size 8, living 1.5 s.
    EXPECT_EQ(info.emission, 52);
    EXPECT_EQ(info.lifetime, 0.0f);
    EXPECT_EQ(info.speedMax, 0.0f);
    EXPECT_EQ(info.sizeStart, FxManager::kParticleSizeMax);
    EXPECT_EQ(info.sizeEnd, -FxManager::kParticleSizeMax);
    EXPECT_EQ(info.gravityMax, 99999.0f);
    EXPECT_EQ(info.particleLifeMax, 1.5f);
    EXPECT_EQ(info.direction, -1.0f);
    const std::string log = ErrorLogText();
    for (const char* line : {"data/fx/glare.psi: emission = 2147483647 is outside 0..52; 52 is used\n",
             "data/fx/glare.psi: lifetime = nan is not a finite number; 0 is used\n",
             "data/fx/glare.psi: speedMax = inf is not a finite number; 0 is used\n",
             "data/fx/glare.psi: sizeStart = 3e+38 is outside -8..8; 8 is used\n",
             "data/fx/glare.psi: sizeEnd = -9 is outside -8..8; -8 is used\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    EXPECT_EQ(log.find("particleLifeMax"), std::string::npos) << log;
    EXPECT_EQ(log.find("gravityMax"), std::string::npos) << log;
}

TEST(ParticleInfoCheck, ANanLifetimeNoLongerMakesATimedEmitterEndless)
{
    TempDir dir;
    ScopedCwd cwd(dir.Path());
    FxManager::ParticleSystemInfo info;
    info.emission = 10;
    info.lifetime = std::numeric_limits<float>::quiet_NaN();
    FxManager::CheckParticleSystemInfo(info, "glare.psi");
    FxManager::cParticleSystem system(info, nullptr);
    system.FireAt(0.0f, 0.0f);
    bool stopped = false;
    for (int step = 0; step < 10 && !stopped; ++step) {
        stopped = system.Update(0.1f) != 0;
    }
    EXPECT_TRUE(stopped);
    dbgCloseLog();
}

// Every live particle is drawn each frame: an emitter whose rate, lives and sizes would keep more
// than kParticleFillMax (5000) sprite areas alive gets the rate that keeps it within, counting
// lives shorter than a step as a step (0.1 s) and the largest size grown by its share.
TEST(ParticleInfoCheck, AnEmitterIsHeldToTheAreaItsParticlesMayCover)
{
    struct Case {
        int emission;
        float particleLifeMax;
        float sizeStart;
        float sizeEnd;
        float sizeVar;
        int expected;
    };
    const Case cases[] = {
        {100000, 10.0f, 8.0f, 0.0f, 0.0f, 7}, // 5000 / 64 live, over 10 s each
        {100000, 0.01f, 8.0f, 8.0f, 1.0f, 195}, // 5000 / 256 live, each drawn for a step
        {200, 0.35f, 2.0f, 3.0f, 0.5f, 200}, // a flash of the demo: 70 live of 20.25 areas
        {1000, 1.4f, 0.45f, 0.1f, 0.5f, 1000}, // sparks of the demo: the thousand slots fit
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScopedCwd cwd(dir.Path());
        dbgCloseLog();
        FxManager::ParticleSystemInfo info;
        info.emission = c.emission;
        info.particleLifeMin = 0.0f;
        info.particleLifeMax = c.particleLifeMax;
        info.sizeStart = c.sizeStart;
        info.sizeEnd = c.sizeEnd;
        info.sizeVar = c.sizeVar;
        FxManager::CheckParticleSystemInfo(info, "data/fx/flash.psi");
        EXPECT_EQ(info.emission, c.expected) << c.emission << " at " << c.sizeStart;
        const std::string log = ErrorLogText();
        const std::string line = "data/fx/flash.psi: emission = " + std::to_string(c.emission)
            + " is outside 0.." + std::to_string(c.expected) + "; " + std::to_string(c.expected)
            + " is used\n";
        EXPECT_EQ(log.find(line) != std::string::npos, c.expected != c.emission) << log;
    }
}
