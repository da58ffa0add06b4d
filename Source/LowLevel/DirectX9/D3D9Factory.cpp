// The factory of the fixed-function device back end: defines what the
// renderer factory declares weakly. Built on its own, outside the unity
// batches, so the factory's own file never sees the definition.
#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "shim/d3d9/D3D9Device.h"

namespace Orvex {

std::shared_ptr<IRenderer> CreateD3D9Renderer() {
    if (!D3D9::LibraryAvailable())
        return nullptr;
    return std::make_shared<cD3D9Renderer>();
}

} // namespace Orvex
