// A user shader driven through the script built-ins against the same GL calls made directly, in the same
// run: each round selects the shader, sets one vec4 uniform, draws one 6-vertex textured quad and resets the
// shader; 1,000 rounds a frame. The built-in form goes through shader_set, shader_set_uniform_f, the batch
// and shader_reset (selection, the matrix and light uploads, the flushes, the switch back to the built-in
// program); the direct form is glUseProgram, glUniform4f and glDrawArrays on the same program and vertices. Rasterising is finished outside the timing.
// Headless context; prints builtins/direct of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "builtin_routine.h"
#include "core/rvalue.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/shader.h"
#include "gfx/shader_functions.h"
#include "gfx/shader_program.h"
#include "gfx/shader_user.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "gfx/vertex_draw.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"

namespace {
constexpr int kRounds = 1000;
constexpr int kSide = 256;

const char* const kVertex =
    "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
    "uniform mat4 tw_Matrices[5];\nvarying vec2 v_vTexcoord;\n"
    "void main() { gl_Position = tw_Matrices[4] * vec4(in_Position, 1.0); v_vTexcoord = in_TextureCoord; }\n";
const char* const kFragment =
    "#version 120\nuniform sampler2D tw_BaseTexture;\nuniform vec4 u_tint;\nvarying vec2 v_vTexcoord;\n"
    "void main() { gl_FragColor = texture2D(tw_BaseTexture, v_vTexcoord) * u_tint; }\n";

Texture* s_texture = nullptr;
int s_uniform = -1;
BuiltinRoutine s_set = nullptr, s_setUniformF = nullptr, s_reset = nullptr;

RValue Real(double v) {
  RValue r{};
  r.kind = VALUE_REAL;
  r.val = v;
  return r;
}

// Round i's 8 x 8 quad as two triangles.
void QuadVertices(SVertex* v, int i) {
  const float x = static_cast<float>(i % 31 * 8), y = static_cast<float>(i / 31 % 31 * 8);
  v[0] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
  v[1] = {x + 8, y, 0, 0xFFFFFFFFu, 1, 0};
  v[2] = {x + 8, y + 8, 0, 0xFFFFFFFFu, 1, 1};
  v[3] = {x + 8, y + 8, 0, 0xFFFFFFFFu, 1, 1};
  v[4] = {x, y + 8, 0, 0xFFFFFFFFu, 0, 1};
  v[5] = {x, y, 0, 0xFFFFFFFFu, 0, 0};
}
void Quad(int i) {
  QuadVertices(static_cast<SVertex*>(
                   Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, s_texture, VERTEX_FORMAT_TEXTURED, 6)),
               i);
}

void Builtins(benchmark::State& state) {
  RValue result{};
  RValue setArgs[1] = {Real(0)};
  RValue uniformArgs[5] = {Real(s_uniform), Real(1.0), Real(0.5), Real(0.25), Real(1.0)};
  RValue resetArgs[1] = {Real(0)};
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      s_set(result, nullptr, nullptr, 1, setArgs);
      s_setUniformF(result, nullptr, nullptr, 5, uniformArgs);
      Quad(i);
      s_reset(result, nullptr, nullptr, 1, resetArgs);
    }
    Graphics::Flush();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(Builtins)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same program, uniform and vertices straight to GL: the vertices sit in one buffer made beforehand.
void Direct(benchmark::State& state) {
  const GLSLShader* entry = Shader_Get(GetShader(0)->compiledIndex);
  const GLuint program = static_cast<GLuint>(entry->program);
  const GLint tint = glGetUniformLocation(program, "u_tint");
  const GLint position = glGetAttribLocation(program, "in_Position");
  const GLint uv = glGetAttribLocation(program, "in_TextureCoord");
  std::vector<SVertex> vertices(6 * kRounds);
  for (int i = 0; i < kRounds; ++i) QuadVertices(&vertices[6 * static_cast<size_t>(i)], i);
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(static_cast<GLuint>(position));
  glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
  if (uv >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(uv));
    glVertexAttribPointer(static_cast<GLuint>(uv), 2, GL_FLOAT, GL_FALSE, sizeof(SVertex),
                          reinterpret_cast<void*>(16));
  }
  for (auto _ : state) {
    for (int i = 0; i < kRounds; ++i) {
      glUseProgram(program);
      glUniform4f(tint, 1.0f, 0.5f, 0.25f, 1.0f);
      glDrawArrays(GL_TRIANGLES, 6 * i, 6);
    }
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  glDeleteBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  BindShader(0);
  Graphics::ResetVBuffers();
}
BENCHMARK(Direct)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  std::vector<uint32_t> pixels(64, 0xFF8040C0u);
  s_texture = GR_Texture_Get_Surface(GR_Texture_Create_And_Fill(8, 8, pixels.data(), 64 * 4));
  const char* sources[8] = {nullptr, nullptr, kVertex, kFragment};
  const uint8_t* blobs[4] = {};
  const int32_t sizes[4] = {};
  const uint8_t* extra[2] = {};
  Shader* shader = AddShader("sh_bench", 0, sources, blobs, sizes, extra, 0, nullptr, nullptr);
  Shader_Compile(shader);
  if (shader->compiledIndex < 0) {
    fprintf(stderr, "the shader did not build: %s\n", shader->errorText != nullptr ? shader->errorText : "");
    return 1;
  }
  s_uniform = Shader_Get_Uniform_Handle(shader, "u_tint");
  InitShaderFunctions();
  s_set = RegisteredBuiltin("shader_set");
  s_setUniformF = RegisteredBuiltin("shader_set_uniform_f");
  s_reset = RegisteredBuiltin("shader_reset");

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("Builtins/repeats:5_median", "Direct/repeats:5_median");
  if (ratio > 0) printf("builtins/direct: %.2f\n", ratio);
  benchmark::Shutdown();

  Shader_Table_Free();
  FINALIZE_Code_Function();
  CloseHeadlessRenderer();
  return 0;
}
