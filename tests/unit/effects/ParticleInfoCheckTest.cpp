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
    info.particleLifeMax = 1.5f;
    info.direction = -1.0f;
    FxManager::CheckParticleSystemInfo(info, "data/fx/glare.psi");
    EXPECT_EQ(info.emission, FxManager::kParticleEmissionMax);
    EXPECT_EQ(info.lifetime, 0.0f);
    EXPECT_EQ(info.speedMax, 0.0f);
    EXPECT_EQ(info.sizeStart, FxManager::kParticleValueMax);
    EXPECT_EQ(info.particleLifeMax, 1.5f);
    EXPECT_EQ(info.direction, -1.0f);
    const std::string log = ErrorLogText();
    for (const char* line :
        {"data/fx/glare.psi: emission = 2147483647 is outside 0..100000; 100000 is used\n",
            "data/fx/glare.psi: lifetime = nan is not a finite number; 0 is used\n",
            "data/fx/glare.psi: speedMax = inf is not a finite number; 0 is used\n",
            "data/fx/glare.psi: sizeStart = 3e+38 is outside -100000..100000; 100000 is used\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    EXPECT_EQ(log.find("particleLifeMax"), std::string::npos) << log;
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
