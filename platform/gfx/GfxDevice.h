#pragma once

// The drawing device: the small subset of a Direct3D-8-style interface that the renderer uses.
// Objects are reference counted (AddRef/Release) like the API they stand in for; Ref<T> owns one
// reference. A device holds references to the textures and the vertex buffer bound to it, so an
// object the game releases while bound stays valid until it is unbound.

#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <utility>

namespace gfx {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    // Returns the references left; the object is deleted at 0.
    int Release()
    {
        int left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    int RefCount() const { return refs_.load(std::memory_order_relaxed); }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<int> refs_{1};
};

// Owns one reference to a RefCounted object.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    // Takes over a reference the caller already owns (a freshly created object).
    static Ref Adopt(T* object)
    {
        Ref r;
        r.p_ = object;
        return r;
    }
    // Adds a reference of its own.
    static Ref Share(T* object)
    {
        if (object) {
            object->AddRef();
        }
        return Adopt(object);
    }
    Ref(const Ref& other)
        : p_(other.p_)
    {
        if (p_) {
            p_->AddRef();
        }
    }
    Ref(Ref&& other) noexcept
        : p_(std::exchange(other.p_, nullptr))
    {
    }
    template <class U>
    Ref(Ref<U>&& other) noexcept
        : p_(other.Detach())
    {
    }
    ~Ref() { Reset(); }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    void Reset()
    {
        if (p_) {
            std::exchange(p_, nullptr)->Release();
        }
    }
    T* Detach() { return std::exchange(p_, nullptr); }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// A rectangle of pixels: the back buffer or a render-target view.
class Surface : public RefCounted {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Format GetFormat() const = 0;
    virtual bool LockRect(LockedRect& out, uint32_t flags) = 0;
    virtual void UnlockRect() = 0;
};

class Texture;

// Texels that a texture's owner writes only when something first reads them: an atlas page whose
// images are decoded on first use. Before a draw samples the texture, the device asks for the texels
// that the draw's coordinates can reach; before a lock hands out the pixels, for the whole texture.
// Write runs on the thread that draws or locks (whatever keeps those apart from the owner's other
// users covers it too); it locks the texture itself with LOCK_DEFERRED_OWNER.
class DeferredTexels {
public:
    virtual void Write(Texture& texture, const TexelRect& needed) = 0;

protected:
    ~DeferredTexels() = default;
};

// A texture of one level. Lock returns the current contents (deferred texels written first); a new
// texture is zeroed.
class Texture : public RefCounted {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Format GetFormat() const = 0;
    virtual Pool GetPool() const = 0;
    virtual bool LockRect(LockedRect& out, uint32_t flags) = 0;
    virtual void UnlockRect() = 0;

    // The owner of texels not written yet, or null when every texel is there; the owner clears it
    // once it has written them all, and before it goes away.
    void SetDeferred(DeferredTexels* owner) { deferred_.store(owner, std::memory_order_release); }
    bool HasDeferred() const { return deferred_.load(std::memory_order_acquire) != nullptr; }
    // Has the owner write the deferred texels within needed (clipped to the texture).
    void WriteDeferred(TexelRect needed)
    {
        DeferredTexels* owner = deferred_.load(std::memory_order_acquire);
        if (!owner) {
            return;
        }
        needed.left = needed.left < 0 ? 0 : needed.left;
        needed.top = needed.top < 0 ? 0 : needed.top;
        needed.right = needed.right > Width() ? Width() : needed.right;
        needed.bottom = needed.bottom > Height() ? Height() : needed.bottom;
        if (!needed.Empty()) {
            owner->Write(*this, needed);
        }
    }

private:
    std::atomic<DeferredTexels*> deferred_{nullptr};
};

class VertexBuffer : public RefCounted {
public:
    virtual int Length() const = 0; // bytes
    virtual uint32_t VertexFormat() const = 0;
    virtual Pool GetPool() const = 0;
    // Locks size bytes from offset (size 0: to the end). Null when the range is outside the buffer
    // or a lock is already pending.
    virtual void* Lock(int offset, int size, uint32_t flags) = 0;
    virtual void Unlock() = 0;
};

class Device : public RefCounted {
public:
    virtual Status TestCooperativeLevel() = 0;
    // Fails while a default-pool resource is still alive or when the device cannot be restored.
    virtual bool Reset(const PresentParams& params) = 0;
    virtual bool Present() = 0;

    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual bool Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual bool SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() const = 0;

    virtual bool SetRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(RenderState state) const = 0;
    virtual bool SetTextureStageState(int stage, StageState state, uint32_t value) = 0;
    virtual uint32_t GetTextureStageState(int stage, StageState state) const = 0;
    virtual bool SetTexture(int stage, Texture* texture) = 0;
    virtual Texture* GetTexture(int stage) const = 0;
    virtual bool SetVertexShader(uint32_t vertexFormat) = 0;
    virtual bool SetStreamSource(int stream, VertexBuffer* buffer, int stride) = 0;

    virtual Ref<VertexBuffer> CreateVertexBuffer(int length, uint32_t usage, uint32_t vertexFormat, Pool pool)
        = 0;
    virtual Ref<Texture> CreateTexture(
        int width, int height, int levels, uint32_t usage, Format format, Pool pool)
        = 0;
    virtual bool DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount) = 0;

    virtual Ref<Surface> GetRenderTarget() = 0;
    virtual Ref<Surface> GetBackBuffer() = 0;
    virtual const PresentParams& GetPresentParams() const = 0;
};

// The object that enumerates the adapter and creates devices (one per process is enough).
class System : public RefCounted {
public:
    virtual bool GetAdapterDisplayMode(int adapter, DisplayMode& out) = 0;
    virtual bool GetDeviceCaps(int adapter, DeviceType type, DeviceCaps& out) = 0;
    virtual bool CheckDeviceFormat(
        int adapter, DeviceType type, Format adapterFormat, uint32_t usage, Format checkFormat)
        = 0;
    virtual Ref<Device> CreateDevice(int adapter, DeviceType type, SDL_Window* focusWindow,
        uint32_t behaviorFlags, const PresentParams& params)
        = 0;
};

} // namespace gfx
