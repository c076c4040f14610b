// Offers the shader validator as the export "Direct3DShaderValidatorCreate9"
// of d3d9.dll, registered when the runtime library is loaded.
#include "d3d/soft/validation/soft_shader_validator.h"
#include "platform/modules.h"

namespace {

const bool registered = [] {
  RegisterModuleExport("d3d9.dll", "Direct3DShaderValidatorCreate9",
                       reinterpret_cast<FARPROC>(&Direct3DShaderValidatorCreate9));
  return true;
}();

}  // namespace
