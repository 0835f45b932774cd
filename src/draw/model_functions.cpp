/*
 * Binds the d3d_model built-ins to the model table. Every built-in except create takes the model
 * handle as argument 0, resolves it through Model, and does nothing (or, for load, answers 0) when
 * no model comes back. The append built-ins turn their remaining arguments into one ModelEntry
 * each. Their masks pick which union slots are written as integers, so that an entry built here
 * matches what ModelEntry::IsInteger reports when the model is saved or replayed.
 */
#include "draw/model_functions.h"

#include <string>

#include "code/builtin_result.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/load_save.h"
#include "draw/model_3d.h"

namespace {
float F(RValue* args, int i) { return QJGetFloat(args, i); }
int I(RValue* args, int i) { return QJGetInt32(args, i); }

C3D_Model* Model(RValue* args) { return GR_3DM_Get(QJGetInt32(args, 0)); }

MX_BUILTIN(F_D3DModelCreate) { Result_SetReal(result, GR_3DM_Create()); }
// The entries are cleared only when the handle resolves, but the slot is handed to GR_3DM_Destroy
// either way, and its answer is dropped.
MX_BUILTIN(F_D3DModelDestroy) {
  if (C3D_Model* m = Model(args)) m->Clear();
  GR_3DM_Destroy(I(args, 0));
}
MX_BUILTIN(F_D3DModelClear) {
  if (C3D_Model* m = Model(args)) m->Clear();
}

// The file from the save area, else the bundle; 1 when it was found and loaded, 0 otherwise (a refused
// file answers 0 like a missing one).
MX_BUILTIN(F_D3DModelLoad) {
  C3D_Model* m = Model(args);
  const char* name = QJGetString(args, 1);
  std::string path;
  // The save area is checked first, so a saved file shadows a bundled one of the same name. When
  // neither exists, path stays empty.
  if (LoadSave::SaveFileExists(name))
    path = LoadSave::_GetSaveFileName(name);
  else if (LoadSave::BundleFileExists(name))
    path = LoadSave::_GetBundleFileName(name);
  if (path.empty()) {
    Result_SetReal(result, 0.0);
    dbg_csol->Output("d3d_model_load - unable to find file %s\n", name);
    return;
  }
  // A handle that names no model also answers 0, but only after the file was found, so it logs no
  // message.
  Result_SetReal(result, m != nullptr && m->LoadFromFile(path.c_str()) ? 1.0 : 0.0);
}

MX_BUILTIN(F_D3DModelSave) {
  C3D_Model* m = Model(args);
  // The path is resolved before the model is checked. An empty path or a missing model saves
  // nothing, and no result is set either way.
  const std::string path = LoadSave::_GetSaveFileName(QJGetString(args, 1));
  if (m == nullptr || path.empty()) return;
  EnsureDirectoryIsCreated(path.c_str());
  m->SaveToFile(path.c_str());
}

MX_BUILTIN(F_D3DModelLoadBuffer) {
  dbg_csol->Output("Calling d3d_model_load_buffer");
  // The buffer index is argument 1. LoadFromBuffer's success is not passed back to the caller.
  if (C3D_Model* m = Model(args)) m->LoadFromBuffer(GetIBuffer(I(args, 1)));
}
MX_BUILTIN(F_D3DModelSaveBuffer) {
  if (C3D_Model* m = Model(args)) m->SaveToBuffer(GetIBuffer(I(args, 1)));
}

MX_BUILTIN(F_D3DModelDraw) {
  // The texture is read as a pointer or an integer so that both a texture slot and a page entry
  // reach the builder; -1 there means no texture.
  const int64_t texture = QJGetPtrOrInt(args, 4);
  if (C3D_Model* m = Model(args)) m->Draw(F(args, 1), F(args, 2), F(args, 3), texture);
}

// Appends an entry of the type from the arguments after the model; `integers` marks the values read as
// integers (bit k for value k), `booleans` those read as a boolean.
template <int Type, int Count, unsigned Integers = 0, unsigned Booleans = 0>
void Append(RValue&, CInstance*, CInstance*, int, RValue* args) {
  C3D_Model* m = Model(args);
  if (m == nullptr) return;
  ModelEntry e;
  e.type = Type;
  // Value k comes from argument k+1, because argument 0 is the handle, and a boolean bit wins over
  // an integer bit. For the cylinder (10 values, integers 1<<9, booleans 1<<8), values 0..7 are
  // floats, value 8 is the closed flag stored as 0 or 1, and value 9 is the step count. Unused
  // values stay 0.
  for (int k = 0; k < Count; ++k) {
    if ((Booleans >> k & 1u) != 0)
      e.v[k].i = QJGetBool(args, k + 1) ? 1 : 0;
    else if ((Integers >> k & 1u) != 0)
      e.v[k].i = QJGetInt32(args, k + 1);
    else
      e.v[k].f = QJGetFloat(args, k + 1);
  }
  m->Add(e);
}

// The primitive kind is read as an integer and kept as a float.
MX_BUILTIN(F_D3DModelPrimitiveBegin) {
  C3D_Model* m = Model(args);
  if (m == nullptr) return;
  ModelEntry e;
  e.type = eModel_Begin;
  // Reading through the integer getter drops any fraction from the kind before it is stored as a
  // float.
  e.v[0].f = static_cast<float>(I(args, 1));
  m->Add(e);
}
}  // namespace

// Each row's argument count is the entry's value count plus one for the handle, so primitive_end
// takes only the handle. The color and colour spellings share one template instance.
const ConditionalRegistration g_D3DModelFunctionRows[D3D_MODEL_FUNCTION_COUNT] = {
    {{"d3d_model_create", F_D3DModelCreate, 0, true}, kOldGeneration},
    {{"d3d_model_destroy", F_D3DModelDestroy, 1, true}, kOldGeneration},
    {{"d3d_model_clear", F_D3DModelClear, 1, true}, kOldGeneration},
    {{"d3d_model_load", F_D3DModelLoad, 2, true}, kOldGeneration},
    {{"d3d_model_save", F_D3DModelSave, 2, true}, kOldGeneration},
    {{"d3d_model_load_buffer", F_D3DModelLoadBuffer, 2, true}, kOldGeneration},
    {{"d3d_model_save_buffer", F_D3DModelSaveBuffer, 2, true}, kOldGeneration},
    {{"d3d_model_draw", F_D3DModelDraw, 5, true}, kOldGeneration},
    {{"d3d_model_primitive_begin", F_D3DModelPrimitiveBegin, 2, true}, kOldGeneration},
    {{"d3d_model_primitive_end", Append<eModel_End, 0>, 1, true}, kOldGeneration},
    {{"d3d_model_vertex", Append<eModel_Vertex, 3>, 4, true}, kOldGeneration},
    {{"d3d_model_vertex_color", Append<eModel_VertexColor, 5, 1u << 3>, 6, true}, kOldGeneration},
    {{"d3d_model_vertex_colour", Append<eModel_VertexColor, 5, 1u << 3>, 6, true}, kOldGeneration},
    {{"d3d_model_vertex_texture", Append<eModel_VertexTexture, 5>, 6, true}, kOldGeneration},
    {{"d3d_model_vertex_texture_color", Append<eModel_VertexTextureColor, 7, 1u << 5>, 8, true}, kOldGeneration},
    {{"d3d_model_vertex_texture_colour", Append<eModel_VertexTextureColor, 7, 1u << 5>, 8, true}, kOldGeneration},
    {{"d3d_model_vertex_normal", Append<eModel_VertexN, 6>, 7, true}, kOldGeneration},
    {{"d3d_model_vertex_normal_color", Append<eModel_VertexNColor, 8, 1u << 6>, 9, true}, kOldGeneration},
    {{"d3d_model_vertex_normal_colour", Append<eModel_VertexNColor, 8, 1u << 6>, 9, true}, kOldGeneration},
    {{"d3d_model_vertex_normal_texture", Append<eModel_VertexNTexture, 8>, 9, true}, kOldGeneration},
    {{"d3d_model_vertex_normal_texture_color", Append<eModel_VertexNTextureColor, 10, 1u << 8>, 11, true},
     kOldGeneration},
    {{"d3d_model_vertex_normal_texture_colour", Append<eModel_VertexNTextureColor, 10, 1u << 8>, 11, true},
     kOldGeneration},
    {{"d3d_model_block", Append<eModel_Block, 8>, 9, true}, kOldGeneration},
    {{"d3d_model_cylinder", Append<eModel_Cylinder, 10, 1u << 9, 1u << 8>, 11, true}, kOldGeneration},
    {{"d3d_model_cone", Append<eModel_Cone, 10, 1u << 9, 1u << 8>, 11, true}, kOldGeneration},
    {{"d3d_model_ellipsoid", Append<eModel_Ellipsoid, 9, 1u << 8>, 10, true}, kOldGeneration},
    {{"d3d_model_wall", Append<eModel_Wall, 8>, 9, true}, kOldGeneration},
    {{"d3d_model_floor", Append<eModel_Floor, 8>, 9, true}, kOldGeneration},
};
