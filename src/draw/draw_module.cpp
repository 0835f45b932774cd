#include "draw/draw_module.h"

#include "draw/camera_manager.h"
#include "draw/draw_lifecycle.h"
#include "draw/matrix_functions.h"
#include "draw/model_3d.h"
#include "draw/prim_builder.h"

namespace {

void Init() { CCameraManager::SetupZSLFunctions(); }

// The cameras, the matrix stack, the primitive builder and the models.
void Reset() {
  g_CM.Clean();
  ResetMatrixStack();
  ResetPrimBuilder();
  GR_3DM_Reset();
}

constexpr BuiltinFamily kFamilies[] = {{"Graphic..", InitGraphicFunctions}, {"3D..", Init3DFunctions}};

}  // namespace

ModuleRecord const g_DrawModule = {"draw", Init, Reset, nullptr, kFamilies, {}, {}};
