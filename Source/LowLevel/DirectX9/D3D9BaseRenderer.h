// cD3D9BaseRenderer: the fixed-function device back end's device,
// presentation, loss and reset, resources and the global state appliers.
// cD3D9Renderer (D3D9Renderer.h) adds the texture stages.
//
// The applied state records what was last sent to the device; before every
// draw only the states whose cached value differs are sent.
#pragma once

#include "Source/LowLevel/RendererCommon.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvex::D3D9 {
// These types are only named here, so including this header does not pull in the Direct3D
// declarations; a source file that calls through the pointers includes the device header itself.
class Direct3D;
class Device;
class Query;
class Surface;
struct PresentParameters;
struct Caps;
struct Viewport;
struct Material;
} // namespace Orvex::D3D9

namespace Orvex {

class cD3D9Texture;
class cD3D9RenderTarget;
class cD3D9RenderWindow;

// The fields are 16 bits wide, so a size above 65535 would lose its upper bits when stored; a
// default entry is all zeros.
struct SD3D9AdapterMode {
    uint16_t width = 0, height = 0, refreshRate = 0;
};

// Abstract, because SetDefaultStageState and ApplyRenderState both reach into the texture stages
// and are left to the derived class. The members starting with m_a are the record of sent state. A
// new Do... method has to update that record together with the device, or a later comparison skips
// a change that is needed.
class cD3D9BaseRenderer : public cRendererCommon {
public:
    cD3D9BaseRenderer();
    // Defined out of line because the unique_ptr members point to types that are incomplete here,
    // and destroying them needs the full definitions.
    ~cD3D9BaseRenderer() override;

    // IRenderer
    bool GetDisplayModes(std::vector<SDisplayMode>& modes) override;
    bool EnableHalfPixelOffset(bool enable) override;
    bool SetFullScreenMode(bool fullScreen, int32_t width, int32_t height) override;
    bool SetFullScreen(bool fullScreen) override;
    bool EnableVSync(bool enable) override;
    bool IsFullScreen() override;
    void Clear(bool target, bool depth) override;
    bool BeginScene() override;
    bool EndScene() override;
    void RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                       int32_t primitiveCount) override;
    void RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount) override;
    void Render(int32_t primitive, int32_t startVertex, int32_t primitiveCount) override;
    void Render(int32_t primitive) override;
    void CreateVertexBuffer(std::shared_ptr<IVertexBuffer>& out, const std::shared_ptr<IVertexDef>& definition,
                            int32_t count) override;
    void CreateIndexBuffer(std::shared_ptr<IIndexBuffer>& out, int32_t count, bool indices32) override;
    void CreateRenderWindow(std::shared_ptr<IRenderTarget>& out, const SNativeWindow& window) override;
    void CreateRenderTexture(std::shared_ptr<IRenderTarget>& out, uint16_t width, uint16_t height,
                             const char* name) override;
    void LoadTexture(std::shared_ptr<ITexture>& out, const std::string& fileName) override;
    // Overriding this one signature hides the base class's other CreateTexture overloads; the
    // using declaration after it brings them back.
    void CreateTexture(std::shared_ptr<ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                       int32_t format) override;
    using cRendererCommon::CreateTexture;
    // The mutex is recursive, so a thread that already holds it may lock again; it is freed for
    // others only after as many Unlock calls, made by that same thread.
    void Lock() override { m_rendererLock.lock(); }
    void Unlock() override { m_rendererLock.unlock(); }
    bool SetResolution(int32_t width, int32_t height) override;

    // Added slots
    virtual bool HasDepthBuffer() { return m_hasDepthBuffer; }
    virtual bool BindVertexDef(const std::shared_ptr<IVertexDef>& definition);
    virtual void OnRenderTargetReleased(IRenderTarget* target);
    virtual void OnTextureReleased(cD3D9Texture* texture);
    virtual void UpdateDefaultWindow();
    virtual void FreeD3DData(bool keepManaged);
    // Brings the device and the record to a common starting point: some values are sent, others
    // are only recorded as what the device is taken to hold.
    virtual void SetDefaultStageState() = 0;
    // Sends state again without comparing first, for when the record can no longer be trusted to
    // match the device. The derived version sends the stages and lighting, then calls this one.
    virtual void ForceRenderState();
    // Compares wanted with applied values and calls the matching Do... method for those that
    // differ.
    virtual void ApplyRenderState() = 0;
    virtual void DoSetRenderTarget(const std::shared_ptr<IRenderTarget>& target);
    // The texture may be null: ApplyRenderState passes the result of locking a weak pointer, which
    // is empty once the texture is gone or when none was set.
    virtual void DoSetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture);
    // As with textures, a null buffer can arrive here. ApplyRenderState ignores the result, so a
    // caller that needs to know whether the buffer was bound has to look at it itself.
    virtual bool DoSetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer);
    virtual bool DoSetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer);
    virtual void DoEnableAlphaBlend(bool enable);
    virtual void DoEnableAlphaTest(bool enable);
    virtual void DoEnableZBuffer(bool enable);
    virtual void DoEnableZWrite(bool enable);
    virtual void DoSetDrawMode(int32_t mode);
    virtual void DoSetCullMode(int32_t mode);
    virtual void DoSetAlphaCmpFunc(int32_t func);
    virtual void DoSetAlphaRefVal(float value);
    virtual void DoSetTextureWrapU(uint8_t stage, int32_t mode);
    virtual void DoSetTextureWrapV(uint8_t stage, int32_t mode);
    virtual void DoSetMinFilter(uint8_t stage, int32_t filter);
    virtual void DoSetMagFilter(uint8_t stage, int32_t filter);
    virtual void DoSetViewTransform(const Matrix4& matrix);
    virtual void DoSetProjTransform(const Matrix4& matrix);
    virtual void DoSetWorldTransform(const Matrix4& matrix);
    virtual bool DoSetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void DoSetSrcBlend(int32_t factor);
    virtual void DoSetDstBlend(int32_t factor);
    virtual void DoSetBlendOp(int32_t op);
    virtual void DoSetClearColor(const color& value);
    virtual void DoSetBlendColor(const color& value);
    virtual void DoSetAmbientColor(const color& value);

    // Services of the resources
    D3D9::Device* GetDevice() const { return m_device; }
    bool IsDeviceReady() const { return m_deviceReady; }
    D3D9::Surface* GetMemorySurface(uint32_t format, uint32_t width, uint32_t height);
    std::shared_ptr<ITexture> CreateManagedTexture(uint16_t width, uint16_t height, const std::string& name);
    void RepointTextureName(const std::shared_ptr<ITexture>& texture, const std::string& name);
    void* GetWindowHandle() const { return m_window; }
    uint32_t GetBackBufferWidth() const;
    uint32_t GetBackBufferHeight() const;
    // Dereferences m_caps without a test, so it may be called only while that object exists.
    const D3D9::Caps& GetDeviceCapabilities() const { return *m_caps; }
    // Direct3D results are signed and negative on failure, so a non-zero success code such as 1
    // also counts as success.
    static bool CheckDXCall(int32_t result) { return result >= 0; }
    void CountFrameResources();
    int32_t GetAdapterState() const { return m_adapterState; }
    const std::vector<SD3D9AdapterMode>& GetAdapterModes() const { return m_adapterModes; }

protected:
    // The derived Init calls this first and goes on only if it returns true.
    bool Init(const SNativeWindow& window, int32_t width, int32_t height) override;
    bool ShutdownDevice();
    bool CreateD3D();
    uint32_t SelectDeviceInitMode(uint32_t& adapter, uint32_t& type);
    bool CreateDevice(uint32_t flags, uint32_t adapter, uint32_t type);
    void CheckDisplayModes();
    static void EnumerateAdapterModes(D3D9::Direct3D* d3d, uint32_t adapter, std::vector<SD3D9AdapterMode>& list);
    bool ChangePresentPars();
    // Steps shared by the draw calls: an open scene, the state sent, the
    // bound buffers alive, the frame statistics counted.
    bool PrepareDraw(bool indexed, std::shared_ptr<IVertexBuffer>& vertices, std::shared_ptr<IIndexBuffer>& indices);
    int32_t ValidateAdapter();
    void ReloadResources();
    void ChooseFullScreenSize(int32_t& width, int32_t& height) const;
    void SendRenderState(uint32_t state, uint32_t value);
    void SendTransform(uint32_t type, Matrix4& applied, const Matrix4& matrix);
    void SendSamplerState(uint32_t stage, uint32_t type, uint32_t value);
    // The packed form goes to the device, for example as a stage constant, while the unpacked
    // colour is kept for ColorDiffers.
    static uint32_t Pack(const color& c);
    static bool ColorDiffers(const color& a, const color& b);

    // Raw pointers to reference-counted objects: nothing is released when they go out of scope, so
    // a release has to be explicit, as ReleaseDeviceObject does.
    D3D9::Direct3D* m_d3d = nullptr;
    D3D9::Device* m_device = nullptr;
    bool m_reloadPending = false;
    bool m_deviceReady = false;
    bool m_hasDepthBuffer = false;
    int32_t m_adapterState = 0;
    void* m_window = nullptr;
    uint32_t m_adapterIndex = 0;
    std::string m_adapterDeviceName;
    void* m_adapterMonitor = nullptr;
    std::unique_ptr<D3D9::PresentParameters> m_pp;
    std::unique_ptr<D3D9::Material> m_material;
    std::unique_ptr<D3D9::Caps> m_caps;
    D3D9::Query* m_resourceQuery = nullptr;
    uint8_t m_resourceQueryResult[352] = {};
    // A shared pointer, so a target held here stays alive even after its other owners let go,
    // unlike the buffers below, which are only watched.
    std::shared_ptr<cD3D9RenderTarget> m_boundTarget;
    std::vector<SD3D9AdapterMode> m_adapterModes;
    D3D9::Surface* m_memorySurface = nullptr;
    std::recursive_mutex m_rendererLock;

    // Applied state
    int32_t m_aMinFilter[kMaxStages] = {};
    int32_t m_aMagFilter[kMaxStages] = {};
    // Owns nothing and serves as an identity for comparison. It must not be left at a destroyed
    // texture: a new one at the same address would compare equal and never be sent.
    cD3D9Texture* m_aTexture[kMaxStages] = {};
    int32_t m_aWrapU[kMaxStages] = {};
    int32_t m_aWrapV[kMaxStages] = {};
    // Also gates the stage operations: while a stage is off here, DoSetColorOp and DoSetAlphaOp
    // record the value but do not send it.
    bool m_aStageEnabled[kMaxStages] = {};
    int32_t m_aSrcBlend = 0, m_aDstBlend = 0, m_aBlendOp = 0, m_aDrawMode = 0, m_aCullMode = 0;
    bool m_aAlphaBlend = false, m_aAlphaTest = false, m_aDepthTest = false, m_aDepthWrite = false;
    // Raised by the stage appliers whenever they change the record, so that the next
    // ApplyRenderState compares everything even if no wanted value was marked dirty. That pass
    // lowers it at its end.
    bool m_appliedFlag = false;
    bool m_halfPixelOffset = false;
    color m_aBlendColor, m_aClearColor, m_aAmbientColor;
    uint32_t m_aBlendPacked = 0, m_aClearPacked = 0, m_aAmbientPacked = 0;
    float m_aAlphaRef = 0.0f;
    int32_t m_aAlphaCmp = 0;
    // Weak pointers, so the record does not keep a buffer alive. An expired one locks to null,
    // which equals an absent wanted buffer and then causes no send.
    std::weak_ptr<IVertexDef> m_aVertexDef;
    std::weak_ptr<IVertexBuffer> m_aVertexBuffer;
    std::weak_ptr<IIndexBuffer> m_aIndexBuffer;
    // ApplyRenderState dereferences this without a test, so it has to exist before the first draw.
    std::unique_ptr<D3D9::Viewport> m_aViewport;
    Matrix4 m_aProjection, m_aWorld, m_aView;
};

// Releases a device object's reference and clears the pointer.
template <typename T>
void ReleaseDeviceObject(T*& object) {
    // The null test and the clearing below make a second call on the same pointer do nothing.
    if (object) {
        object->Release();
        // The parameter is a reference to the pointer, so the caller's own variable is cleared,
        // not a copy.
        object = nullptr;
    }
}

// Copies rows of rowBytes between two pitches.
void CopyRows(void* destination, size_t destinationPitch, const void* source, size_t sourcePitch, size_t rowBytes,
              size_t rows);

// The current renderer when it is a Direct3D 9 one, else null.
cD3D9BaseRenderer* CurrentD3D9Renderer();

} // namespace Orvex
