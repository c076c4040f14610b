// Test-only controls and probes of the software Direct3D runtime.
#pragma once

#include "d3d/d3d9.h"

// Replaces LUMAGRID_D3D_PROFILE for this process (same comma-separated
// syntax); null goes back to the environment's value.
void SetDeviceProfileForTesting(const char* profile);

// Overrides LUMAGRID_D3D_DEBUG for this process.
void SetRuntimeDebugOutputForTesting(bool enabled);

// Objects of the runtime alive in this process: runtime objects, devices,
// resources, state blocks and shaders.
ULONG LiveRuntimeObjectCount();

// Objects alive on one device (resources, state blocks, shaders and the
// device's own back buffer and depth buffer), the device itself not counted.
ULONG DeviceLiveObjectCount(IDirect3DDevice9* device);
