#pragma once
// 3D models: lists of legacy 3D drawing commands (primitive begin and end, eight kinds of vertex, six
// shapes) kept by handle in a table, saved and loaded as text (files and buffers), and drawn at a position
// with a texture. The first draw with a texture replays the commands through the primitive builder into a
// recorder; later draws replay the recorder, recolouring its draw-colour vertices when the draw colour
// changed. Recorders keyed by a texture-table slot are dropped and made again when the slot no longer holds
// the texture they were recorded with.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/graphics_recorder.h"

class IBuffer;

// Entry types: 0 begin, 1 end, 2..9 the vertex kinds, 10 block, 11 cylinder, 12 cone, 13 ellipsoid, 14 wall,
// 15 floor.
enum eModelEntry : int32_t {
  eModel_Begin = 0,
  eModel_End = 1,
  eModel_Vertex = 2,
  eModel_VertexColor = 3,
  eModel_VertexTexture = 4,
  eModel_VertexTextureColor = 5,
  eModel_VertexN = 6,
  eModel_VertexNColor = 7,
  eModel_VertexNTexture = 8,
  eModel_VertexNTextureColor = 9,
  eModel_Block = 10,
  eModel_Cylinder = 11,
  eModel_Cone = 12,
  eModel_Ellipsoid = 13,
  eModel_Wall = 14,
  eModel_Floor = 15,
};

// A command and its ten values (numbered 1 to 10 in the text, 0 to 9 here); values a command does not use
// are 0. The colour of the coloured vertices, and the closed flag and steps of the round shapes, are
// integers; everything else is a float.
struct ModelEntry {
  union Value {
    float f;
    int32_t i;
  };
  int32_t type = 0;
  Value v[10] = {};
  // Whether value k of this entry's type is an integer.
  bool IsInteger(int k) const;
  double Number(int k) const { return IsInteger(k) ? static_cast<double>(v[k].i) : static_cast<double>(v[k].f); }
};

class C3D_Model {
 public:
  void Clear();
  void Add(const ModelEntry& entry) { entries.push_back(entry); }
  bool LoadFromFile(const char* path);
  bool LoadFromBuffer(IBuffer* buffer);
  bool SaveToFile(const char* path) const;
  bool SaveToBuffer(IBuffer* buffer) const;
  // Reads the text form (first line "100", the count, then the entry lines) after clearing the model.
  bool LoadFromText(const char* data, int length);
  // The text form as the file holds it.
  std::string FileText() const;
  void Draw(float x, float y, float z, int64_t texture);
  // Runs every entry through the primitive builder with the texture for each begin and shape (entries of
  // other types are skipped); whether any vertex took the draw colour.
  bool Replay(int64_t texture) const;

  std::vector<ModelEntry> entries;
  std::vector<std::unique_ptr<GraphicsRecorder>> recorders;
};

// The model table: handles are slots; destroyed slots are reused, the table never shrinks.
int GR_3DM_Create();
bool GR_3DM_Destroy(int index);
C3D_Model* GR_3DM_Get(int index);
// Destroys every model and empties the table (a fresh process's table).
void GR_3DM_Reset();
extern int g_ModelNumb;
