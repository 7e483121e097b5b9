// The settings some kinds take from their ini section alone: the object reads them as the section
// gives them, while its record and its saved section are those of the same object without them.

#include "LevelScenario.h"

#include "map/objects/IconUpgradeLevel.h"
#include "map/objects/fx/Meteor.h"
#include "support/ObjectRecords.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* kind; // the section's lines before the setting
    const char* setting; // the key with its value
    const char* key;
    std::function<float(Map::cObject*)> read;
    float expected;
};

TEST(IniSettings, AreReadFromTheSectionAndNeitherRecordedNorSaved)
{
    const Case cases[] = {
        {"meteor speed", "type=meteor\nsubType=stone\n", "vel=12.5\n", "vel",
            [](Map::cObject* o) { return dynamic_cast<Fx::cMeteor&>(*o).vel; }, 12.5f},
        {"barn's upgrade sign", "type=icon\nsubType=upgradeLevel\n", "isForBarn=5\n", "isForBarn",
            [](Map::cObject* o) {
                return static_cast<float>(dynamic_cast<Icon::cUpgradeLevel&>(*o).isForBarn);
            },
            1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bare = std::string("[O]\n") + c.kind;
        map_test::LevelScenario level({{"with.ini", bare + c.setting}, {"without.ini", bare}}, {}, 0);
        testing_support::ExpectIniForm(*level.factory, "with.ini", "O", [&](Map::cObject* object) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(c.read(object), c.expected);
            object->SaveIni("saved.ini");
            const std::string saved = testing_support::ReadWholeFile("saved.ini");
            EXPECT_NE(saved.find("[O]"), std::string::npos) << saved;
            EXPECT_EQ(saved.find(c.key), std::string::npos) << saved;
        });
        EXPECT_EQ(testing_support::SaveObjectRecord(*level.factory, "with.ini", "O"),
            testing_support::SaveObjectRecord(*level.factory, "without.ini", "O"));
    }
}

} // namespace
