#pragma once

// A decorator that records every call made to a device (state changes, textures, draws with their
// vertices) and forwards it, so tests can assert what was drawn without reading pixels.

#include "platform/gfx/GfxDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx {

struct RecordedVertex {
    float x = 0, y = 0, z = 0, rhw = 0;
    uint32_t diffuse = 0, specular = 0;
    float uv[2][2] = {};
};

struct RecordedCall {
    enum Kind {
        BeginScene,
        EndScene,
        Clear,
        Present,
        Reset,
        SetViewport,
        SetRenderState,
        SetTextureStageState,
        SetTexture,
        SetVertexShader,
        SetStreamSource,
        DrawPrimitive,
        CreateTexture,
        CreateVertexBuffer,
    };
    Kind kind = BeginScene;
    int stage = 0; // SetTextureStageState, SetTexture
    int state = 0; // RenderState or StageState as int
    uint32_t value = 0; // the state value, vertex format, clear colour, stride
    Texture* texture = nullptr; // SetTexture (not owned; compare only)
    Viewport viewport; // SetViewport
    PrimitiveType primitive = PrimitiveType::TriangleStrip;
    int startVertex = 0;
    int primitiveCount = 0;
    std::vector<RecordedVertex> vertices; // DrawPrimitive: the vertices it read
};

class CallLog {
public:
    std::vector<RecordedCall> calls;

    void Clear() { calls.clear(); }
    int Count(RecordedCall::Kind kind) const;
    std::vector<const RecordedCall*> OfKind(RecordedCall::Kind kind) const;
};

// Wraps a device; the log is shared with whoever asked for it.
Ref<Device> MakeRecordingDevice(Ref<Device> inner, std::shared_ptr<CallLog> log);
// Wraps a system so that every device it creates records into log.
Ref<System> MakeRecordingSystem(Ref<System> inner, std::shared_ptr<CallLog> log);

} // namespace gfx
