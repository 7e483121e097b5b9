#pragma once

#include "core/containers/InlineArray.h"
#include "core/util/Timer.h"
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"
#include "map/Array2D.h"
#include "map/Object.h"

#include <vector>

class BinaryReader;

namespace Map {

// A fog ellipse that grows from nothing to its radii, or shrinks from them to nothing.
struct FogReveal {
    Timer delay;
    Timer xTimer;
    float x = 0.0f;
    float startX = 0.0f;
    float speedX = 0.0f;
    Timer yTimer;
    float y = 0.0f;
    float startY = 0.0f;
    float speedY = 0.0f;
    int centreX = 0;
    int centreY = 0;
};

// 8-bit HSL to RGB in integer steps; the alpha of the result is 255.
PackedColor HslToRgb(int hue, int saturation, int lightness);

// The level's fog: a grid of grey triangle strips over the screen, one alpha per vertex (its
// density) read from the map file, its grey churning with three-dimensional value noise. One
// object serves every level.
class cFog : public cObject {
public:
    static constexpr int kObjectId = 10000;
    static constexpr int kLayer = 90;
    static constexpr RenderMode kDrawMode = 0x1E010404;
    static constexpr float kNoiseSpeed = 0.0025f;
    static constexpr int kOctaves = 5;
    static constexpr int kLatticeSize = 64;

    enum RevealMode { Cover = 0, Reveal = 1 };

    // One octave's weights and lattice indices for a column or a row.
    struct OctaveEntry {
        float f = 0.0f;
        float g = 0.0f; // 1 - f
        int index = 0; // i & 63
        int previous = 0; // (i - 1) & 63
    };

    cFog();

    // Grid, ranges, the noise lattice (one draw of the game's generator per value) and tables.
    void InitGrid(int screenWidth, int screenHeight);
    // The alphas from the fog grid at the end of the map file; no file, or one too short, leaves
    // no fog. Animated reveals and the totem counters of the previous level are dropped.
    void LoadGrid(BinaryReader* stream);
    void RevealEllipse(int yRadius, IntPoint point, RevealMode mode, int xRadius);
    bool IsCovered(IntPoint point) const;
    void AddAreaReveal(int durationMs, IntPoint point, int xRadius, int yRadius, int delayMs);

    void OnEvent(const Game::EventRecord& event) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;
    // The fog grid of the map file: alpha / maximum alpha per vertex.
    void SaveBin(BinaryWriter& out) override;

    void SetTotemCount(int count) { totemCount_ = count; }
    int TotemCount() const { return totemCount_; }
    int TotemsDone() const { return totemsDone_; }
    bool AllTotemsDone() const { return allTotemsDone_; }
    bool FadingOut() const { return fadingOut_; }
    float MaximumAlpha() const { return maximumAlpha_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int VertexAlpha(int vertex, int row) const { return colors_.At(vertex, row).alpha; }
    PackedColor VertexColor(int vertex, int row) const { return colors_.At(vertex, row); }
    void SetVertexAlpha(int vertex, int row, int alpha);
    FloatPoint VertexPosition(int vertex, int row) const { return positions_.At(vertex, row); }
    float NoiseTime() const { return noiseTime_; }
    float Lattice(int t, int y, int x) const;
    const OctaveEntry& ColumnEntry(int octave, int column) const;
    const OctaveEntry& RowEntry(int octave, int row) const;
    const InlineArray<FogReveal, 5>& Reveals() const { return reveals_; }
    bool Drawn() const { return drawn_; }

private:
    void ComputeNoise();

    int columns_ = 0;
    int rows_ = 0;
    Array2D<PackedColor> colors_;
    Array2D<FloatPoint> positions_;
    float maximumAlpha_ = 245.0f;
    int hueMin_ = 0, hueMax_ = 0;
    int saturationMin_ = 0, saturationMax_ = 0;
    int lightnessMin_ = 0, lightnessMax_ = 0;
    float noiseTime_ = 0.0f;
    float noiseSpeed_ = 0.0f;
    Array2D<float> sums_;
    bool drawn_ = false;
    bool fadingOut_ = false;
    bool allTotemsDone_ = false;
    int totemCount_ = 0;
    int totemsDone_ = 0;
    // The totems counted in totemsDone_, so that a totem reported twice counts once.
    std::vector<int> doneTotemIds_;
    InlineArray<FogReveal, 5> reveals_;
    std::vector<float> xTerms_; // RevealEllipse's per-column terms, kept to spare an allocation a call
    std::vector<float> lattice_;
    std::vector<OctaveEntry> columnTables_[kOctaves];
    std::vector<OctaveEntry> rowTables_[kOctaves];
};

// The one fog, from start-up to shutdown.
extern cFog* Fog;

} // namespace Map
