/*
 * Implements a rendering device in software: draws take vertices from buffers in ordinary memory
 * and rasterize into a back buffer of 32-bit pixels, which Present hands to a window's presenter.
 * The system object checks the parameters and creates devices. A device gathers its render states,
 * stage states, texture views and clip rectangle in one pipeline state, which goes to the
 * rasterizer with each draw under a serial renewed at every change. Drawing needs an open scene
 * and an unlocked stream buffer, while Present and Reset need the scene closed. A shared fault
 * record makes chosen calls fail on demand, and a mutex-guarded list of live devices lets all be
 * marked lost together.
 */
#include "platform/gfx/SoftDevice.h"

#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/Presenter.h"
#include "platform/gfx/SoftRaster.h"
#include "platform/gfx/TextureMemory.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace gfx {

class SoftDevice;

namespace {

// Bounds both back buffers and textures, and is also what GetDeviceCaps reports, so the advertised
// and the enforced limits agree.
constexpr int kMaxSurfaceSize = 4096;

// No lock guards this record, and creating or resetting a device counts its fields down, so change
// it on the thread that makes those calls.
SoftFaults g_faults;
std::atomic<bool> g_fastPaths{true};
// The source of the pipeline states' serials, shared by all devices so that no two states share one.
std::atomic<uint64_t> g_stateSerials{0};
// Empty until SetSystemFactory is called; CreateSystem then makes the software system.
SystemFactory g_factory;

// The live devices. Never destroyed: a device still owned by another file's static object is
// released at exit after this file's statics are gone, and its destructor still unregisters here.
struct DeviceList {
    std::mutex mutex;
    std::vector<SoftDevice*> devices;
};

DeviceList& Devices()
{
    // The language runs this initialisation once even when several threads arrive together. The
    // mutex inside is left for the callers to take.
    static DeviceList* list = new DeviceList;
    return *list;
}

// Every format here takes two or four bytes a texel, the two sizes SoftTexture handles. A new
// two-byte format also needs a case in SoftTexture::Convert and an entry in BytesPerPixel.
bool IsTextureFormat(Format f)
{
    switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
    case Format::A1R5G5B5:
    case Format::X1R5G5B5:
    case Format::R5G6B5:
        return true;
    default:
        return false;
    }
}

// This limits what a caller may ask for, not what is stored: SoftSurface keeps 32-bit pixels
// whatever format was accepted, which is why the 24-bit one can be listed.
bool IsBackBufferFormat(Format f)
{
    switch (f) {
    case Format::X8R8G8B8:
    case Format::A8R8G8B8:
    case Format::R8G8B8:
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
        return true;
    default:
        return false;
    }
}

// Consulted by CheckDeviceFormat alone; CreateTexture goes by IsTextureFormat and still accepts a
// format listed here.
bool Unsupported(Format f)
{
    const auto& list = g_faults.unsupportedFormats;
    return std::find(list.begin(), list.end(), f) != list.end();
}

// Widens a channel to 8 bits by repeating its high bits in the low ones, so that zero stays 0 and
// the maximum becomes 255. With 5 bits, 16 gives 128 | 4 = 132 and 31 gives 248 | 7 = 255. The
// caller must have masked v to the given number of bits.
uint32_t Expand(uint32_t v, int bits)
{
    switch (bits) {
    case 1:
        return v ? 255 : 0;
    case 4:
        return v * 17;
    case 5:
        return (v << 3) | (v >> 2);
    case 6:
        return (v << 2) | (v >> 4);
    default:
        return v;
    }
}

// The back buffer's storage, one 32-bit word a pixel. It keeps no lock state: LockRect succeeds
// each time, and writes through its pointer land directly in the pixels that Present shows.
class SoftSurface final : public Surface {
public:
    SoftSurface(int w, int h)
        : width_(w)
        , height_(h)
        , pitch_(PitchFor(w))
        , count_(static_cast<size_t>(pitch_) * h)
        , memory_(count_ * sizeof(uint32_t))
        , pixels_(reinterpret_cast<uint32_t*>(memory_.Data()))
    {
        // Starts as opaque black, the padding at the row ends included.
        std::fill_n(pixels_, count_, 0xFF000000u);
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    Format GetFormat() const override { return Format::X8R8G8B8; }
    bool LockRect(LockedRect& out, uint32_t) override
    {
        out.bits = pixels_;
        // The pitch is in bytes here but in pixels elsewhere in the class. A 1024-pixel row fills
        // 4096 bytes exactly, so it is stored as 1040 pixels and reported as 4160 bytes; callers
        // must step by this value and not by four times the width.
        out.pitch = pitch_ * 4;
        return true;
    }
    void UnlockRect() override { }
    uint32_t* Pixels() { return pixels_; }
    // In pixels.
    int Pitch() const { return pitch_; }
    // Counts the padding too, so Clear can fill the whole block in one run.
    size_t PixelCount() const { return count_; }

private:
    // A row of a whole number of 4 KB pages puts every row's pixel x at the same offset within a
    // page, and the processor then takes a load from the next row for one that may depend on the
    // store just made to this row: such rows get one cache line more.
    static int PitchFor(int w) { return (w * 4) % 4096 == 0 ? w + 16 : w; }

    // The declaration order matters, as members are initialised in it: the pitch gives the count,
    // the count sizes the memory, and the pixel pointer is taken from that memory.
    int width_, height_, pitch_;
    size_t count_;
    LargeBlock memory_;
    uint32_t* pixels_;
};

// Texel memory that starts zeroed, from the texture pool (a level's atlas pages are many megabytes).
struct ReleaseTexels {
    // Release wants the size as well as the address, so the deleter carries the size that was
    // allocated.
    size_t bytes = 0;
    void operator()(uint8_t* p) const { TextureMemory::Shared().Release(p, bytes); }
};
using ZeroedBuffer = std::unique_ptr<uint8_t, ReleaseTexels>;

ZeroedBuffer ZeroedBytes(size_t n)
{
    return ZeroedBuffer(TextureMemory::Shared().Allocate(n), ReleaseTexels{n});
}

// Texels reach the rasterizer as 32-bit words. A 32-bit texture is read straight from its own
// memory, so writes show at once; a 16-bit one is read from shadow_, which takes up writes when
// the texture is unlocked.
class SoftTexture final : public Texture {
public:
    SoftTexture(int w, int h, Format f, Pool pool)
        : width_(w)
        , height_(h)
        , format_(f)
        , pool_(pool)
        , bytes_(static_cast<size_t>(w) * h * BytesPerPixel(f))
    {
        // A 16-bit texture takes its memory now, as Convert reads it below, while a 32-bit one
        // waits for its first lock or bind. The shadow gets its final size here and is never
        // resized, so the pointers that View gives out stay valid.
        if (BytesPerPixel(f) != 4) {
            Bytes();
            shadow_.assign(static_cast<size_t>(w) * h, 0);
        }
        // The mask passed on in the view sets all alpha bits for formats that have no alpha. The X
        // formats need it because their top bits may hold anything, and Convert expands those bits
        // as if they were alpha.
        switch (f) {
        case Format::X8R8G8B8:
        case Format::X4R4G4B4:
        case Format::X1R5G5B5:
        case Format::R5G6B5:
            alphaOr_ = 0xFF000000u;
            break;
        default:
            alphaOr_ = 0;
            break;
        }
        // Brings the shadow into line with the zeroed texels before any lock: a zero R5G6B5 texel,
        // for one, must read as 0xFF000000 and not as 0.
        if (!shadow_.empty()) {
            Convert();
        }
    }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    Format GetFormat() const override { return format_; }
    Pool GetPool() const override { return pool_; }
    bool LockRect(LockedRect& out, uint32_t flags) override
    {
        // One lock at a time: a second one fails until UnlockRect, and leaves the first in force.
        if (locked_) {
            return false;
        }
        // Texels still owed to the texture are written before the caller gets the memory, so that
        // they cannot later overwrite what the caller puts there. This comes before locked_ is
        // set, so a writer that itself locks the texture with LOCK_DEFERRED_OWNER is not refused,
        // and that flag keeps it from starting the deferred write again.
        if (!(flags & LOCK_DEFERRED_OWNER)) {
            WriteDeferred({0, 0, width_, height_});
        }
        locked_ = true;
        out.bits = Bytes();
        out.pitch = width_ * BytesPerPixel(format_);
        return true;
    }
    void UnlockRect() override
    {
        // An unlock without a lock does nothing, which also spares the conversion below.
        if (!locked_) {
            return;
        }
        locked_ = false;
        // The whole shadow is rebuilt, however little was written, since the lock does not record
        // which texels changed.
        if (!shadow_.empty()) {
            Convert();
        }
    }
    // The view holds a bare pointer and does not keep the texture alive: whoever stores it must
    // hold a reference as well, as SoftDevice does. Calling this on a 32-bit texture that was
    // never locked takes its memory.
    soft::TextureView View() const
    {
        soft::TextureView v;
        v.texels = shadow_.empty() ? reinterpret_cast<const uint32_t*>(Bytes()) : shadow_.data();
        v.width = width_;
        v.height = height_;
        v.alphaOr = alphaOr_;
        return v;
    }

private:
    // Rewrites each 16-bit texel as alpha, red, green and blue bytes, from the top down. The
    // R5G6B5 texel 0xF800 has red 31 and the rest 0, which gives 0xFFFF0000; the A1R5G5B5 texel
    // 0x8010 has alpha 1 and blue 16, which gives 0xFF000084.
    void Convert()
    {
        const uint16_t* src = reinterpret_cast<const uint16_t*>(Bytes());
        for (size_t i = 0; i < shadow_.size(); ++i) {
            uint32_t p = src[i];
            // Alpha starts at 255 because R5G6B5 has no bits for it and its case leaves it alone.
            uint32_t a = 255, r = 0, g = 0, b = 0;
            switch (format_) {
            case Format::A4R4G4B4:
            case Format::X4R4G4B4:
                a = Expand(p >> 12, 4);
                r = Expand((p >> 8) & 15, 4);
                g = Expand((p >> 4) & 15, 4);
                b = Expand(p & 15, 4);
                break;
            case Format::A1R5G5B5:
            case Format::X1R5G5B5:
                a = Expand(p >> 15, 1);
                r = Expand((p >> 10) & 31, 5);
                g = Expand((p >> 5) & 31, 5);
                b = Expand(p & 31, 5);
                break;
            case Format::R5G6B5:
                r = Expand(p >> 11, 5);
                g = Expand((p >> 5) & 63, 6);
                b = Expand(p & 31, 5);
                break;
            default:
                break;
            }
            shadow_[i] = a << 24 | r << 16 | g << 8 | b;
        }
    }

    // The texels, zeroed, taken when first locked or bound: a level's atlas has pages that its first
    // frames never show, and the memory of those that it shows then lies together, in fewer huge
    // pages for the kernel to clear. Their address never changes once taken (views keep it).
    uint8_t* Bytes() const
    {
        if (!data_) {
            data_ = ZeroedBytes(bytes_);
        }
        return data_.get();
    }

    int width_, height_;
    Format format_;
    Pool pool_;
    size_t bytes_;
    // Mutable because the const View may be the first to need the memory.
    mutable ZeroedBuffer data_;
    std::vector<uint32_t> shadow_;
    uint32_t alphaOr_ = 0;
    bool locked_ = false;
};

// Vertex memory that also counts itself: each live buffer of the default pool adds one to a
// counter shared with its device, and Reset refuses to run until that counter is back at zero.
class SoftVertexBuffer final : public VertexBuffer {
public:
    SoftVertexBuffer(int length, uint32_t fvf, Pool pool, std::shared_ptr<std::atomic<int>> defaultCount)
        : fvf_(fvf)
        , pool_(pool)
        , data_(static_cast<size_t>(length), 0)
        , defaultCount_(std::move(defaultCount))
    {
        if (pool_ == Pool::Default) {
            defaultCount_->fetch_add(1);
        }
    }
    ~SoftVertexBuffer() override
    {
        if (pool_ == Pool::Default) {
            defaultCount_->fetch_sub(1);
        }
    }
    int Length() const override { return static_cast<int>(data_.size()); }
    uint32_t VertexFormat() const override { return fvf_; }
    Pool GetPool() const override { return pool_; }
    void* Lock(int offset, int size, uint32_t) override
    {
        if (locked_ || offset < 0 || size < 0 || offset > Length()) {
            return nullptr;
        }
        // A size of 0 means the rest of the buffer: in one of 100 bytes, offset 40 and size 0 lock
        // 60 bytes.
        if (size == 0) {
            size = Length() - offset;
        }
        // Compares with the room left instead of adding offset and size, a sum that could overflow
        // an int.
        if (size > Length() - offset) {
            return nullptr;
        }
        locked_ = true;
        return data_.data() + offset;
    }
    void Unlock() override { locked_ = false; }
    // Lets DrawPrimitive refuse a buffer that its user may still be writing.
    bool Locked() const { return locked_; }
    const uint8_t* Data() const { return data_.data(); }

private:
    uint32_t fvf_;
    Pool pool_;
    std::vector<uint8_t> data_;
    // Shared ownership lets a buffer outlive its device and still count itself down.
    std::shared_ptr<std::atomic<int>> defaultCount_;
    bool locked_ = false;
};

// Byte offsets of the fields of a transformed vertex of the given format.
struct VertexLayout {
    bool ok = false;
    // An offset of -1 marks a field the format lacks. The position has no entry, as it comes first
    // in every layout that is ok.
    int diffuse = -1, specular = -1, tex[2] = {-1, -1}, size = 0;
};

// Walks the fields in their fixed order, adding up offsets. A position with both colours and one
// texture set gives diffuse 16, specular 20, tex[0] 24 and size 32. A format without FVF_XYZRHW
// comes back with ok false, and DrawPrimitive then refuses to draw with it.
VertexLayout LayoutOf(uint32_t fvf)
{
    VertexLayout l;
    if (!(fvf & FVF_XYZRHW)) {
        return l;
    }
    // The position is four floats, 16 bytes.
    int off = 16;
    if (fvf & FVF_DIFFUSE) {
        l.diffuse = off;
        off += 4;
    }
    if (fvf & FVF_SPECULAR) {
        l.specular = off;
        off += 4;
    }
    int sets = static_cast<int>((fvf & FVF_TEXCOUNT_MASK) >> 8);
    for (int i = 0; i < sets; ++i) {
        // Sets past the second are not read, but they still count towards the size, so that the
        // stride check in DrawPrimitive covers the whole vertex.
        if (i < 2) {
            l.tex[i] = off;
        }
        off += 8;
    }
    l.size = off;
    l.ok = true;
    return l;
}

// Whether a draw copies texels 1:1 onto pixels: an axis-aligned quad (a strip of four corners,
// top-left, bottom-left, top-right, bottom-right) one texel a pixel, each pixel's sample falling on a
// texel's centre. Bilinear filtering then gives the neighbouring texels no weight.
bool CopiesTexels(const std::vector<soft::Vertex>& v, int set, int w, int h)
{
    if (v.size() != 4) {
        return false;
    }
    const double u0 = v[0].uv[set][0], u2 = v[2].uv[set][0];
    const double t0 = v[0].uv[set][1], t1 = v[1].uv[set][1];
    // The comparisons are exact on purpose: a quad that misses by a rounding error merely counts
    // as filtered, and SampledTexels then adds its margin.
    if (v[1].x != v[0].x || v[3].x != v[2].x || v[2].y != v[0].y || v[3].y != v[1].y
        || v[1].uv[set][0] != v[0].uv[set][0] || v[3].uv[set][0] != v[2].uv[set][0]
        || v[2].uv[set][1] != v[0].uv[set][1] || v[3].uv[set][1] != v[1].uv[set][1]) {
        return false;
    }
    // The quad must cover as many texels as pixels along both axes. A mirrored one fails, since
    // its texel span has the opposite sign.
    if ((u2 - u0) * w != double(v[2].x) - v[0].x || (t1 - t0) * h != double(v[1].y) - v[0].y) {
        return false;
    }
    // The texel index that lines up with pixel 0, which must be whole for samples to hit texel
    // centres. For a texture 64 wide with u from 0 to 1, a left edge at x = -0.5 gives 0 + 0.5 -
    // 0.5 = 0 and passes; an edge at x = 0 gives -0.5 and fails. The size limit also rejects
    // infinities, which equal their own floor.
    const double bx = u0 * w - v[0].x - 0.5;
    const double by = t0 * h - v[0].y - 0.5;
    return bx == std::floor(bx) && by == std::floor(by) && std::fabs(bx) < 1e9 && std::fabs(by) < 1e9;
}

// The texels of a w x h texture that a draw with these vertices can give weight to through
// coordinate set `set`: the box of its coordinates, one texel wider on every side for bilinear
// filtering unless the draw copies texels 1:1; the whole axis where the addressing repeats or a
// coordinate is far outside the texture or not finite.
TexelRect SampledTexels(const std::vector<soft::Vertex>& verts, int set, int w, int h, bool wrapU, bool wrapV)
{
    float u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
    for (const soft::Vertex& v : verts) {
        u0 = std::min(u0, v.uv[set][0]);
        u1 = std::max(u1, v.uv[set][0]);
        v0 = std::min(v0, v.uv[set][1]);
        v1 = std::max(v1, v.uv[set][1]);
    }
    const int margin = CopiesTexels(verts, set, w, h) ? 0 : 1;
    // Turns one axis's coordinate range into texels, first included and last excluded. For 256
    // texels, 0.25 to 0.5 gives 64 to 128, or 63 to 129 with the margin. Ranges beyond -1 to 2
    // take the whole axis, which also keeps the products small enough to convert to int.
    auto span = [margin](float lo, float hi, int size, bool wrap, int& first, int& last) {
        // NaN fails both comparisons and takes the whole axis too.
        if (wrap || !(lo >= -1.0f && hi <= 2.0f)) {
            first = 0;
            last = size;
            return;
        }
        first = std::max(0, int(std::floor(lo * float(size))) - margin);
        last = std::min(size, int(std::ceil(hi * float(size))) + margin);
    };
    TexelRect r;
    span(u0, u1, w, wrapU, r.left, r.right);
    span(v0, v1, h, wrapV, r.top, r.bottom);
    return r;
}

// The vertices a draw of count primitives of the type reads; 0 for a type the device does not draw.
long long VerticesFor(PrimitiveType type, int count)
{
    // Worked out in 64 bits because count comes from the caller: a list of 1,000,000,000 triangles
    // needs 3,000,000,000 vertices, more than an int can hold.
    switch (type) {
    case PrimitiveType::TriangleStrip:
        return count + 2LL;
    case PrimitiveType::TriangleList:
        return count * 3LL;
    case PrimitiveType::LineStrip:
        return count + 1LL;
    default:
        return 0;
    }
}

// The vertices from p on, stride bytes apart, in the layout, into first .. end.
void UnpackVertices(
    const uint8_t* p, int stride, const VertexLayout& layout, soft::Vertex* first, soft::Vertex* end)
{
    if (layout.diffuse == 16 && layout.specular == 20 && layout.tex[0] == 24 && layout.tex[1] < 0) {
        // The renderer's single-texture vertex: position, both colours and the coordinates lie as
        // in soft::Vertex.
        static_assert(offsetof(soft::Vertex, y) == 4 && offsetof(soft::Vertex, diffuse) == 8
            && offsetof(soft::Vertex, specular) == 12 && offsetof(soft::Vertex, uv) == 16);
        // The copies leave out source bytes 8 to 15, the last two floats of the position, which
        // soft::Vertex has no place for here. memcpy is used because the caller's stride and
        // offsets need not keep the source aligned.
        for (soft::Vertex* v = first; v != end; ++v, p += stride) {
            auto* bytes = reinterpret_cast<unsigned char*>(v);
            std::memcpy(bytes, p, 8);
            std::memcpy(bytes + 8, p + 16, 8);
            std::memcpy(bytes + 16, p + 24, 8);
            // The second set has to be cleared, as the destination is reused between draws and
            // would otherwise show an earlier draw's coordinates.
            v->uv[1][0] = v->uv[1][1] = 0.0f;
        }
        return;
    }
    for (soft::Vertex* v = first; v != end; ++v, p += stride) {
        std::memcpy(&v->x, p, 4);
        std::memcpy(&v->y, p + 4, 4);
        // Stand for the colours a format lacks: opaque white leaves a texture unchanged when
        // modulated with it, and a zero specular adds nothing.
        v->diffuse = 0xFFFFFFFFu;
        v->specular = 0;
        if (layout.diffuse >= 0) {
            std::memcpy(&v->diffuse, p + layout.diffuse, 4);
        }
        if (layout.specular >= 0) {
            std::memcpy(&v->specular, p + layout.specular, 4);
        }
        for (int t = 0; t < 2; ++t) {
            if (layout.tex[t] >= 0) {
                std::memcpy(v->uv[t], p + layout.tex[t], 8);
            } else {
                v->uv[t][0] = v->uv[t][1] = 0.0f;
            }
        }
    }
}

} // namespace

// Holds a reference to each bound texture and to the stream buffer, which keeps the texel pointers
// in state_ valid for as long as they are bound. Loss is a flag that Present and
// TestCooperativeLevel look at; draws still reach the back buffer while it is set.
class SoftDevice final : public Device {
public:
    SoftDevice(const PresentParams& params)
        : defaultCount_(std::make_shared<std::atomic<int>>(0))
    {
        // Comes before registration, so that other threads can find only configured devices in the
        // list, and the mutex is not held while the presenter is made.
        Configure(params);
        DeviceList& list = Devices();
        std::lock_guard<std::mutex> lock(list.mutex);
        list.devices.push_back(this);
    }
    // Waits for a LoseSoftwareDevices call in progress, and once the entry is gone no later call
    // can reach this device.
    ~SoftDevice() override
    {
        DeviceList& list = Devices();
        std::lock_guard<std::mutex> lock(list.mutex);
        list.devices.erase(std::remove(list.devices.begin(), list.devices.end(), this), list.devices.end());
    }

    void Lose() { lost_ = true; }

    Status TestCooperativeLevel() override { return lost_ ? Status::DeviceNotReset : Status::Ok; }

    bool Reset(const PresentParams& params) override
    {
        // Counts down one failure a call, before any other check: a value of 2 makes the next two
        // resets fail and lets the third go on to the usual tests.
        if (g_faults.resetFailures > 0) {
            --g_faults.resetFailures;
            return false;
        }
        // The caller must first release its default-pool vertex buffers and end the scene. A
        // buffer still bound as the stream counts as well, as the device itself holds a reference
        // to it.
        if (defaultCount_->load() != 0 || inScene_) {
            return false;
        }
        // Checked before Configure changes anything, so a refused reset leaves the size, the
        // states and the lost flag as they were.
        if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0
            || params.backBufferWidth > kMaxSurfaceSize || params.backBufferHeight > kMaxSurfaceSize) {
            return false;
        }
        Configure(params);
        lost_ = false;
        return true;
    }

    bool Present() override
    {
        if (lost_ || inScene_) {
            return false;
        }
        // A device without a window has no presenter, and presenting then succeeds without showing
        // anything.
        if (presenter_) {
            presenter_->Show(backBuffer_->Pixels(), backBuffer_->Pitch() * 4);
        }
        return true;
    }

    bool BeginScene() override
    {
        if (inScene_) {
            return false;
        }
        inScene_ = true;
        return true;
    }
    bool EndScene() override
    {
        if (!inScene_) {
            return false;
        }
        inScene_ = false;
        return true;
    }

    bool Clear(uint32_t flags, uint32_t color, float, uint32_t) override
    {
        // Fills the whole back buffer whatever the viewport, and makes the colour opaque:
        // 0x00102030 is stored as 0xFF102030. The depth and stencil values are unused, and a clear
        // of those alone still succeeds.
        if (flags & CLEAR_TARGET) {
            soft::FillPixels(backBuffer_->Pixels(), backBuffer_->PixelCount(), color | 0xFF000000u);
        }
        return true;
    }

    bool SetViewport(const Viewport& vp) override
    {
        // The rectangle must lie within the back buffer, since the clip limits are taken straight
        // from it. Zero width or height is allowed.
        if (vp.x < 0 || vp.y < 0 || vp.width < 0 || vp.height < 0 || vp.x + vp.width > backBuffer_->Width()
            || vp.y + vp.height > backBuffer_->Height()) {
            return false;
        }
        viewport_ = vp;
        SetClip();
        StateChanged();
        return true;
    }
    Viewport GetViewport() const override { return viewport_; }

    bool SetRenderState(RenderState s, uint32_t value) override
    {
        int i = static_cast<int>(s);
        if (i < 0 || i >= kRenderStateCount) {
            return false;
        }
        // Setting the value already held keeps the serial, so repeated settings do not pass for a
        // new pipeline state.
        if (state_.rs[i] != value) {
            state_.rs[i] = value;
            StateChanged();
        }
        return true;
    }
    uint32_t GetRenderState(RenderState s) const override
    {
        int i = static_cast<int>(s);
        return (i >= 0 && i < kRenderStateCount) ? state_.rs[i] : 0;
    }
    bool SetTextureStageState(int stage, StageState s, uint32_t value) override
    {
        int i = static_cast<int>(s);
        if (stage < 0 || stage >= kStageCount || i < 0 || i >= kStageStateCount) {
            return false;
        }
        if (state_.tss[stage][i] != value) {
            state_.tss[stage][i] = value;
            StateChanged();
        }
        return true;
    }
    uint32_t GetTextureStageState(int stage, StageState s) const override
    {
        int i = static_cast<int>(s);
        if (stage < 0 || stage >= kStageCount || i < 0 || i >= kStageStateCount) {
            return 0;
        }
        return state_.tss[stage][i];
    }
    bool SetTexture(int stage, Texture* texture) override
    {
        // The texture must be one that this device type created, as it is cast to SoftTexture
        // without a check.
        if (stage < 0 || stage >= kStageCount) {
            return false;
        }
        if (textures_[stage].Get() != texture) {
            textures_[stage] = Ref<Texture>::Share(texture);
            // The view is taken once, at binding, and used by later draws without asking the
            // texture again. That works because texel addresses stay the same for a texture's
            // whole life, even across locks.
            state_.tex[stage] = texture ? static_cast<SoftTexture*>(texture)->View() : soft::TextureView{};
            StateChanged();
        }
        return true;
    }
    Texture* GetTexture(int stage) const override
    {
        return (stage >= 0 && stage < kStageCount) ? textures_[stage].Get() : nullptr;
    }
    bool SetVertexShader(uint32_t fvf) override
    {
        fvf_ = fvf;
        // Decoded once here so that draws need not do it. A format the device cannot draw is
        // accepted at this point and makes DrawPrimitive fail.
        layout_ = LayoutOf(fvf);
        return true;
    }
    bool SetStreamSource(int stream, VertexBuffer* buffer, int stride) override
    {
        if (stream != 0 || stride < 0) {
            return false;
        }
        if (stream_.Get() != buffer) { // the renderer sets its ring again at every mode change
            stream_ = Ref<VertexBuffer>::Share(buffer);
        }
        // Stored even when the buffer is the same one. A stride of 0 is accepted here, but draws
        // then fail, as every drawable layout takes at least 16 bytes.
        stride_ = stride;
        return true;
    }

    Ref<VertexBuffer> CreateVertexBuffer(int length, uint32_t, uint32_t fvf, Pool pool) override
    {
        // The largest buffer is 64 MB, 67,108,864 bytes, so lengths and offsets fit an int with
        // room to spare.
        if (length <= 0 || length > (64 << 20)) {
            return nullptr;
        }
        return Ref<VertexBuffer>::Adopt(new SoftVertexBuffer(length, fvf, pool, defaultCount_));
    }

    Ref<Texture> CreateTexture(int width, int height, int levels, uint32_t, Format format, Pool pool) override
    {
        // A texture has a single level: 0 and 1 both ask for that one, and more are refused.
        if (width <= 0 || height <= 0 || width > kMaxSurfaceSize || height > kMaxSurfaceSize || levels > 1
            || !IsTextureFormat(format)) {
            return nullptr;
        }
        return Ref<Texture>::Adopt(new SoftTexture(width, height, format, pool));
    }

    bool DrawPrimitive(PrimitiveType type, int start, int count) override;

    // The device has one surface, so the render target and the back buffer are the same object.
    Ref<Surface> GetRenderTarget() override { return Ref<Surface>::Share(backBuffer_.Get()); }
    Ref<Surface> GetBackBuffer() override { return Ref<Surface>::Share(backBuffer_.Get()); }
    const PresentParams& GetPresentParams() const override { return params_; }

private:
    // Shared by the constructor and Reset. An unchanged size keeps the back buffer with its
    // contents, and the presenter is kept too if the window is also the same; the device states go
    // back to their defaults in either case.
    void Configure(const PresentParams& params)
    {
        bool sizeChanged = !backBuffer_ || backBuffer_->Width() != params.backBufferWidth
            || backBuffer_->Height() != params.backBufferHeight;
        // Has to be compared before params_ is overwritten on the next line. A device without a
        // presenter always counts as changed.
        bool windowChanged = params.deviceWindow != params_.deviceWindow || !presenter_;
        params_ = params;
        if (sizeChanged) {
            backBuffer_
                = Ref<SoftSurface>::Adopt(new SoftSurface(params.backBufferWidth, params.backBufferHeight));
        }
        if (sizeChanged || windowChanged) {
            // The old presenter goes before its successor is made, so that two never exist for the
            // same window.
            presenter_.reset();
            if (params.deviceWindow) {
                presenter_ = std::make_unique<Presenter>(
                    params.deviceWindow, params.backBufferWidth, params.backBufferHeight);
            }
        }
        SetDefaults();
    }

    // Puts all states back to their starting values and unbinds everything. It writes state_
    // directly and takes one new serial at the end, where going through the setters would take
    // many.
    void SetDefaults()
    {
        auto rs = [&](RenderState s, uint32_t v) { state_.rs[static_cast<int>(s)] = v; };
        // States not named below start at zero.
        std::fill(std::begin(state_.rs), std::end(state_.rs), 0u);
        rs(RenderState::ZEnable, params_.enableAutoDepthStencil ? 1 : 0);
        rs(RenderState::ShadeMode, SHADE_GOURAUD);
        rs(RenderState::ZWriteEnable, 1);
        rs(RenderState::LastPixel, 1);
        rs(RenderState::SrcBlend, BLEND_ONE);
        rs(RenderState::DestBlend, BLEND_ZERO);
        rs(RenderState::CullMode, CULL_CCW);
        rs(RenderState::ZFunc, CMP_LESSEQUAL);
        rs(RenderState::AlphaFunc, CMP_ALWAYS);
        rs(RenderState::TextureFactor, 0xFFFFFFFFu);
        rs(RenderState::Clipping, 1);
        rs(RenderState::Lighting, 1);
        for (int s = 0; s < kStageCount; ++s) {
            auto ts = [&](StageState k, uint32_t v) { state_.tss[s][static_cast<int>(k)] = v; };
            ts(StageState::ColorOp, s == 0 ? TOP_MODULATE : TOP_DISABLE);
            ts(StageState::ColorArg1, TA_TEXTURE);
            ts(StageState::ColorArg2, TA_CURRENT);
            ts(StageState::AlphaOp, s == 0 ? TOP_SELECTARG1 : TOP_DISABLE);
            ts(StageState::AlphaArg1, TA_TEXTURE);
            ts(StageState::AlphaArg2, TA_CURRENT);
            ts(StageState::TexCoordIndex, static_cast<uint32_t>(s));
            ts(StageState::AddressU, ADDRESS_WRAP);
            ts(StageState::AddressV, ADDRESS_WRAP);
            ts(StageState::MagFilter, FILTER_POINT);
            ts(StageState::MinFilter, FILTER_POINT);
            ts(StageState::MipFilter, FILTER_NONE);
            // The reference and the view must go together: a view left behind would point into
            // texels that may be freed with the texture.
            textures_[s].Reset();
            state_.tex[s] = soft::TextureView{};
        }
        stream_.Reset();
        stride_ = 0;
        fvf_ = 0;
        layout_ = LayoutOf(fvf_);
        viewport_ = Viewport{0, 0, params_.backBufferWidth, params_.backBufferHeight, 0.0f, 1.0f};
        SetClip();
        StateChanged();
    }

    // The second corner is one past the last pixel: x 10 and width 20 give 10 and 30. The serial
    // is left to the callers, both of which call StateChanged afterwards.
    void SetClip()
    {
        state_.clipX0 = viewport_.x;
        state_.clipY0 = viewport_.y;
        state_.clipX1 = viewport_.x + viewport_.width;
        state_.clipY1 = viewport_.y + viewport_.height;
    }

    // The state a draw hands the rasterizer (its words, the bound textures, the viewport) changed.
    void StateChanged() { state_.serial = g_stateSerials.fetch_add(1, std::memory_order_relaxed) + 1; }

    PresentParams params_;
    Ref<SoftSurface> backBuffer_;
    std::unique_ptr<Presenter> presenter_;
    std::shared_ptr<std::atomic<int>> defaultCount_;
    // Any write to this must be followed by StateChanged before the next draw, or two different
    // states would carry the same serial. Serials handed out start at 1.
    soft::PipelineState state_;
    Ref<Texture> textures_[kStageCount];
    Ref<VertexBuffer> stream_;
    int stride_ = 0;
    uint32_t fvf_ = 0;
    VertexLayout layout_; // of fvf_
    Viewport viewport_;
    bool inScene_ = false;
    bool lost_ = false;
    soft::Rasterizer raster_;
    std::vector<soft::Vertex> scratch_;
};

// Checks everything before touching a pixel, so a false return means nothing was drawn. Then it
// unpacks the vertices, has deferred texels written, and only after that starts the rasterizer,
// which reads those texels.
bool SoftDevice::DrawPrimitive(PrimitiveType type, int start, int count)
{
    if (!inScene_ || !stream_ || count <= 0 || start < 0) {
        return false;
    }
    auto* vb = static_cast<SoftVertexBuffer*>(stream_.Get());
    if (vb->Locked()) {
        return false;
    }
    const VertexLayout& layout = layout_;
    // The stride must hold a whole vertex, so that unpacking the last one stays within the bytes
    // checked below.
    if (!layout.ok || stride_ < layout.size) {
        return false;
    }
    const long long needed = VerticesFor(type, count);
    if (needed == 0) {
        return false;
    }
    // Computed in 64 bits, so large arguments cannot wrap round and pass. A strip of 2 triangles
    // from vertex 4 with a stride of 32 needs (4 + 4) * 32 = 256 bytes in the buffer.
    if ((start + needed) * stride_ > vb->Length()) {
        return false;
    }

    std::vector<soft::Vertex>& verts = scratch_;
    if (verts.size() < static_cast<size_t>(needed)) {
        verts.resize(static_cast<size_t>(needed));
    }
    UnpackVertices(vb->Data() + static_cast<std::ptrdiff_t>(start) * stride_, stride_, layout, verts.data(),
        verts.data() + needed);

    // The textures' views and the clip rectangle are kept in state_ as they are set.
    for (int s = 0; s < kStageCount; ++s) {
        Texture* texture = textures_[s].Get();
        if (texture && texture->HasDeferred()) {
            // Texels written on first use: this draw may be the first to sample them.
            const uint32_t* t = state_.tss[s];
            // The lowest bit of the index picks one of the two coordinate sets a vertex has. Any
            // addressing other than clamping is treated as repeating, which asks for more texels
            // than needed at worst.
            texture->WriteDeferred(SampledTexels(verts,
                int(t[static_cast<int>(StageState::TexCoordIndex)] & 1), texture->Width(), texture->Height(),
                t[static_cast<int>(StageState::AddressU)] != ADDRESS_CLAMP,
                t[static_cast<int>(StageState::AddressV)] != ADDRESS_CLAMP));
        }
    }
    soft::Target target{
        backBuffer_->Pixels(), backBuffer_->Width(), backBuffer_->Height(), backBuffer_->Pitch()};
    // The switch is read once for each draw, so changing it from another thread cannot split a
    // draw between two paths.
    raster_.Begin(target, state_, g_fastPaths.load(std::memory_order_relaxed));

    switch (type) {
    case PrimitiveType::TriangleStrip:
        raster_.Strip(verts.data(), static_cast<int>(needed));
        break;
    case PrimitiveType::TriangleList:
        for (int i = 0; i < count; ++i) {
            raster_.Triangle(verts[static_cast<size_t>(3 * i)], verts[static_cast<size_t>(3 * i) + 1],
                verts[static_cast<size_t>(3 * i) + 2]);
        }
        break;
    case PrimitiveType::LineStrip: {
        bool lastPixel = state_.rs[static_cast<int>(RenderState::LastPixel)] != 0;
        // Segment i joins vertices i and i + 1, which is why a strip of count lines reads count +
        // 1 vertices.
        for (int i = 0; i < count; ++i) {
            raster_.Line(verts[static_cast<size_t>(i)], verts[static_cast<size_t>(i) + 1], lastPixel);
        }
        break;
    }
    }
    return true;
}

namespace {

class SoftSystem final : public System {
public:
    bool GetAdapterDisplayMode(int adapter, DisplayMode& out) override
    {
        if (adapter != 0 || g_faults.displayModeFails) {
            return false;
        }
        // Stands when SDL's video is not running or cannot tell the desktop mode. Otherwise SDL
        // replaces the size and the refresh rate, but the format remains this one.
        out = DisplayMode{1024, 768, 60, Format::X8R8G8B8};
        SDL_DisplayMode mode;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0
            && mode.h > 0) {
            out.width = mode.w;
            out.height = mode.h;
            out.refreshRate = mode.refresh_rate;
        }
        return true;
    }
    bool GetDeviceCaps(int adapter, DeviceType, DeviceCaps& out) override
    {
        if (adapter != 0) {
            return false;
        }
        // The fault record can only take capabilities away: bits set there are masked out of what
        // the device supports.
        out.textureCaps = PTEXTURECAPS_ALPHA & ~g_faults.removedTextureCaps;
        out.textureOpCaps = (TEXOPCAPS_DISABLE | TEXOPCAPS_SELECTARG1 | TEXOPCAPS_SELECTARG2
                                | TEXOPCAPS_MODULATE | TEXOPCAPS_ADD)
            & ~g_faults.removedTextureOpCaps;
        out.maxTextureWidth = kMaxSurfaceSize;
        out.maxTextureHeight = kMaxSurfaceSize;
        // The same constant bounds the stage numbers in SetTexture and SetTextureStageState.
        out.maxSimultaneousTextures = kStageCount;
        return true;
    }
    bool CheckDeviceFormat(int adapter, DeviceType, Format, uint32_t, Format check) override
    {
        return adapter == 0 && IsTextureFormat(check) && !Unsupported(check);
    }
    // The window argument is unused; the presenter takes its window from the parameters. A pending
    // failure is used up before the parameters are looked at, so even a call with bad ones counts
    // it down.
    Ref<Device> CreateDevice(
        int adapter, DeviceType, SDL_Window*, uint32_t, const PresentParams& params) override
    {
        if (g_faults.createDeviceFailures > 0) {
            --g_faults.createDeviceFailures;
            return nullptr;
        }
        if (adapter != 0 || params.backBufferWidth <= 0 || params.backBufferHeight <= 0
            || params.backBufferWidth > kMaxSurfaceSize || params.backBufferHeight > kMaxSurfaceSize
            || !IsBackBufferFormat(params.backBufferFormat)) {
            return nullptr;
        }
        return Ref<Device>::Adopt(new SoftDevice(params));
    }
};

} // namespace

// Gives out the live record, so a change shows at the next call that consults it.
SoftFaults& SoftwareFaults()
{
    return g_faults;
}

void ResetSoftwareFaults()
{
    g_faults = SoftFaults{};
}

void LoseSoftwareDevices()
{
    DeviceList& list = Devices();
    // Held for the whole loop: a device being destroyed on another thread waits in its destructor,
    // so the pointers stay valid. Lose must therefore not take this mutex itself.
    std::lock_guard<std::mutex> lock(list.mutex);
    for (SoftDevice* d : list.devices) {
        d->Lose();
    }
}

// Goes past the factory and the fault record, so a factory may call it without coming back to
// itself.
Ref<System> CreateSoftwareSystem()
{
    return Ref<System>::Adopt(new SoftSystem());
}

void SetSoftwareFastPaths(bool enabled)
{
    g_fastPaths.store(enabled);
}

int SoftwareDeviceCount()
{
    DeviceList& list = Devices();
    std::lock_guard<std::mutex> lock(list.mutex);
    return static_cast<int>(list.devices.size());
}

bool LoadDriver()
{
    // There is nothing to load, which also leaves UnloadDriver with nothing to undo.
    return !g_faults.driverMissing;
}

void UnloadDriver() { }

// The missing-system fault wins over a factory, and a factory wins over the software system.
Ref<System> CreateSystem()
{
    if (g_faults.systemMissing) {
        return nullptr;
    }
    if (g_factory) {
        return g_factory();
    }
    return CreateSoftwareSystem();
}

// Passing an empty factory brings the software system back.
void SetSystemFactory(SystemFactory factory)
{
    g_factory = std::move(factory);
}

// Gives 0 for a format it does not know. SoftTexture sizes its memory with this, so each format
// that IsTextureFormat accepts needs an entry here.
int BytesPerPixel(Format f)
{
    switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::R8G8B8:
        return 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::X4R4G4B4:
    case Format::D16:
        return 2;
    default:
        return 0;
    }
}

} // namespace gfx
