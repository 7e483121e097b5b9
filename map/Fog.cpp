/*
 * Keeps a grid of vertices ten pixels apart and draws it as one triangle strip per row, where
 * alpha is the fog's density and the colour is animated noise. InitGrid must run first, as it
 * sizes the arrays that the rest works on; LoadGrid then sets a level's alphas. Events lower or
 * raise alphas inside ellipses, at once or through reveals that Update advances. UpdateAnimation
 * recomputes the colours and, once the totems are done, fades the alphas. Draw and UpdateAnimation
 * share a flag, so noise is computed only after a frame has shown the last result.
 */
#include "map/Fog.h"

#include "core/debug/Profiler.h"
#include "core/debug/TestFlags.h"
#include "core/events/EventIds.h"
#include "core/stream/BinaryReader.h"
#include "core/stream/BinaryWriter.h"
#include "core/util/Random.h"
#include "effects/Effects.h"
#include "engine/render/Renderer.h"
#include "map/MapFile.h"
#include "map/MapGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Map {

cFog* Fog = nullptr;

namespace {

// The octave weights 1, 2, 4, 8 and 16 add up to 31, so with lattice values below 1 a sum over
// this divisor can reach about 1.07.
constexpr float kNoiseDivisor = 29.0f;

int ClampByte(int value)
{
    return std::clamp(value, 0, 255);
}

// A file value times the maximum alpha to the nearest integer; NaN and values past either end
// of the byte are taken to its range instead of wrapping.
uint8_t AlphaFromFile(float value, float maximumAlpha)
{
    float alpha = value * maximumAlpha;
    // NaN fails both comparisons below and would reach the integer cast, so it needs its own test.
    if (std::isnan(alpha)) {
        return 0;
    }
    if (alpha <= 0.0f) {
        return 0;
    }
    if (alpha >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(RoundCoord(alpha));
}

} // namespace

// v is the largest channel and m the smallest; the hue picks which channels get them and how far
// the third lies between. Hue 64, saturation 128, lightness 100 gives v = 150 and m = 50; 64 * 6 =
// 384 is sextant 1, half way through, so fall = 100 and the result is (100, 150, 50).
PackedColor HslToRgb(int hue, int saturation, int lightness)
{
    const int h = ClampByte(hue);
    const int s = ClampByte(saturation);
    const int l = ClampByte(lightness);
    int v = l < 128 ? (l * (s + 256)) >> 8 : (l * 256 + (256 - l) * s) >> 8;
    if (v <= 0) {
        return PackedColor(0, 0, 0, 255);
    }
    int h6 = h * 6;
    int sextant = h6 >> 8;
    if (sextant > 5) {
        return PackedColor(l, l, l, 255);
    }
    int m = 2 * l - v;
    // Within a sextant, rise climbs from m towards v while fall drops from v towards m by the same
    // amount.
    int rise = m + (((h6 - sextant * 256) * (v - m)) >> 8);
    int fall = v - (rise - m);
    switch (sextant) {
    case 0:
        return PackedColor(v, rise, m, 255);
    case 1:
        return PackedColor(fall, v, m, 255);
    case 2:
        return PackedColor(m, v, rise, 255);
    case 3:
        return PackedColor(m, fall, v, 255);
    case 4:
        return PackedColor(rise, m, v, 255);
    default:
        return PackedColor(v, m, fall, 255);
    }
}

cFog::cFog()
{
    id = kObjectId;
    layer = kLayer;
    // The fog outlives every level map it is added to: a map must leave it alone when it goes.
    flags &= ~(DeleteOnRemove | DestroyOnRemove);
}

void cFog::InitGrid(int screenWidth, int screenHeight)
{
    ProfileScope profile("FOG");
    maximumAlpha_ = 241.0f;
    columns_ = OverlayColumns(screenWidth);
    rows_ = OverlayRows(screenHeight);
    noiseSpeed_ = kNoiseSpeed;
    // Empty hue and saturation ranges leave saturation at 0, so the noise moves the lightness
    // alone and the fog stays grey.
    hueMin_ = 0;
    hueMax_ = 0;
    saturationMin_ = 0;
    saturationMax_ = 0;
    lightnessMin_ = 125;
    lightnessMax_ = 255;

    // Vertices start fully opaque, which IsCovered counts as covered, until LoadGrid replaces the
    // alphas.
    colors_.Resize(2 * columns_, rows_, PackedColor(0, 0, 0, 255));
    sums_.Resize(columns_, rows_, 0.0f);
    lattice_.resize(static_cast<size_t>(kLatticeSize) * kLatticeSize * kLatticeSize);
    for (float& value : lattice_) {
        value = static_cast<float>(RandomNext()) * (1.0f / 32768.0f);
    }
    for (int k = 0; k < kOctaves; ++k) {
        const float scale = static_cast<float>(1 << k);
        // Precomputes where a grid coordinate falls between two lattice points, since this does
        // not change from frame to frame. For p = 5 in octave 1 the position is 2.5, giving index
        // 2, previous 1 and both weights 0.5. For p = 0 the previous index wraps to 63.
        auto entry = [scale](int p) {
            float position = static_cast<float>(p) / scale;
            int i = static_cast<int>(std::floor(position));
            OctaveEntry e;
            e.f = position - static_cast<float>(i);
            e.g = 1.0f - e.f;
            e.index = i & (kLatticeSize - 1);
            e.previous = (i - 1) & (kLatticeSize - 1);
            return e;
        };
        // Cleared first so that a second InitGrid rebuilds the tables instead of appending to
        // them.
        columnTables_[k].clear();
        rowTables_[k].clear();
        for (int c = 0; c < columns_; ++c) {
            columnTables_[k].push_back(entry(c));
        }
        for (int r = 0; r < rows_; ++r) {
            rowTables_[k].push_back(entry(r));
        }
    }
    positions_.Resize(2 * columns_, rows_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            float x = static_cast<float>(10 * c);
            // Column 3 of row 2 gets its top vertex at (30, 20) and its bottom one at (30, 30),
            // which is where row 3 begins.
            positions_.At(2 * c, r) = FloatPoint{x, static_cast<float>(10 * r)};
            positions_.At(2 * c + 1, r) = FloatPoint{x, static_cast<float>(10 * r + 10)};
        }
    }
}

float cFog::Lattice(int t, int y, int x) const
{
    if (lattice_.empty()) {
        return 0.0f;
    }
    // Masking wraps each axis because the size is a power of two. It also handles negatives:
    // ComputeNoise asks for plane -1 at time 0 and gets plane 63.
    const int mask = kLatticeSize - 1;
    return lattice_[(static_cast<size_t>(t & mask) * kLatticeSize + static_cast<size_t>(y & mask))
            * kLatticeSize
        + static_cast<size_t>(x & mask)];
}

const cFog::OctaveEntry& cFog::ColumnEntry(int octave, int column) const
{
    // An entry with both weights 0 makes an out-of-range lookup contribute nothing to the noise.
    static const OctaveEntry none;
    if (octave < 0 || octave >= kOctaves || column < 0
        || column >= static_cast<int>(columnTables_[octave].size())) {
        return none;
    }
    return columnTables_[octave][static_cast<size_t>(column)];
}

const cFog::OctaveEntry& cFog::RowEntry(int octave, int row) const
{
    static const OctaveEntry none;
    if (octave < 0 || octave >= kOctaves || row < 0 || row >= static_cast<int>(rowTables_[octave].size())) {
        return none;
    }
    return rowTables_[octave][static_cast<size_t>(row)];
}

void cFog::SetVertexAlpha(int vertex, int row, int alpha)
{
    colors_.At(vertex, row).alpha = static_cast<uint8_t>(ClampByte(alpha));
}

void cFog::LoadGrid(BinaryReader* stream)
{
    // Nothing of the previous level may show through: its reveals and alphas go first.
    reveals_.Release();
    for (int r = 0; r < rows_; ++r) {
        for (int vertex = 0; vertex < 2 * columns_; ++vertex) {
            colors_.At(vertex, r).alpha = 0;
        }
    }
    // The grid occupies the last kFogGridBytes of the file, so it is found from the end. If any
    // condition fails, the alphas stay at the zeros just written.
    if (stream && rows_ > 0 && HasMapGrids(*stream) && stream->Seek(stream->Size() - kFogGridBytes)) {
        OddGridValues odd = OddGridValues::FogValues();
        for (int r = 0; r < kFogGridRows; ++r) {
            for (int c = 0; c < kFogGridColumns; ++c) {
                float top = stream->ReadFloat();
                float bottom = stream->ReadFloat();
                odd.NoteFogValue((r * kFogGridColumns + c) * 2, top);
                odd.NoteFogValue((r * kFogGridColumns + c) * 2 + 1, bottom);
                // Both floats are read before this test, so cells outside the screen grid are
                // dropped without putting the stream out of step. Testing the bottom vertex covers
                // the top one, whose index is one lower.
                if (colors_.Contains(2 * c + 1, r)) {
                    colors_.At(2 * c, r).alpha = AlphaFromFile(top, maximumAlpha_);
                    colors_.At(2 * c + 1, r).alpha = AlphaFromFile(bottom, maximumAlpha_);
                }
            }
        }
        odd.Report(stream->Name());
    }
    // The expected totem count is not reset here; it stays as SetTotemCount last left it.
    fadingOut_ = false;
    allTotemsDone_ = false;
    totemsDone_ = 0;
    doneTotemIds_.clear();
}

void cFog::SaveBin(BinaryWriter& out)
{
    for (int r = 0; r < kFogGridRows; ++r) {
        for (int c = 0; c < kFogGridColumns; ++c) {
            // Dividing by the maximum undoes the scaling in LoadGrid: alpha 241 is written as 1.0.
            // The top vertex goes before the bottom one, as LoadGrid reads them.
            out.WriteFloat(static_cast<float>(colors_.At(2 * c, r).alpha) / maximumAlpha_);
            out.WriteFloat(static_cast<float>(colors_.At(2 * c + 1, r).alpha) / maximumAlpha_);
        }
    }
}

void cFog::RevealEllipse(int yRadius, IntPoint point, RevealMode mode, int xRadius)
{
    // A zero y radius asks for a circle.
    if (yRadius == 0) {
        yRadius = xRadius;
    }
    // An ellipse of no width covers nothing; dividing by its square would.
    if (xRadius <= 0 || yRadius == 0) {
        return;
    }
    // The centre snaps to the middle of its ten-pixel cell: x = 123 becomes 125.
    const int cx = (point.x / 10) * 10 + 5;
    const int cy = (point.y / 10) * 10 + 5;
    const float rx2 = static_cast<float>(xRadius) * static_cast<float>(xRadius);
    const float ry2 = static_cast<float>(yRadius) * static_cast<float>(yRadius);
    const int rowFirst = std::max((cy - xRadius - 50) / 10 - 1, 0);
    const int rowLast = std::min((cy + xRadius + 50) / 10 + 1, rows_ - 1);
    const int columnFirst = std::max((cx - xRadius - 50) / 10 - 1, 0);
    const int columnLast = std::min((cx + xRadius + 50) / 10 + 1, columns_ - 1);
    // An ellipse wholly off the grid leaves an empty range; without this return a negative column
    // count would turn into a huge size in the resize below.
    if (rowFirst > rowLast || columnFirst > columnLast) {
        return;
    }
    // Each term depends on one axis only: computed once per column and once per row half, the
    // sums are the same numbers, and a row half whose own term reaches 1 holds no point inside.
    std::vector<float>& xTerms = xTerms_;
    xTerms.resize(size_t(columnLast - columnFirst + 1));
    for (int c = columnFirst; c <= columnLast; ++c) {
        const float dx = static_cast<float>(10 * c - cx);
        xTerms[size_t(c - columnFirst)] = dx * dx / rx2;
    }
    for (int r = rowFirst; r <= rowLast; ++r) {
        PackedColor* row = colors_.Row(r);
        for (int half = 0; half < 2; ++half) {
            const float dy = static_cast<float>(10 * r + 10 * half - cy);
            const float yTerm = dy * dy / ry2;
            if (!(yTerm < 1.0f)) {
                continue;
            }
            for (int c = columnFirst; c <= columnLast; ++c) {
                float o = yTerm + xTerms[size_t(c - columnFirst)];
                if (o >= 1.0f) {
                    continue;
                }
                // Half 0 is the strip's top edge and half 1 its bottom edge, matching the even and
                // odd vertex indices.
                PackedColor& color = row[2 * c + half];
                if (mode == Cover) {
                    color.alpha = static_cast<uint8_t>(maximumAlpha_);
                    continue;
                }
                // o is the squared distance from the centre, 1 at the rim. Below 0.2 the fog
                // clears completely, then the factor climbs to 0.9 at the rim. For o = 0.6 it is
                // 0.4 * 1.25 * 0.9 = 0.45, an alpha of 108 out of 241.
                float factor = o < 0.2f ? 0.0f : (o - 0.2f) * 1.25f * 0.9f;
                int alpha = static_cast<int>(factor * maximumAlpha_);
                // Taking the smaller alpha means a reveal can only thin the fog, so the soft rim
                // of one ellipse never darkens ground another has cleared.
                color.alpha = static_cast<uint8_t>(std::min<int>(color.alpha, ClampByte(alpha)));
            }
        }
    }
}

bool cFog::IsCovered(IntPoint point) const
{
    if (TestFlags[Game_Map_Hide_Fog]) {
        return false;
    }
    // The sign is tested before dividing because integer division rounds towards zero: -5 / 10 is
    // 0 and would pass for the first column. Points off the grid count as covered.
    if (point.x < 0 || point.y < 0 || !colors_.Contains(2 * (point.x / 10), point.y / 10)) {
        return true;
    }
    // The cell's top left vertex decides. With a maximum of 241, alpha 232 is covered and 231 is
    // not.
    return maximumAlpha_ - static_cast<float>(colors_.At(2 * (point.x / 10), point.y / 10).alpha) < 10.0f;
}

void cFog::AddAreaReveal(int durationMs, IntPoint point, int xRadius, int yRadius, int delayMs)
{
    FogReveal reveal;
    reveal.delay.period = delayMs;
    const int period = std::abs(durationMs);
    reveal.xTimer.period = period;
    reveal.yTimer.period = period;
    // The radius timers stay stopped until Update finds that the delay has ended and restarts
    // them.
    reveal.xTimer.Stop();
    reveal.yTimer.Stop();
    const float rx = static_cast<float>(xRadius);
    const float ry = static_cast<float>(yRadius);
    // A positive duration grows the ellipse and a negative one shrinks it from full size. For a
    // radius of 100, 500 ms gives a start of 0 and a speed of 0.2 pixels per ms; -500 gives a
    // start of 100 and a speed of -0.2.
    if (durationMs > 0) {
        reveal.startX = 0.0f;
        reveal.startY = 0.0f;
        reveal.speedX = rx / static_cast<float>(durationMs);
        reveal.speedY = ry / static_cast<float>(durationMs);
    } else {
        // A reveal of no duration opens at its full size at once.
        reveal.startX = rx;
        reveal.startY = ry;
        reveal.speedX = period > 0 ? -rx / static_cast<float>(period) : 0.0f;
        reveal.speedY = period > 0 ? -ry / static_cast<float>(period) : 0.0f;
    }
    reveal.x = reveal.startX;
    reveal.y = reveal.startY;
    reveal.centreX = point.x;
    reveal.centreY = point.y;
    reveals_.PushBack(reveal);
}

bool cFog::Update(int ms)
{
    for (int i = 0; i < reveals_.Count();) {
        FogReveal& reveal = reveals_.At(i);
        // A reveal whose delay is still running is passed over; the pass in which the delay ends
        // also paints its first ellipse.
        if (!reveal.delay.IsStopped()) {
            if (!reveal.delay.Update(ms)) {
                ++i;
                continue;
            }
            RestartTimer(reveal.xTimer);
            RestartTimer(reveal.yTimer);
            reveal.x = reveal.startX;
            reveal.y = reveal.startY;
        }
        // Painted at the current radii before they advance, so a growing reveal begins at radius
        // 0, which RevealEllipse ignores.
        RevealEllipse(
            RoundCoord(reveal.y), IntPoint{reveal.centreX, reveal.centreY}, Reveal, RoundCoord(reveal.x));
        if (!reveal.xTimer.IsStopped()) {
            reveal.x += reveal.speedX * static_cast<float>(ms);
            reveal.xTimer.Update(ms);
        }
        if (!reveal.yTimer.IsStopped()) {
            reveal.y += reveal.speedY * static_cast<float>(ms);
            reveal.yTimer.Update(ms);
        }
        if (reveal.xTimer.IsStopped()) {
            // The next reveal moves into this slot, so the index must not advance. Both radius
            // timers share one period, which is why the x timer can speak for both.
            reveals_.EraseAt(i);
        } else {
            ++i;
        }
    }
    return false;
}

void cFog::ComputeNoise()
{
    sums_.Fill(0.0f);
    // Octave k stretches the lattice by 2^k in space and time and weighs it by the same factor, so
    // the broad, slow shapes dominate the fine ones.
    for (int k = kOctaves - 1; k >= 0; --k) {
        const float s = static_cast<float>(1 << k);
        const float t = noiseTime_ / s;
        const int it = static_cast<int>(std::floor(t));
        const float ft = t - static_cast<float>(it);
        const float gt = 1.0f - ft;
        for (int r = 0; r < rows_; ++r) {
            const OctaveEntry& ey = RowEntry(k, r);
            for (int c = 0; c < columns_; ++c) {
                const OctaveEntry& ex = ColumnEntry(k, c);
                auto plane = [&](int ti) {
                    float upper
                        = ex.f * Lattice(ti, ey.index, ex.index) + ex.g * Lattice(ti, ey.index, ex.previous);
                    float lower = ex.f * Lattice(ti, ey.previous, ex.index)
                        + ex.g * Lattice(ti, ey.previous, ex.previous);
                    return ey.f * upper + ey.g * lower;
                };
                // Blends the two lattice planes around the current time. At noise time 5, octave 2
                // has t = 1.25 and takes a quarter of plane 1 and three quarters of plane 0.
                float value = ft * plane(it) + gt * plane(it - 1);
                sums_.At(c, r) += s * value;
            }
        }
    }
    const int hueRange = hueMax_ - hueMin_;
    const int saturationRange = saturationMax_ - saturationMin_;
    const int lightnessRange = lightnessMax_ - lightnessMin_;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            // With the lightness range 125 to 255, n = 0.5 gives 125 + 65 = 190.
            float n = sums_.At(c, r) / kNoiseDivisor;
            int hue = hueMin_ + RoundCoord(static_cast<float>(hueRange) * n);
            int saturation = saturationMin_ + RoundCoord(static_cast<float>(saturationRange) * n);
            // Five octaves can add up to more than the divisor: the lightness stays within a byte.
            int lightness = ClampByte(lightnessMin_ + RoundCoord(static_cast<float>(lightnessRange) * n));
            PackedColor grey = HslToRgb(hue, saturation, lightness);
            // Writes the top vertices' colour channels and leaves alpha alone, since it holds the
            // fog's density.
            PackedColor& color = colors_.At(2 * c, r);
            color.red = grey.red;
            color.green = grey.green;
            color.blue = grey.blue;
        }
    }
}

void cFog::UpdateAnimation(int ms)
{
    // Finishing the last totem is not enough to clear the fog; the fade also waits for the totem
    // fires to reach full strength.
    if (allTotemsDone_ && !fadingOut_ && FxManager::Effects().AllTotemsAtFullFire()) {
        fadingOut_ = true;
    }
    // Time advances even while the fog is not drawn, so the pattern moves on instead of resuming
    // where it stopped.
    noiseTime_ += noiseSpeed_ * static_cast<float>(ms);
    if (!drawn_ || HasFlag(Hidden)) {
        return;
    }
    ComputeNoise();
    for (int r = 1; r <= rows_ - 2; ++r) {
        for (int c = 0; c < columns_; ++c) {
            // The bottom vertex lies at the same point as the next row's top vertex. Copying the
            // whole colour, alpha included, keeps the two strips from showing a seam.
            colors_.At(2 * c + 1, r) = colors_.At(2 * c, r + 1);
        }
    }
    if (fadingOut_) {
        for (int r = 1; r < rows_; ++r) {
            for (int vertex = 0; vertex < 2 * columns_; ++vertex) {
                PackedColor& color = colors_.At(vertex, r);
                // Each pass keeps 95 percent, so the fade follows drawn frames and not
                // milliseconds: 241, 228, 216. Truncation brings the last steps to exactly 0.
                color.alpha = static_cast<uint8_t>(static_cast<float>(color.alpha) * 0.95f);
            }
        }
    }
    drawn_ = false;
}

void cFog::Draw(const DrawContext*)
{
    if (HasFlag(Hidden) || TestFlags[Game_Map_Hide_Fog]) {
        // Returning before the drawn flag is set also stops the noise computation while the fog is
        // hidden.
        return;
    }
    for (int r = 0; r < rows_; ++r) {
        grDrawPolygon(
            kDrawMode, 2 * columns_, reinterpret_cast<const float*>(positions_.Row(r)), colors_.Row(r));
    }
    drawn_ = true;
}

void cFog::OnEvent(const Game::EventRecord& event)
{
    cObject::OnEvent(event);
    const IntPoint at{event.x, event.y};
    switch (event.type) {
    case Game::EV_FOG_REVEAL:
        // valueC is the duration: any value but 0 queues an animated reveal with valueD as its
        // delay, while 0 opens the ellipse immediately and ignores valueD. AddAreaReveal takes the
        // x radius first and RevealEllipse the y radius, hence the swapped order of valueA and
        // valueB.
        if (event.valueC != 0) {
            AddAreaReveal(event.valueC, at, event.valueA, event.valueB, event.valueD);
        } else {
            RevealEllipse(event.valueB, at, Reveal, event.valueA);
        }
        break;
    case Game::EV_FOG_COVER:
        RevealEllipse(event.valueB, at, Cover, event.valueA);
        break;
    case Game::EV_TOTEM_DONE:
        // The walking fire must wait for every totem, not for as many reports as there are totems.
        if (event.objectId != -1) {
            if (std::find(doneTotemIds_.begin(), doneTotemIds_.end(), event.objectId)
                != doneTotemIds_.end()) {
                break;
            }
            doneTotemIds_.push_back(event.objectId);
        }
        // Reports with id -1 cannot be told apart, so each one counts.
        ++totemsDone_;
        // Testing for equality starts the walking fire once, at the moment the count is reached.
        // With three totems and reports 7, 8, 7, 9, the second 7 is skipped and 9 completes the
        // set.
        if (totemsDone_ == totemCount_) {
            allTotemsDone_ = true;
            FxManager::Effects().FireTotemWalkingFire(IntPoint{0, -1000});
        }
        break;
    default:
        break;
    }
}

} // namespace Map
