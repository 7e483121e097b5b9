#pragma once

#include "core/containers/InlineArray.h"
#include "gamedata/BuildingSettings.h"
#include "map/SubjectObject.h"

#include <cstdint>

namespace Map {

class cBuilding;

// The building kinds a building place can turn into, compared by NameKey.
constexpr int kBuildableKindCount = 14;
extern const char* const BuildableKinds[kBuildableKindCount];

// The "building" objects of that subType on the level map, plus one.
int CountBuildingsPlusOne(const char* subTypeName);

// An empty lot. A click opens the build window with the kinds it offers; choosing one turns the
// lot into a construction site of that kind, set up by the lot's option for it. The lot goes when
// the building is finished and comes back when its construction is cancelled.
class cBuildingPlace : public cSubjectObject {
public:
    static constexpr int kInlineOptions = 20;
    static constexpr int kMaxOptionSections = 100;
    static constexpr const char* kPlaceFile = "data/buildings/place.ini";
    static constexpr const char* kPlaceSection = "Place";

    void OnEvent(const Game::EventRecord& event) override;
    void DescribeFields(RecordFields& fields) override;
    void Draw(const DrawContext* context) override;
    void WriteChildScript(BinaryWriter& out) override;
    SpriteSize GetSpriteSize() override;
    // The lot keeps no animations in the map files: they come from [Place] of the place file.
    bool LoadAnimsBin(BinaryReader& in) override;
    bool LoadAnimsIni(const char* iniPath, const char* section) override;
    void SaveAnimsBin(BinaryWriter& out) override;
    void SaveAnimsIni(const char* iniPath, const char* section) override;
    int BeginOperation(bool byPlayer) override;

    // Starts a construction site of the kind on this lot and orders its building; the site's id,
    // or -1. queued, when given, tells whether the Build order was taken (paid) and may go to the
    // operations queue.
    int BuildBuilding(NameKey kindKey, bool* queued = nullptr);
    // Recomputes each option's limit-reached and affordable flags.
    void UpdateOptionFlags();

    InlineArray<Game::BuildingSettings, kInlineOptions> options;
    int32_t building = -1;

private:
    // The options of the record (false when they are refused or cut short) and of the ini form.
    bool ReadOptionsBin(BinaryReader& in);
    void ReadOptionsIni(const char* iniPath, const char* section);
    void ApplyOption(cBuilding& site, const Game::BuildingSettings& option) const;
    bool Offers(const char* kind) const;
};

} // namespace Map
