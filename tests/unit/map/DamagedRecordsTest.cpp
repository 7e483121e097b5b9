// Records of the map's kinds with one field at the limits of its width, as a damaged map.bin holds
// them: each loads held to what the map's arithmetic affords, and the level then runs some steps
// and draws the object through the recording device. Under the sanitizer build an overflow or a
// float conversion out of range on the way ends the test with a report.

#include "LevelScenario.h"
#include "core/stream/BinaryWriter.h"
#include "map/DrawContext.h"
#include "map/RecordValue.h"
#include "map/objects/Barn.h"
#include "map/objects/Boat.h"
#include "map/objects/BuildingPlace.h"
#include "map/objects/Cave.h"
#include "map/objects/CreaturesFlock.h"
#include "map/objects/MovingCreature.h"
#include "map/objects/PatrolCreature.h"
#include "map/objects/ResourceBuilding.h"
#include "map/objects/Ship.h"
#include "map/objects/SimpleSnake.h"
#include "map/objects/Sledge.h"
#include "map/objects/Tree.h"
#include "map/objects/VolcanoSmoke.h"
#include "map/objects/fx/Birds.h"
#include "map/objects/fx/Caustic.h"
#include "support/ObjectRecords.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using map_test::As;
using map_test::LevelScenario;

// The same string names the text handed to the scenario and the file the factory is asked to read,
// so the two uses in the test have to stay equal.
constexpr const char* kMapIni = "data/maps/1/map.ini";
// Finite, but close to float's maximum of about 3.4e38, so a check for infinity or NaN alone lets
// it through. Doubling it gives 6.0e38 and squaring it 9.0e76, both infinity in a float, and
// converting it to int is undefined.
constexpr float kHuge = 3.0e38f;

// The kinds as the demo levels place them.
const char* const kSections = R"(
[Boat]
type=boat
subType=rowingBoat
x=540
y=400
boundXS=40
boundYS=24
Leftxs=24
Leftys=30
Leftdx=1
Rightx=140
Rightxs=24
Rightys=30
Rightdx=-1
[Rabbits]
type=creature
subType=flock
x=400
y=300
targetX=600
targetY=300
flee1X=900
flee1Y=100
flee2X=100
flee2Y=700
areaX=60
areaY=40
creatures=3
activityFactor=1
[Snake]
type=creature
subType=snake
x=500
y=300
targetX=700
targetY=320
vel=0.05
[Volcano]
type=volcanoSmoke
subType=smoke
x=300
y=200
period1=2600
period2=3900
[PondCaustic]
type=fx
subType=caustic
x=300
y=500
causticPeriod=8000
causticDir=0.6
xScalePeriod=5000
yScalePeriod=7000
xScaleAmplitude=0.15
yScaleAmplitude=0.1
alpha=90
[Wood1]
type=bonus
subType=wood
x=400
y=330
boundXS=32
boundYS=24
supportY=20
Person_Get_Resource_Time=2500
resource=Wood
resourceValue=5
[Place1]
type=buildingPlace
subType=place
x=560
y=250
boundXS=66
boundYS=44
supportY=40
Person_Build_Time=8000
[Place1_B1]
id=sawMill
Person_Build_Time=8000
Person_Build_Time_Wood=10
resourceValue=2
placeResourcePeriod1=12000
placeResourcePeriod2=12000
[TreeWest]
type=simple
subType=tree
x=44
y=120
ampl=3
period=2600
phase=0.4
scale=1
[Barn]
type=building
subType=barn
x=190
y=530
iconsX=0
iconsY=-160
[Birds]
type=fx
subType=birds
timeOutMin=3000
timeOutMax=8000
velMin=4
velMax=7
sinPeriodMin=1500
sinPeriodMax=3000
sinAmplMin=10
sinAmplMax=30
animFactorMin=0.8
animFactorMax=1.3
startTimeOutMin=500
startTimeOutMax=4000
amount=3
firstBirdProbability=60
scaleMin=0.8
scaleMax=1.2
[Rabbit]
type=creature
subType=moving
x=600
y=500
arealXS=60
arealYS=30
idlePeriodMin=1000
idlePeriodMax=2000
actionPeriodMin=500
actionPeriodMax=800
activityFactor=4
scale=1
[Wolf]
type=creature
subType=patrol
x=300
y=400
arealXS=60
arealYS=30
idlePeriodMin=1000
idlePeriodMax=2000
actionPeriodMin=500
actionPeriodMax=800
activityFactor=4
biteRadius=40
wayPointsCount=2
waypoint0X=300
waypoint0Y=400
waypoint1X=500
waypoint1Y=420
[Ship]
type=ship
subType=ship
x=700
y=300
targetX=900
targetY=300
[Cave]
type=cave
subType=cave
x=900
y=640
boundXS=70
boundYS=40
dirX=1
dirY=0
[SawMill]
type=building
subType=sawMill
x=110
y=420
resource=Wood
resourceValue=2
resourceValue1=3
resourceValue2=4
resourcePeriod=12000
resourcePeriod2=36000
upgradeLevelMax=2
state=6
[Sledge]
type=sledge
subType=sledge
x=440
y=270
pathLen=3
path0x=440
path0y=270
path1x=640
path1y=260
path2x=660
path2y=420
)";

// One row of the table. The two callbacks get different objects: damage changes the one built from
// the text, check sees the one read back from its record. Both reach the kind's own fields through
// As, so section has to name an object of the kind they cast to.
struct DamageCase {
    const char* name;
    // Has to match a bracketed heading in kSections, because the factory looks the object up by it
    // and the test asserts that one was made.
    const char* section;
    // Puts the damaged value into the object the record is written from.
    std::function<void(Map::cObject&)> damage;
    // What the object read back from that record holds.
    std::function<void(Map::cObject&)> check;
};

// Both ends are inclusive. It suits a row that asks only for a value inside the map's range and
// does not care which end the value was held to.
void ExpectWithinMap(int value)
{
    EXPECT_GE(value, -Map::kMaxMapOffset);
    EXPECT_LE(value, Map::kMaxMapOffset);
}

// Rows are independent, as each runs in a level of its own. The expected value depends on the
// field's meaning: positions and offsets keep their sign and stop at plus or minus kMaxMapOffset,
// while the boat's area size and the smoke's period turn negative input into 0. The sign is not
// dropped for every period, since the tree's stops at -kMaxPeriodMs. A new row proves something
// only if the kind's record carries the damaged field.
const DamageCase kCases[] = {
    {"base position at int32 max", "Boat", [](Map::cObject& o) { o.x = static_cast<float>(INT_MAX); },
        [](Map::cObject& o) { EXPECT_EQ(o.x, static_cast<float>(Map::kMaxMapOffset)); }},
    {"base bound at int32 min", "Boat", [](Map::cObject& o) { o.boundX = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(o.boundX, -Map::kMaxMapOffset); }},
    {"base bound size at int32 max", "Rabbits", [](Map::cObject& o) { o.boundXS = INT_MAX; },
        [](Map::cObject& o) { EXPECT_EQ(o.boundXS, Map::kMaxMapOffset); }},
    {"base support at int32 min", "Snake", [](Map::cObject& o) { o.supports[0].y = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(o.supports[0].y, -Map::kMaxMapOffset); }},
    {"base obstacle at int32 max", "Volcano",
        [](Map::cObject& o) {
            // Size and coordinate are damaged together because each could pass alone while their
            // sum fails: INT_MAX + INT_MAX does not fit an int. Both have to be held separately
            // before anything adds them.
            o.obstacleXS = INT_MAX;
            o.obstacleY = INT_MAX;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(o.obstacleXS, Map::kMaxMapOffset);
            EXPECT_EQ(o.obstacleY, Map::kMaxMapOffset);
        }},
    {"base animation offset at int32 min", "PondCaustic", [](Map::cObject& o) { o.animDelta[0].x = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(o.animDelta[0].x, -Map::kMaxMapOffset); }},
    {"boat area at int32 max", "Boat", [](Map::cObject& o) { As<Map::cBoat>(&o)->left.x = INT_MAX; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cBoat>(&o)->left.x, Map::kMaxMapOffset); }},
    {"boat area size at int32 min", "Boat", [](Map::cObject& o) { As<Map::cBoat>(&o)->right.xs = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cBoat>(&o)->right.xs, 0); }},
    {"boat direction huge", "Boat", [](Map::cObject& o) { As<Map::cBoat>(&o)->left.dx = kHuge; },
        [](Map::cObject& o) { EXPECT_FLOAT_EQ(As<Map::cBoat>(&o)->left.dx, 1.0f); }},
    {"boat direction NaN", "Boat",
        [](Map::cObject& o) { As<Map::cBoat>(&o)->right.dy = std::numeric_limits<float>::quiet_NaN(); },
        [](Map::cObject& o) { EXPECT_FLOAT_EQ(As<Map::cBoat>(&o)->right.dy, 0.0f); }},
    {"flock target at int32 max", "Rabbits",
        [](Map::cObject& o) { As<Map::cCreaturesFlock>(&o)->targetX = INT_MAX; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cCreaturesFlock>(&o)->targetX, Map::kMaxMapOffset); }},
    {"flock flight at int32 min", "Rabbits",
        [](Map::cObject& o) { As<Map::cCreaturesFlock>(&o)->flee2Y = INT_MIN; },
        [](Map::cObject& o) { ExpectWithinMap(As<Map::cCreaturesFlock>(&o)->flee2Y); }},
    {"snake target at int32 min", "Snake",
        [](Map::cObject& o) { As<Map::cSimpleSnake>(&o)->targetX = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cSimpleSnake>(&o)->targetX, -Map::kMaxMapOffset); }},
    {"snake speed huge", "Snake", [](Map::cObject& o) { As<Map::cSimpleSnake>(&o)->vel = -kHuge; },
        [](Map::cObject& o) { EXPECT_GE(As<Map::cSimpleSnake>(&o)->vel, -100.0f); }},
    {"smoke period at int32 min", "Volcano",
        [](Map::cObject& o) { As<Map::cVolcanoSmoke>(&o)->period1 = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cVolcanoSmoke>(&o)->period1, 0); }},
    {"smoke period at int32 max", "Volcano",
        [](Map::cObject& o) { As<Map::cVolcanoSmoke>(&o)->period2 = INT_MAX; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cVolcanoSmoke>(&o)->period2, Map::kMaxPeriodMs); }},
    {"caustic amplitude huge", "PondCaustic",
        [](Map::cObject& o) { As<Fx::cCaustic>(&o)->xScaleAmplitude = kHuge; },
        [](Map::cObject& o) { EXPECT_LE(As<Fx::cCaustic>(&o)->xScaleAmplitude, 10.0f); }},
    {"caustic period at int32 min", "PondCaustic",
        [](Map::cObject& o) { As<Fx::cCaustic>(&o)->yScalePeriod = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Fx::cCaustic>(&o)->yScalePeriod, 0); }},
    {"caustic direction huge", "PondCaustic",
        [](Map::cObject& o) { As<Fx::cCaustic>(&o)->causticDir = -kHuge; },
        [](Map::cObject& o) { EXPECT_GE(As<Fx::cCaustic>(&o)->causticDir, -1.0e6f); }},
    {"operation time at int32 max", "Wood1",
        [](Map::cObject& o) {
            // Only this one operation's slot is overwritten; the other times stay as the section
            // made them.
            As<Map::cSubjectObject>(&o)->operationTable.times[Game::OPERATION_GET_RESOURCE] = INT_MAX;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Map::cSubjectObject>(&o)->operationTable.times[Game::OPERATION_GET_RESOURCE],
                Map::kMaxPeriodMs);
        }},
    {"operation time at int32 min", "Place1",
        [](Map::cObject& o) {
            As<Map::cSubjectObject>(&o)->operationTable.times[Game::OPERATION_BUILD] = INT_MIN;
        },
        [](Map::cObject& o) {
            // A time has 0 as its lower limit, not the negative of the upper one, so INT_MIN
            // becomes an operation that takes no time.
            EXPECT_EQ(As<Map::cSubjectObject>(&o)->operationTable.times[Game::OPERATION_BUILD], 0);
        }},
    {"operation cost at int32 min", "Wood1",
        [](Map::cObject& o) {
            As<Map::cSubjectObject>(&o)->operationTable.costs[Game::OPERATION_REPAIR].amounts[Game::RES_WOOD]
                = INT_MIN;
        },
        [](Map::cObject& o) {
            // Unlike a time, a cost keeps its sign: INT_MIN comes back as -kMaxAmount and not as
            // 0. Changing the lower limit to 0 would break this row.
            EXPECT_EQ(As<Map::cSubjectObject>(&o)
                          ->operationTable.costs[Game::OPERATION_REPAIR]
                          .amounts[Game::RES_WOOD],
                -Map::kMaxAmount);
        }},
    {"place offer's build cost at int32 max", "Place1",
        [](Map::cObject& o) {
            // The offer is edited in place, so the place built from the text must already have one
            // at index 0. The offer carries an operation table of its own, apart from the place's
            // table that the earlier row damages.
            As<Map::cBuildingPlace>(&o)
                ->options.At(0)
                .operations.costs[Game::OPERATION_BUILD]
                .amounts[Game::RES_WOOD]
                = INT_MAX;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Map::cBuildingPlace>(&o)
                          ->options.At(0)
                          .operations.costs[Game::OPERATION_BUILD]
                          .amounts[Game::RES_WOOD],
                Map::kMaxAmount);
        }},
    {"place offer's build time at int32 max", "Place1",
        [](Map::cObject& o) {
            As<Map::cBuildingPlace>(&o)->options.At(0).operations.times[Game::OPERATION_BUILD] = INT_MAX;
        },
        [](Map::cObject& o) {
            // The limit is the same as for the place's own operation times, though the value
            // travels through the nested offer.
            EXPECT_EQ(As<Map::cBuildingPlace>(&o)->options.At(0).operations.times[Game::OPERATION_BUILD],
                Map::kMaxPeriodMs);
        }},
    {"place offer's periods at int32's limits", "Place1",
        [](Map::cObject& o) {
            // This has to be a reference: with a copy the assignments below would be lost and the
            // record would be written undamaged.
            Game::BuildingSettings& offer = As<Map::cBuildingPlace>(&o)->options.At(0);
            offer.placeResourcePeriod1 = INT_MAX;
            offer.placeResourcePeriod2 = INT_MIN;
            // The pair is pushed apart on purpose. Taken raw, maximum minus minimum is 2147483647
            // + 2147483648 = 4294967295, which overflows an int; once held, the span is
            // kMaxPeriodMs - 0.
            offer.brokePeriodMin = INT_MIN;
            offer.brokePeriodMax = INT_MAX;
        },
        [](Map::cObject& o) {
            const Game::BuildingSettings& offer = As<Map::cBuildingPlace>(&o)->options.At(0);
            EXPECT_EQ(offer.placeResourcePeriod1, Map::kMaxPeriodMs);
            EXPECT_EQ(offer.placeResourcePeriod2, 0);
            EXPECT_EQ(offer.brokePeriodMin, 0);
            EXPECT_EQ(offer.brokePeriodMax, Map::kMaxPeriodMs);
        }},
    {"place offer's output at int32's limits", "Place1",
        [](Map::cObject& o) {
            Game::BuildingSettings& offer = As<Map::cBuildingPlace>(&o)->options.At(0);
            // Two separate slots get opposite limits, so holding only the first slot, or only one
            // sign, would fail the row.
            offer.resourceValues.values[0] = INT_MAX;
            offer.resourceValues.values[3] = INT_MIN;
        },
        [](Map::cObject& o) {
            const Game::BuildingSettings& offer = As<Map::cBuildingPlace>(&o)->options.At(0);
            EXPECT_EQ(offer.resourceValues.values[0], Map::kMaxAmount);
            // Output amounts follow the rule for costs: the sign survives and only the magnitude
            // is cut.
            EXPECT_EQ(offer.resourceValues.values[3], -Map::kMaxAmount);
        }},
    {"tree scale huge", "TreeWest", [](Map::cObject& o) { As<Map::cTree>(&o)->scale = -kHuge; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cTree>(&o)->scale, -Map::kMaxScale); }},
    {"tree period at int32 min", "TreeWest", [](Map::cObject& o) { As<Map::cTree>(&o)->period = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cTree>(&o)->period, -Map::kMaxPeriodMs); }},
    {"tree sway huge", "TreeWest",
        [](Map::cObject& o) {
            As<Map::cTree>(&o)->ampl = kHuge;
            As<Map::cTree>(&o)->phase = -kHuge;
        },
        [](Map::cObject& o) {
            // Both fields were damaged with the same magnitude but have different limits: the
            // amplitude is held like a map offset, the phase like an angle. The negative phase
            // also shows that its limit applies on both sides.
            EXPECT_EQ(As<Map::cTree>(&o)->ampl, static_cast<float>(Map::kMaxMapOffset));
            EXPECT_EQ(As<Map::cTree>(&o)->phase, -Map::kMaxAngle);
        }},
    {"barn icons' offset at int32 max", "Barn", [](Map::cObject& o) { As<Map::cBarn>(&o)->iconsX = INT_MAX; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cBarn>(&o)->iconsX, Map::kMaxMapOffset); }},
    {"barn icons' offset at int32 min", "Barn", [](Map::cObject& o) { As<Map::cBarn>(&o)->iconsY = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cBarn>(&o)->iconsY, -Map::kMaxMapOffset); }},
    {"bird wave period at int32 min", "Birds",
        [](Map::cObject& o) {
            // Both ends of the start range are damaged, so it stays ordered in the record; the
            // check then reads only its upper end.
            As<Fx::cBirds>(&o)->sinPeriodMin = INT_MIN;
            As<Fx::cBirds>(&o)->startTimeOutMin = INT_MIN;
            As<Fx::cBirds>(&o)->startTimeOutMax = INT_MIN;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Fx::cBirds>(&o)->sinPeriodMin, 0);
            EXPECT_EQ(As<Fx::cBirds>(&o)->startTimeOutMax, 0);
        }},
    {"bird speed and scales huge", "Birds",
        [](Map::cObject& o) {
            As<Fx::cBirds>(&o)->velMax = kHuge;
            // This and the next line each put a minimum above its maximum in the record: 3.0e38
            // against the section's 1.3 for the wing factor, and 0.8 against -3.0e38 for the
            // scale. The steps that follow therefore start from ranges written the wrong way
            // round.
            As<Fx::cBirds>(&o)->animFactorMin = kHuge;
            As<Fx::cBirds>(&o)->scaleMax = -kHuge;
        },
        [](Map::cObject& o) {
            // The bound is a number written here and not one of the map's constants, and only the
            // upper side is tested. Raising the loader's limit above 1000 fails this row; lowering
            // it does not.
            EXPECT_LE(As<Fx::cBirds>(&o)->velMax, 1000.0f);
            EXPECT_EQ(As<Fx::cBirds>(&o)->animFactorMin, Map::kMaxScale);
            // A scale may stay negative, down to -kMaxScale. The wing factor may not: the next row
            // expects a negative one to load as 0.
            EXPECT_EQ(As<Fx::cBirds>(&o)->scaleMax, -Map::kMaxScale);
        }},
    {"bird wing factor below 0", "Birds", [](Map::cObject& o) { As<Fx::cBirds>(&o)->animFactorMax = -kHuge; },
        [](Map::cObject& o) { EXPECT_EQ(As<Fx::cBirds>(&o)->animFactorMax, 0.0f); }},
    {"creature area at int32 max", "Rabbit",
        [](Map::cObject& o) {
            // One row covers two fields with different rules: the area's size is cut at its upper
            // limit, and the negative period is raised to 0.
            As<Map::cMovingCreature>(&o)->arealXS = INT_MAX;
            As<Map::cMovingCreature>(&o)->actionPeriodMin = INT_MIN;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Map::cMovingCreature>(&o)->arealXS, Map::kMaxMapOffset);
            EXPECT_EQ(As<Map::cMovingCreature>(&o)->actionPeriodMin, 0);
        }},
    {"creature scale huge", "Rabbit", [](Map::cObject& o) { As<Map::cMovingCreature>(&o)->scale = kHuge; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cMovingCreature>(&o)->scale, Map::kMaxScale); }},
    {"patrol bite radius huge", "Wolf",
        [](Map::cObject& o) { As<Map::cPatrolCreature>(&o)->biteRadius = -kHuge; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cPatrolCreature>(&o)->biteRadius, 0.0f); }},
    {"patrol way point huge", "Wolf",
        [](Map::cObject& o) { As<Map::cPatrolCreature>(&o)->waypoints[1].x = kHuge; },
        [](Map::cObject& o) {
            // Way points are floats, so the integer limit is cast for an exact comparison. Index 1
            // is the second of the two points the section gives.
            EXPECT_EQ(As<Map::cPatrolCreature>(&o)->waypoints[1].x, static_cast<float>(Map::kMaxMapOffset));
        }},
    {"producer's output per level at int32's limits", "SawMill",
        [](Map::cObject& o) {
            // Levels 1 and 2 are damaged and level 0 is left as it was, so the row fails if only
            // the first level is held.
            As<Map::cResourceBuilding>(&o)->levels.values[1] = INT_MAX;
            As<Map::cResourceBuilding>(&o)->levels.values[2] = INT_MIN;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Map::cResourceBuilding>(&o)->levels.values[1], Map::kMaxAmount);
            EXPECT_EQ(As<Map::cResourceBuilding>(&o)->levels.values[2], -Map::kMaxAmount);
        }},
    {"sledge path at int32's limits", "Sledge",
        [](Map::cObject& o) {
            // Point 0 stays sound while the next two are damaged. With raw values the vertical
            // step from point 1 to point 2 would be -2147483648 - 260 = -2147483908, below what an
            // int32 holds.
            As<Map::cSledge>(&o)->path[1].x = INT_MAX;
            As<Map::cSledge>(&o)->path[2].y = INT_MIN;
        },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Map::cSledge>(&o)->path[1].x, Map::kMaxMapOffset);
            EXPECT_EQ(As<Map::cSledge>(&o)->path[2].y, -Map::kMaxMapOffset);
        }},
    {"ship target at int32 min", "Ship", [](Map::cObject& o) { As<Map::cShip>(&o)->targetX = INT_MIN; },
        [](Map::cObject& o) { EXPECT_EQ(As<Map::cShip>(&o)->targetX, -Map::kMaxMapOffset); }},
    // The square of the length overflows a float: the direction once came out as (0, 0).
    {"cave direction huge", "Cave", [](Map::cObject& o) { As<Map::cCave>(&o)->dirX = kHuge; },
        [](Map::cObject& o) {
            // The section gives dirY as 0, so the unit vector has to be (1, 0) however long dirX
            // makes it. Checking both parts tells that result apart from a zero vector.
            EXPECT_FLOAT_EQ(As<Map::cCave>(&o)->dirX, 1.0f);
            EXPECT_FLOAT_EQ(As<Map::cCave>(&o)->dirY, 0.0f);
        }},
    {"subject effect offset huge", "Wood1",
        [](Map::cObject& o) { As<Map::cSubjectObject>(&o)->effectOffsetX = kHuge; },
        [](Map::cObject& o) {
            EXPECT_EQ(As<Map::cSubjectObject>(&o)->effectOffsetX, static_cast<float>(Map::kMaxMapOffset));
        }},
};

// The record the kind writes for the object, its one field damaged beforehand.
std::string DamagedRecord(Map::cObject& object, const DamageCase& c)
{
    // The damage is done after the object was built from the text, so limits applied while reading
    // text cannot soften it before the record is written.
    c.damage(object);
    {
        // The inner block ends the writer's life before the file is read back; reading while it is
        // still open could miss bytes not yet written out. Each case uses the same relative file
        // name.
        BinaryWriter out;
        // A fatal ASSERT cannot be used here, because it needs a function returning void and this
        // one returns the record.
        EXPECT_TRUE(out.Open("record.bin"));
        // The order of these two calls is the order of the bytes in the record: the object's own
        // data first, then its child script.
        object.SaveBin(out);
        object.WriteChildScript(out);
    }
    return testing_support::ReadWholeFile("record.bin");
}

// Each row goes from text to object, to damaged record, to a second object, which then joins a
// running level. The checks end with the loaded values; the steps and the drawing assert nothing
// and only have to finish without a report. A failed EXPECT lets the remaining rows run, while a
// failed ASSERT ends the test for them too.
TEST(DamagedRecords, EachFieldAtItsLimitsLoadsHeldAndTheLevelRunsAndDraws)
{
    for (const DamageCase& c : kCases) {
        // All rows fail at the same few source lines, so the row's name is added to each failure
        // message in this pass.
        SCOPED_TRACE(c.name);
        // Declared before the level so that it is destroyed after it, which keeps the recording
        // device in place while the level's objects go away.
        testing_support::RenderHarness harness;
        LevelScenario level({{kMapIni, kSections}}, {});
        Map::ObjectList made;
        // The list receives what the factory makes, and the returned pointer is the one object the
        // row damages.
        Map::cObject* source = level.factory->CreateFromIni(kMapIni, c.section, made, -1, IntPoint{0, 0});
        ASSERT_NE(source, nullptr);
        // The record is held as a string of its own, so it outlives the object it came from.
        const std::string record = DamagedRecord(*source, c);
        // From here on source dangles. The objects built from the text never join the map, so the
        // level runs with those read from the record alone.
        testing_support::DestroyObjects(made);

        // The read may put more than the main object into this list, which is why the loops below
        // go over the list and not just read.object.
        Map::ObjectList created;
        testing_support::RecordRead read = testing_support::LoadObjectRecord(*level.factory, record, created);
        ASSERT_TRUE(read.ok);
        ASSERT_NE(read.object, nullptr);
        // The check comes before PostLoad and the first step, since either may change the fields;
        // it sees exactly what loading left.
        c.check(*read.object);
        // All objects are added before the first PostLoad runs, so a PostLoad that looks for
        // another object of the record finds it on the map. Merging the two loops would make that
        // depend on the list's order.
        for (Map::cObject* each : created) {
            level.map->AddObject(each);
        }
        for (Map::cObject* each : created) {
            each->PostLoad();
        }
        // The steps come before the drawing, so the object is drawn in a state that its own
        // updates have worked out from the held values.
        for (int step = 0; step < 80; ++step) {
            level.Step();
        }
        Map::DrawContext context;
        // The context borrows the level's map and does not own it; both live until the end of this
        // pass.
        context.map = level.map.get();
        grBeginScene();
        read.object->Draw(&context);
        // The debug drawing is run as well because it is a separate path that can do its own
        // arithmetic on the same fields.
        read.object->DrawDebug(&context);
        grEndScene();
    }
}

} // namespace
