#pragma once

#include "core/containers/InlineArray.h"
#include "engine/util/PackedColor.h"
#include "engine/util/Point.h"
#include "map/Array2D.h"
#include "map/Object.h"

namespace Map {

// The night veil of a level's darkness period: a grid of black triangle strips over the whole
// screen, one alpha per vertex, with holes of light around lit totems and the mouse cursor.
class cDark : public cObject {
public:
    static constexpr int kObjectId = 10001;
    static constexpr int kLayer = 91;
    static constexpr int kMaximumAlpha = 120;
    static constexpr int kCursorRadius = 80;
    static constexpr RenderMode kDrawMode = 0x1E010404;

    enum LightMode { Restore = 0, Light = 1 };

    struct LightSpot {
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
    };

    cDark();

    // Grid and arrays for the screen; every target at the maximum alpha of the moment (0 until
    // the darkness starts).
    void InitGrid(int screenWidth, int screenHeight);
    void StartDarkness(int durationMs);
    void AddLight(FloatPoint point, float radius);
    void MoveCursorLight(IntPoint point);

    void OnEvent(const Game::EventRecord& event) override;
    void UpdateAnimation(int ms) override;
    bool Update(int ms) override;
    void Draw(const DrawContext* context) override;

    // Vertex index 2c is the grid point (10c, 10r) of row r, 2c + 1 the point below it.
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int VertexAlpha(int vertex, int row) const { return colors_.At(vertex, row).alpha; }
    int TargetAlpha(int vertex, int row) const { return targets_.At(vertex, row); }
    FloatPoint VertexPosition(int vertex, int row) const { return positions_.At(vertex, row); }
    int CurrentAlpha() const { return currentAlpha_; }
    int MaximumAlpha() const { return maximumAlpha_; }
    bool Fading() const { return fading_; }
    IntPoint CursorPosition() const { return cursor_; }
    const InlineArray<LightSpot, 10>& PendingLights() const { return lights_; }

private:
    void CutLight(int x, int y, int radius, LightMode mode, bool permanent);
    void SetVertexAlpha(int vertex, int row, float factor, LightMode mode, bool permanent);

    int columns_ = 0;
    int rows_ = 0;
    Array2D<FloatPoint> positions_;
    Array2D<PackedColor> colors_;
    Array2D<int> targets_;
    int elapsed_ = 0;
    int duration_ = 0;
    int currentAlpha_ = 0;
    int maximumAlpha_ = 0;
    bool fading_ = false;
    IntPoint cursor_;
    InlineArray<LightSpot, 10> lights_;
};

// The running level's darkness; null between levels.
extern cDark* Darkness;

} // namespace Map
