/*
 * Wraps a drawing system, its devices and their vertex buffers in forwarding objects that write
 * into a shared CallLog. RecordingDevice appends an entry before it forwards a call, so a call
 * that then fails is in the log too; queries are forwarded without an entry. RecordingVertexBuffer
 * keeps a byte copy of the ranges that were locked. A draw decodes its vertices from that copy
 * with the stream, stride and vertex format remembered from SetStreamSource and SetVertexShader,
 * so both must come before the draw for its vertices to be recorded.
 */
#include "platform/gfx/RecordingDevice.h"

#include <algorithm>
#include <cstring>

namespace gfx {

int CallLog::Count(RecordedCall::Kind kind) const
{
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const RecordedCall& c) { return c.kind == kind; }));
}

// The pointers lead into calls itself, so they dangle once the log is cleared or grows; use them
// before the device records again.
std::vector<const RecordedCall*> CallLog::OfKind(RecordedCall::Kind kind) const
{
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : calls) {
        if (c.kind == kind) {
            out.push_back(&c);
        }
    }
    return out;
}

namespace {

// Keeps a copy of what was written so the draws can be recorded after the buffer is unlocked.
class RecordingVertexBuffer final : public VertexBuffer {
public:
    // inner must not be null, since its length sizes the copy. Bytes that were not yet locked and
    // unlocked read as zero.
    explicit RecordingVertexBuffer(Ref<VertexBuffer> inner)
        : inner_(std::move(inner))
        , shadow_(static_cast<size_t>(inner_->Length()), 0)
    {
    }
    int Length() const override { return inner_->Length(); }
    uint32_t VertexFormat() const override { return inner_->VertexFormat(); }
    Pool GetPool() const override { return inner_->GetPool(); }
    void* Lock(int offset, int size, uint32_t flags) override
    {
        void* p = inner_->Lock(offset, size, flags);
        if (p) {
            lockPtr_ = p;
            lockOffset_ = offset;
            // A size of 0 is taken as the rest of the buffer: with a length of 400 and an offset
            // of 100, 300 bytes are copied at the unlock.
            lockSize_ = size == 0 ? Length() - offset : size;
        }
        return p;
    }
    void Unlock() override
    {
        // The copy comes before the inner unlock, after which the pointer may no longer be
        // readable. After a failed lock the pointer is null and the copy stays as it was.
        if (lockPtr_) {
            std::memcpy(shadow_.data() + lockOffset_, lockPtr_, static_cast<size_t>(lockSize_));
            lockPtr_ = nullptr;
        }
        inner_->Unlock();
    }
    VertexBuffer* Inner() const { return inner_.Get(); }
    const std::vector<uint8_t>& Shadow() const { return shadow_; }

private:
    // Must stay declared before shadow_, whose initializer asks it for the length.
    Ref<VertexBuffer> inner_;
    std::vector<uint8_t> shadow_;
    void* lockPtr_ = nullptr;
    int lockOffset_ = 0;
    int lockSize_ = 0;
};

class RecordingDevice final : public Device {
public:
    RecordingDevice(Ref<Device> inner, std::shared_ptr<CallLog> log)
        : inner_(std::move(inner))
        , log_(std::move(log))
    {
    }

    Status TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
    bool Reset(const PresentParams& params) override
    {
        Add(RecordedCall::Reset);
        return inner_->Reset(params);
    }
    bool Present() override
    {
        Add(RecordedCall::Present);
        return inner_->Present();
    }
    bool BeginScene() override
    {
        Add(RecordedCall::BeginScene);
        return inner_->BeginScene();
    }
    bool EndScene() override
    {
        Add(RecordedCall::EndScene);
        return inner_->EndScene();
    }
    bool Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override
    {
        // The colour alone is recorded; flags, depth and stencil are just forwarded.
        Add(RecordedCall::Clear).value = color;
        return inner_->Clear(flags, color, z, stencil);
    }
    bool SetViewport(const Viewport& vp) override
    {
        Add(RecordedCall::SetViewport).viewport = vp;
        return inner_->SetViewport(vp);
    }
    Viewport GetViewport() const override { return inner_->GetViewport(); }
    bool SetRenderState(RenderState s, uint32_t v) override
    {
        RecordedCall& c = Add(RecordedCall::SetRenderState);
        c.state = static_cast<int>(s);
        c.value = v;
        return inner_->SetRenderState(s, v);
    }
    uint32_t GetRenderState(RenderState s) const override { return inner_->GetRenderState(s); }
    bool SetTextureStageState(int stage, StageState s, uint32_t v) override
    {
        RecordedCall& c = Add(RecordedCall::SetTextureStageState);
        c.stage = stage;
        c.state = static_cast<int>(s);
        c.value = v;
        return inner_->SetTextureStageState(stage, s, v);
    }
    uint32_t GetTextureStageState(int stage, StageState s) const override
    {
        return inner_->GetTextureStageState(stage, s);
    }
    bool SetTexture(int stage, Texture* t) override
    {
        RecordedCall& c = Add(RecordedCall::SetTexture);
        c.stage = stage;
        c.texture = t;
        return inner_->SetTexture(stage, t);
    }
    Texture* GetTexture(int stage) const override { return inner_->GetTexture(stage); }
    bool SetVertexShader(uint32_t fvf) override
    {
        Add(RecordedCall::SetVertexShader).value = fvf;
        // Kept here because CaptureVertices needs the format to find the fields inside a vertex.
        fvf_ = fvf;
        return inner_->SetVertexShader(fvf);
    }
    bool SetStreamSource(int stream, VertexBuffer* buffer, int stride) override
    {
        Add(RecordedCall::SetStreamSource).value = static_cast<uint32_t>(stride);
        // Callers hold the wrapper, but the inner device must be given the buffer it made itself,
        // so the wrapper is taken off before forwarding. For a buffer of another type the cast
        // gives null and the buffer is passed on as it is.
        auto* rec = dynamic_cast<RecordingVertexBuffer*>(buffer);
        stream_ = Ref<RecordingVertexBuffer>::Share(rec);
        stride_ = stride;
        return inner_->SetStreamSource(stream, rec ? rec->Inner() : buffer, stride);
    }
    Ref<VertexBuffer> CreateVertexBuffer(int length, uint32_t usage, uint32_t fvf, Pool pool) override
    {
        Add(RecordedCall::CreateVertexBuffer).value = fvf;
        Ref<VertexBuffer> inner = inner_->CreateVertexBuffer(length, usage, fvf, pool);
        // The wrapper's constructor reads the inner length, so a failed creation has to return
        // here.
        if (!inner) {
            return nullptr;
        }
        return Ref<VertexBuffer>::Adopt(new RecordingVertexBuffer(std::move(inner)));
    }
    Ref<Texture> CreateTexture(int w, int h, int levels, uint32_t usage, Format f, Pool pool) override
    {
        Add(RecordedCall::CreateTexture).value = static_cast<uint32_t>(f);
        // Textures go out unwrapped, so SetTexture can forward them directly, and writing their
        // texels leaves no entry in the log.
        return inner_->CreateTexture(w, h, levels, usage, f, pool);
    }
    bool DrawPrimitive(PrimitiveType type, int start, int count) override
    {
        RecordedCall& c = Add(RecordedCall::DrawPrimitive);
        c.primitive = type;
        c.startVertex = start;
        c.primitiveCount = count;
        // The vertices are copied at the time of the draw, so rewriting the buffer for a later
        // draw does not change this entry.
        CaptureVertices(c);
        return inner_->DrawPrimitive(type, start, count);
    }
    Ref<Surface> GetRenderTarget() override { return inner_->GetRenderTarget(); }
    Ref<Surface> GetBackBuffer() override { return inner_->GetBackBuffer(); }
    const PresentParams& GetPresentParams() const override { return inner_->GetPresentParams(); }

private:
    // The reference points into the log's vector: fill the entry before the next Add, which may
    // move the elements.
    RecordedCall& Add(RecordedCall::Kind kind)
    {
        log_->calls.emplace_back();
        log_->calls.back().kind = kind;
        return log_->calls.back();
    }

    // Decodes the drawn vertices by the field order of the format: position, diffuse, specular,
    // texture coordinates. For 0x2C4 (position with rhw, both colours, two sets) diffuse is at
    // byte 16, specular at 20 and the sets at 24 and 32, which makes 40 bytes a vertex.
    void CaptureVertices(RecordedCall& c)
    {
        // Without the rhw bit the position would not be the four floats assumed below, so the
        // entry keeps an empty vertex list.
        if (!stream_ || !(fvf_ & FVF_XYZRHW)) {
            return;
        }
        int n = 0;
        // Two triangles read 4 vertices as a strip and 6 as a list; three lines of a strip read 4.
        switch (c.primitive) {
        case PrimitiveType::TriangleStrip:
            n = c.primitiveCount + 2;
            break;
        case PrimitiveType::TriangleList:
            n = c.primitiveCount * 3;
            break;
        case PrimitiveType::LineStrip:
            n = c.primitiveCount + 1;
            break;
        }
        const std::vector<uint8_t>& data = stream_->Shadow();
        int diffuse = -1, specular = -1, tex[2] = {-1, -1};
        int off = 16;
        if (fvf_ & FVF_DIFFUSE) {
            diffuse = off;
            off += 4;
        }
        if (fvf_ & FVF_SPECULAR) {
            specular = off;
            off += 4;
        }
        // The count of sets sits in bits 8 to 11, so 0x200 gives 2. More than two are ignored
        // because RecordedVertex has room for two.
        int sets = static_cast<int>((fvf_ & FVF_TEXCOUNT_MASK) >> 8);
        for (int i = 0; i < sets && i < 2; ++i) {
            tex[i] = off + 8 * i;
        }
        for (int i = 0; i < n; ++i) {
            size_t at = static_cast<size_t>(c.startVertex + i) * static_cast<size_t>(stride_);
            // Stops at the first vertex that does not fit wholly in the copy and keeps those
            // before it. With 112 bytes and a stride of 28, vertex 3 ends exactly at 112 and is
            // taken; vertex 4 is not.
            if (stride_ <= 0 || at + static_cast<size_t>(stride_) > data.size()) {
                break;
            }
            const uint8_t* p = data.data() + at;
            RecordedVertex v;
            // The 16 bytes fill x, y, z and rhw. Fields the format lacks keep their zero defaults.
            std::memcpy(&v.x, p, 16);
            if (diffuse >= 0) {
                std::memcpy(&v.diffuse, p + diffuse, 4);
            }
            if (specular >= 0) {
                std::memcpy(&v.specular, p + specular, 4);
            }
            for (int t = 0; t < 2; ++t) {
                if (tex[t] >= 0) {
                    std::memcpy(v.uv[t], p + tex[t], 8);
                }
            }
            c.vertices.push_back(v);
        }
    }

    Ref<Device> inner_;
    std::shared_ptr<CallLog> log_;
    Ref<RecordingVertexBuffer> stream_;
    int stride_ = 0;
    uint32_t fvf_ = 0;
};

class RecordingSystem final : public System {
public:
    RecordingSystem(Ref<System> inner, std::shared_ptr<CallLog> log)
        : inner_(std::move(inner))
        , log_(std::move(log))
    {
    }
    bool GetAdapterDisplayMode(int adapter, DisplayMode& out) override
    {
        return inner_->GetAdapterDisplayMode(adapter, out);
    }
    bool GetDeviceCaps(int adapter, DeviceType type, DeviceCaps& out) override
    {
        return inner_->GetDeviceCaps(adapter, type, out);
    }
    bool CheckDeviceFormat(
        int adapter, DeviceType type, Format adapterFormat, uint32_t usage, Format check) override
    {
        return inner_->CheckDeviceFormat(adapter, type, adapterFormat, usage, check);
    }
    Ref<Device> CreateDevice(
        int adapter, DeviceType type, SDL_Window* focus, uint32_t flags, const PresentParams& params) override
    {
        Ref<Device> d = inner_->CreateDevice(adapter, type, focus, flags, params);
        if (!d) {
            return nullptr;
        }
        // The devices made by this system share one log, so their entries stand in the order of
        // the calls.
        return MakeRecordingDevice(std::move(d), log_);
    }

private:
    Ref<System> inner_;
    std::shared_ptr<CallLog> log_;
};

} // namespace

Ref<Device> MakeRecordingDevice(Ref<Device> inner, std::shared_ptr<CallLog> log)
{
    return Ref<Device>::Adopt(new RecordingDevice(std::move(inner), std::move(log)));
}

Ref<System> MakeRecordingSystem(Ref<System> inner, std::shared_ptr<CallLog> log)
{
    return Ref<System>::Adopt(new RecordingSystem(std::move(inner), std::move(log)));
}

} // namespace gfx
