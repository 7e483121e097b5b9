/*
 * Darkens the screen with a grid of vertices 10 units apart and cuts round lights out of it. Each
 * vertex has a target alpha, which lasting lights lower, and a current colour, which is drawn.
 * StartDarkness sets the targets and starts the clock, Update advances it, and UpdateAnimation
 * turns both into alphas. The cursor light changes only the current colours, so it can be undone
 * when the cursor moves. InitGrid has to size the grid first, as the other steps loop over its
 * rows and columns.
 */
#include "map/Dark.h"

#include "core/events/EventIds.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Map {

cDark* Darkness = nullptr;

namespace {

// Targets below this get their faded alpha from a table in UpdateAnimation; larger ones are
// computed singly.
constexpr int kByValue = 256;

} // namespace

static_assert(sizeof(FloatPoint) == 2 * sizeof(float), "a row of positions is drawn as x, y pairs");

cDark::cDark()
{
    id = kObjectId;
    layer = kLayer;
    // Stays hidden until StartDarkness shows it.
    SetFlag(Hidden, true);
}

void cDark::InitGrid(int screenWidth, int screenHeight)
{
    columns_ = OverlayColumns(screenWidth);
    rows_ = OverlayRows(screenHeight);
    positions_.Resize(2 * columns_, rows_);
    colors_.Resize(2 * columns_, rows_, PackedColor{});
    targets_.Resize(2 * columns_, rows_, maximumAlpha_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            float x = static_cast<float>(10 * c);
            // Even vertices lie on the row's upper edge and odd ones 10 lower, so row 0 runs
            // (0,0), (0,10), (10,0), (10,10) and so on.
            positions_.At(2 * c, r) = FloatPoint{x, static_cast<float>(10 * r)};
            positions_.At(2 * c + 1, r) = FloatPoint{x, static_cast<float>(10 * r + 10)};
        }
    }
}

void cDark::StartDarkness(int durationMs)
{
    // Also keeps duration_ above zero for the divisions made while fading.
    if (durationMs <= 0) {
        return;
    }
    duration_ = durationMs;
    elapsed_ = 0;
    fading_ = true;
    maximumAlpha_ = kMaximumAlpha;
    // The fill wipes earlier cuts, so the stored lights have to be cut after it.
    targets_.Fill(kMaximumAlpha);
    for (const LightSpot& spot : lights_) {
        CutLight(RoundCoord(spot.x), RoundCoord(spot.y), RoundCoord(spot.radius), Light, true);
    }
    SetHidden(false);
}

void cDark::AddLight(FloatPoint point, float radius)
{
    // Before the darkness starts a light is only stored, for StartDarkness to cut; afterwards it
    // goes straight into the targets.
    if (maximumAlpha_ != 0) {
        CutLight(RoundCoord(point.x), RoundCoord(point.y), RoundCoord(radius), Light, true);
        return;
    }
    lights_.PushBack(LightSpot{point.x, point.y, radius});
}

void cDark::MoveCursorLight(IntPoint point)
{
    // During a fade UpdateAnimation rewrites every alpha, so the old spot needs no restoring.
    // Otherwise it is restored first, with the same radius, so that no part of the old light
    // remains.
    if (!fading_) {
        if (point == cursor_) {
            return;
        }
        CutLight(cursor_.x, cursor_.y, kCursorRadius, Restore, false);
    }
    CutLight(point.x, point.y, kCursorRadius, Light, false);
    cursor_ = point;
}

void cDark::CutLight(int x, int y, int radius, LightMode mode, bool permanent)
{
    // A light of no size covers nothing; dividing by its square would.
    if (radius <= 0) {
        return;
    }
    // Snaps the centre to the middle of its cell: x = 123 gives 125.
    const int cx = (x / 10) * 10 + 5;
    const int cy = (y / 10) * 10 + 5;
    const float r2 = static_cast<float>(radius) * static_cast<float>(radius);
    // One spare row or column on each side, clamped to the grid; a light wholly outside leaves the
    // loops empty.
    const int rowFirst = std::max((cy - radius) / 10 - 1, 0);
    const int rowLast = std::min((cy + radius) / 10 + 1, rows_ - 1);
    const int columnFirst = std::max((cx - radius) / 10 - 1, 0);
    const int columnLast = std::min((cx + radius) / 10 + 1, columns_ - 1);
    for (int r = rowFirst; r <= rowLast; ++r) {
        for (int c = columnFirst; c <= columnLast; ++c) {
            for (int half = 0; half < 2; ++half) {
                int dx = 10 * c - cx;
                int dy = 10 * r + 10 * half - cy;
                float o = static_cast<float>(dx * dx + dy * dy) / r2;
                if (o >= 1.0f) {
                    continue;
                }
                float factor = 1.0f;
                if (mode == Light) {
                    // o is the squared distance over the squared radius. Below 0.2 the point is
                    // fully clear, then the factor rises to nearly 0.9 at the rim. With radius 50,
                    // dx = 25 and dy = 25, o is 0.5 and the factor 0.3375.
                    factor = o < 0.2f ? 0.0f : (o - 0.2f) * 1.125f;
                }
                SetVertexAlpha(2 * c + half, r, factor, mode, permanent);
            }
        }
    }
}

void cDark::SetVertexAlpha(int vertex, int row, float factor, LightMode mode, bool permanent)
{
    factor = std::clamp(factor, 0.0f, 1.0f);
    int& target = targets_.At(vertex, row);
    int lit = RoundCoord(factor * static_cast<float>(target));
    PackedColor& color = colors_.At(vertex, row);
    // A light can only lower the present alpha, so overlapping lights don't darken each other.
    // Restore goes back to the target, but not above the darkness reached so far.
    int alpha = mode == Light ? std::min<int>(color.alpha, lit) : std::min(currentAlpha_, lit);
    color.alpha = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    if (permanent) {
        // Later fades and restores start from the lowered target, so lasting lights that overlap
        // multiply their factors.
        target = lit;
    }
}

void cDark::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    if (event.type == Game::EV_DARKNESS_LIGHT) {
        AddLight(FloatPoint{static_cast<float>(event.x), static_cast<float>(event.y)},
            static_cast<float>(event.valueA));
    }
}

bool cDark::Update(int ms)
{
    if (fading_) {
        elapsed_ += ms;
        // The product is taken in 64 bits so that a long fade can't overflow before the division.
        int64_t alpha = int64_t{kMaximumAlpha} * elapsed_ / duration_;
        currentAlpha_ = static_cast<int>(std::min<int64_t>(alpha, kMaximumAlpha));
        if (elapsed_ > duration_) {
            fading_ = false;
        }
    }
    return false;
}

void cDark::UpdateAnimation(int ms)
{
    cObject::UpdateAnimation(ms);
    if (fading_) {
        const uint64_t elapsed = elapsed_ > 0 ? static_cast<uint64_t>(elapsed_) : 0;
        const uint64_t duration = static_cast<uint64_t>(duration_);
        auto alphaOf = [&](uint64_t target) {
            // Linear from 0 to the target: a target of 100 at 500 of 2000 ms gives 25, and a fully
            // cut point stays at 0.
            uint64_t alpha = std::min(target * elapsed / duration, target);
            return static_cast<uint8_t>(std::min<uint64_t>(alpha, 255));
        };
        // Targets are a handful of small values (the darkness and what lights cut out of it): one
        // division per value and step instead of one per grid point, which made the fade most of a
        // fast-replayed step.
        std::array<uint8_t, kByValue> byValue;
        for (int t = 0; t < kByValue; ++t) {
            byValue[size_t(t)] = alphaOf(uint64_t(t));
        }
        for (int r = 0; r < rows_; ++r) {
            const int* targets = targets_.Row(r);
            PackedColor* colors = colors_.Row(r);
            for (int c = 0; c < columns_; ++c) {
                const int target = std::max(targets[2 * c], 0);
                const uint8_t byte = target < kByValue ? byValue[size_t(target)] : alphaOf(uint64_t(target));
                colors[2 * c].alpha = byte;
                colors[2 * c + 1].alpha = byte;
            }
        }
        // The loop above has overwritten the cursor light, so it is cut again on each fading step.
        CutLight(cursor_.x, cursor_.y, kCursorRadius, Light, false);
    }
    // Each point's lower vertex takes the colour of the point below it.
    for (int r = 1; r <= rows_ - 2; ++r) {
        PackedColor* colors = colors_.Row(r);
        const PackedColor* below = colors_.Row(r + 1);
        for (int c = 0; c < columns_; ++c) {
            colors[2 * c + 1] = below[2 * c];
        }
    }
}

void cDark::Draw(const DrawContext*)
{
    for (int r = 0; r < rows_; ++r) {
        grDrawPolygon(
            kDrawMode, 2 * columns_, reinterpret_cast<const float*>(positions_.Row(r)), colors_.Row(r));
    }
}

} // namespace Map
