// Seeds of the 3D model text: models written by the model's own file and buffer writers.
#include "data/buffer.h"
#include "draw/model_3d.h"
#include "seeds.h"

namespace {
// Places the floats into v[0], v[1], and so on, then overwrites one slot with an integer. For
// example, VertexColor puts 1,0,0,0,0.5 into v[0..4], and then v[3] becomes the integer 255.
ModelEntry Entry(int type, std::initializer_list<float> floats, int integerAt = -1, int integer = 0) {
  ModelEntry e;
  e.type = type;
  int k = 0;
  for (float f : floats) e.v[k++].f = f;
  if (integerAt >= 0) e.v[integerAt].i = integer;
  return e;
}
}  // namespace

// Two models written as text; the second is also saved to a buffer, and its bytes up to m_UsedSize
// form the third seed.
void ModelTextSeeds(SeedSink& out) {
  C3D_Model model;
  model.Add(Entry(eModel_Begin, {5}));
  model.Add(Entry(eModel_Vertex, {0, 0, 0}));
  model.Add(Entry(eModel_VertexColor, {1, 0, 0, 0, 0.5f}, 3, 255));
  model.Add(Entry(eModel_VertexNTextureColor, {1, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0, 1}, 8, 0xFFFFFF));
  model.Add(Entry(eModel_End, {}));
  out.Add(model.FileText());
  C3D_Model shapes;
  shapes.Add(Entry(eModel_Block, {0, 0, 0, 1, 1, 1, 1, 1}));
  ModelEntry cylinder = Entry(eModel_Cylinder, {0, 0, 0, 2, 2, 2, 1, 1});
  // The cylinder needs two integer slots, but Entry sets only one, so v[8] and v[9] are set by
  // hand.
  cylinder.v[8].i = 1;
  cylinder.v[9].i = 12;
  shapes.Add(cylinder);
  shapes.Add(Entry(eModel_Ellipsoid, {0, 0, 0, 2, 2, 2, 1, 1}, 8, 6));
  shapes.Add(Entry(eModel_Wall, {0, 0, 0, 4, 0, 2, 1, 1}));
  shapes.Add(Entry(eModel_Floor, {0, 0, 0, 4, 4, 1, 1, 1}));
  out.Add(shapes.FileText());
  IBuffer buffer;
  shapes.SaveToBuffer(&buffer);
  out.Add(std::vector<uint8_t>(buffer.m_pData, buffer.m_pData + buffer.m_UsedSize));
}
