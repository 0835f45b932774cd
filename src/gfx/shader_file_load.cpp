/*
 * Reads a vertex and a fragment GLSL body, the save area first and then the bundle, prefixes each
 * with its stage's preamble and common text, and passes the pair to Shader_Add; both bodies are
 * released whatever the outcome.
 */
#include "gfx/shader_file_load.h"

#include <string>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/load_save.h"
#include "gfx/shader_common_text.h"
#include "gfx/shader_program.h"

char* LoadFile(const char* name) {
  if (name == nullptr) return nullptr;
  int length = 0;
  char* text = LoadSave::ReadSaveFile(name, &length);
  // The bundle is tried only when the save area gave nothing, so a saved file overrides the
  // bundled one.
  if (text == nullptr) text = LoadSave::ReadBundleFile(name, &length);
  return text;
}

void SetupErrorString(char** error, const char* text) {
  if (error == nullptr) return;
  QJStrFree(*error);
  *error = QJStrDup(text);
}

int Shader_Load(const char* vertexPath, const char* fragmentPath) {
  char* vertexBody = LoadFile(vertexPath);
  char* fragmentBody = LoadFile(fragmentPath);
  int index = -1;
  if (vertexBody != nullptr && fragmentBody != nullptr) {
    // The preamble goes first because it holds the version line, which GLSL requires before any
    // other code.
    const std::string vertex = std::string(VS_Preamble_GL) + VS_Common + vertexBody;
    const std::string fragment = std::string(PS_Preamble_GL) + PS_Common + fragmentBody;
    char* error = nullptr;
    bool fragmentError = false;
    index = Shader_Add(vertex.c_str(), fragment.c_str(), &error, &fragmentError, 0, nullptr);
    // The compile log is dropped, so a failure shows only as the returned index of -1.
    QJStrFree(error);
  }
  MemoryManager::Free(vertexBody);
  MemoryManager::Free(fragmentBody);
  return index;
}
