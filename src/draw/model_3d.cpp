/*
 * Stores 3D models as lists of recorded draw calls and draws them through cached recorders. A
 * model loads from and saves to a line-based text form: a version line, a count, then one entry
 * per line with a type and ten values. The source can be a file or a buffer. Draw looks for a
 * valid recorder for the texture. When there is none, it replays every entry into a new
 * GraphicsRecorder reached through g_pRecorder, then draws that recorder. Models live in
 * g_TheModels under the handles GR_3DM_Create returns; destroyed slots are reused.
 */
#include "draw/model_3d.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/load_save.h"
#include "draw/prim_builder.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/texture_handle.h"
#include "gfx/texture_table.h"

namespace {
// Slots can be null after GR_3DM_Destroy. g_ModelNumb follows the vector's size.
std::vector<std::unique_ptr<C3D_Model>> g_TheModels;

// The first line of the text form.
constexpr const char* kModelVersion = "100";

// Next line: skips NUL, LF and CR, then runs to the next of them or the end.
bool ReadLn(const char* data, int length, int& at, std::string& line) {
  while (at < length && (data[at] == '\0' || data[at] == '\n' || data[at] == '\r')) ++at;
  // Separators are skipped first, so blank lines never produce an entry; an empty result only
  // happens at the end of the data.
  const int start = at;
  while (at < length && data[at] != '\0' && data[at] != '\n' && data[at] != '\r') ++at;
  line.assign(data + start, static_cast<size_t>(at - start));
  return !line.empty();
}

// One entry line: the type and up to ten values; values missing are 0. False without a numeric type.
bool ParseEntry(const std::string& line, ModelEntry& entry) {
  const char* p = line.c_str();
  char* end = nullptr;
  // A line that does not start with a base-10 number is skipped by the loader and does not count
  // toward the entry count.
  const long type = std::strtol(p, &end, 10);
  if (end == p) return false;
  entry = ModelEntry{};
  entry.type = static_cast<int32_t>(type);
  p = end;
  for (int k = 0; k < 10; ++k) {
    const double value = std::strtod(p, &end);
    if (end == p) break;
    p = end;
    // Fields named by IsInteger hold integers such as colours; they are truncated, so 2.9 gives 2,
    // -2.9 gives -2 and 3e9 gives 0.
    if (entry.IsInteger(k)) {
      // Truncation toward zero, held within the integer's range.
      entry.v[k].i = std::isfinite(value) && value > -2147483649.0 && value < 2147483648.0
                         ? static_cast<int32_t>(value)
                         : 0;
    } else {
      entry.v[k].f = static_cast<float>(value);
    }
  }
  return true;
}
}  // namespace

int g_ModelNumb = 0;

// For each type, gives the value index stored as an int: the colour of the coloured vertex kinds,
// and both trailing options of cylinders and cones.
bool ModelEntry::IsInteger(int k) const {
  switch (type) {
    case eModel_VertexColor: return k == 3;
    case eModel_VertexTextureColor: return k == 5;
    case eModel_VertexNColor: return k == 6;
    case eModel_VertexNTextureColor: return k == 8;
    case eModel_Cylinder:
    case eModel_Cone: return k == 8 || k == 9;
    case eModel_Ellipsoid: return k == 8;
    default: return false;
  }
}

// Also drops every recorder, so the next Draw replays the new entries.
void C3D_Model::Clear() {
  entries.clear();
  entries.shrink_to_fit();
  recorders.clear();
}

bool C3D_Model::LoadFromText(const char* data, int length) {
  Clear();
  if (data == nullptr) return false;
  int at = 0;
  std::string line;
  // The first line must equal the version text exactly.
  if (!ReadLn(data, length, at, line) || line != kModelVersion) return false;
  // The count only caps the entries: a source holding fewer lines gives the lines it holds.
  const long count = ReadLn(data, length, at, line) ? std::atol(line.c_str()) : 0;
  ModelEntry entry;
  for (long read = 0; read < count && ReadLn(data, length, at, line);) {
    if (!ParseEntry(line, entry)) continue;
    entries.push_back(entry);
    ++read;
  }
  return true;
}

bool C3D_Model::LoadFromFile(const char* path) {
  int length = 0;
  char* data = LoadSave::_ReadFile(path, &length);
  if (data == nullptr) {
    Clear();
    return false;
  }
  const bool ok = LoadFromText(data, length);
  // The file data is freed after parsing, whatever the result.
  MemoryManager::Free(data);
  return ok;
}

bool C3D_Model::LoadFromBuffer(IBuffer* buffer) {
  if (buffer == nullptr) {
    Clear();
    return false;
  }
  // The buffer is read from its first byte, whatever its position.
  return LoadFromText(reinterpret_cast<const char*>(buffer->m_pData), buffer->m_pData != nullptr ? buffer->m_Size : 0);
}

// Builds the same version and count lines that LoadFromText expects, then one line per entry with
// each value as %10.4f.
std::string C3D_Model::FileText() const {
  std::string text;
  char line[512];
  std::snprintf(line, sizeof line, "%d\n%d\n", 100, static_cast<int>(entries.size()));
  text += line;
  for (const ModelEntry& e : entries) {
    int used = std::snprintf(line, sizeof line, "%d", e.type);
    for (int k = 0; k < 10; ++k)
      used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %10.4f", e.Number(k));
    text += line;
    text += '\n';
  }
  return text;
}

bool C3D_Model::SaveToFile(const char* path) const {
  const std::string text = FileText();
  return LoadSave::_WriteFile(path, text.data(), static_cast<int>(text.size()));
}

bool C3D_Model::SaveToBuffer(IBuffer* buffer) const {
  if (buffer == nullptr) return false;
  char line[512];
  const auto write = [&] {
    RValue text = g_undefined;
    QJCreateString(&text, line);
    buffer->Write(eBuffer_String, &text);
    FREE_RValue(&text);
  };
  std::snprintf(line, sizeof line, "%d\n", 100);
  write();
  std::snprintf(line, sizeof line, "%d\n", static_cast<int>(entries.size()));
  write();
  for (const ModelEntry& e : entries) {
    std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", e.type,
                  e.Number(0), e.Number(1), e.Number(2), e.Number(3), e.Number(4), e.Number(5), e.Number(6),
                  e.Number(7), e.Number(8), e.Number(9));
    write();
  }
  // Rewinds the buffer to its start after writing.
  buffer->Seek(eBuffer_Start, 0);
  return true;
}

namespace {
// Keys above 0x4000 as unsigned numbers (page entries, and -1) are always valid; a slot key is valid while
// the slot holds the texture it was recorded with.
bool StillValid(const GraphicsRecorder& r) {
  const uint64_t key = static_cast<uint64_t>(r.textureKey);
  // -1 as unsigned is the largest value, so it passes without a texture lookup.
  if (key > 0x4000) return true;
  const int slot = static_cast<int>(key);
  // A slot key is stale when the slot is empty or now holds a different surface from the one
  // recorded.
  return GR_Texture_Exists(slot) && GR_Texture_Get_Surface(slot) == r.texture;
}

void ReplayEntry(const ModelEntry& e, int64_t texture) {
  const auto f = [&e](int k) { return e.v[k].f; };
  const auto i = [&e](int k) { return e.v[k].i; };
  switch (e.type) {
    // The begin entry's kind is stored as a float and rounded to the nearest integer.
    case eModel_Begin: GR_3D_Primitive_Begin(static_cast<int>(std::lround(f(0))), texture); break;
    case eModel_End: GR_3D_Primitive_End(); break;
    case eModel_Vertex: GR_3D_Vertex(f(0), f(1), f(2)); break;
    case eModel_VertexColor: GR_3D_Vertex_Color(f(0), f(1), f(2), i(3), f(4)); break;
    case eModel_VertexTexture: GR_3D_Vertex_Texture(f(0), f(1), f(2), f(3), f(4)); break;
    case eModel_VertexTextureColor: GR_3D_Vertex_Texture_Color(f(0), f(1), f(2), f(3), f(4), i(5), f(6)); break;
    case eModel_VertexN: GR_3D_Vertex_N(f(0), f(1), f(2), f(3), f(4), f(5)); break;
    case eModel_VertexNColor: GR_3D_Vertex_N_Color(f(0), f(1), f(2), f(3), f(4), f(5), i(6), f(7)); break;
    case eModel_VertexNTexture: GR_3D_Vertex_N_Texture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)); break;
    case eModel_VertexNTextureColor:
      GR_3D_Vertex_N_Texture_Color(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), i(8), f(9));
      break;
    case eModel_Block: GR_3D_Draw_Block(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
    case eModel_Cylinder:
      // Entry 8 is read as a nonzero flag; entry 9 is passed on as an integer.
      GR_3D_Draw_Cylinder(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), i(8) != 0, i(9));
      break;
    case eModel_Cone:
      GR_3D_Draw_Cone(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), i(8) != 0, i(9));
      break;
    case eModel_Ellipsoid: GR_3D_Draw_Ellipsoid(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), i(8)); break;
    case eModel_Wall: GR_3D_Draw_Wall(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
    case eModel_Floor: GR_3D_Draw_Floor(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7)); break;
    // Unknown types are skipped.
    default: break;
  }
}

// Whether the entry's vertices take the draw colour (the shapes' and the uncoloured vertices do).
bool TakesDrawColour(int type) {
  // Block through Floor form a contiguous range of types.
  return type == eModel_Vertex || type == eModel_VertexTexture || type == eModel_VertexN ||
         type == eModel_VertexNTexture || (type >= eModel_Block && type <= eModel_Floor);
}
}  // namespace

bool C3D_Model::Replay(int64_t texture) const {
  bool drawColourUsed = false;
  for (const ModelEntry& e : entries) {
    // The || only skips the type test; ReplayEntry still runs for every entry.
    drawColourUsed = drawColourUsed || TakesDrawColour(e.type);
    ReplayEntry(e, texture);
  }
  return drawColourUsed;
}

// Recorders are keyed by texture only. A change of draw colour is handled by recolouring the
// existing recorder.
void C3D_Model::Draw(float x, float y, float z, int64_t texture) {
  // Bit 0 is cleared so a real colour never equals the mark 1.
  const uint32_t drawColour = Draw_Color & 0xFFFFFFFEu;
  for (auto it = recorders.begin(); it != recorders.end(); ++it) {
    GraphicsRecorder& r = **it;
    if (r.textureKey != texture) continue;
    if (StillValid(r)) {
      // A recorder carrying the mark has no draw-colour vertices and is drawn as it is.
      if (r.colour != 1 && r.colour != drawColour) r.ChangeColour(Draw_Color);
      r.Draw(x, y, z);
      return;
    }
    // A stale recorder is erased and rebuilt below; the break keeps the erased iterator from being
    // used.
    recorders.erase(it);
    break;
  }
  recorders.push_back(std::make_unique<GraphicsRecorder>(drawColour, texture, TextureOfHandle(texture)));
  GraphicsRecorder* recorder = recorders.back().get();
  // g_pRecorder is set only around the replay, so only this model's entries reach the new
  // recorder.
  g_pRecorder = recorder;
  const bool drawColourUsed = Replay(texture);
  g_pRecorder = nullptr;
  // The mark makes later draws skip recolouring this recorder.
  if (!drawColourUsed) recorder->colour = 1;
  recorder->Draw(x, y, z);
}

int GR_3DM_Create() {
  // The lowest destroyed slot is reused before the vector grows.
  for (int i = 0; i < g_ModelNumb; ++i)
    if (g_TheModels[static_cast<size_t>(i)] == nullptr) {
      g_TheModels[static_cast<size_t>(i)] = std::make_unique<C3D_Model>();
      return i;
    }
  g_TheModels.push_back(std::make_unique<C3D_Model>());
  return g_ModelNumb++;
}

C3D_Model* GR_3DM_Get(int index) {
  // Out-of-range or destroyed handles give null.
  return index >= 0 && index < g_ModelNumb ? g_TheModels[static_cast<size_t>(index)].get() : nullptr;
}

bool GR_3DM_Destroy(int index) {
  if (GR_3DM_Get(index) == nullptr) return false;
  // The slot stays in place, so GR_3DM_Create can hand out the same handle again.
  g_TheModels[static_cast<size_t>(index)].reset();
  return true;
}

// Destroys every model and its recorders; handles issued before the reset stop being valid.
void GR_3DM_Reset() {
  g_TheModels.clear();
  g_ModelNumb = 0;
}
