// The render-state manager and the texture binder against sending the GL call every time, in the same run:
// a setter that changes nothing, a state toggled and restored between two draws (each draw preceded by the
// flush it needs), and 10,000 re-binds of a texture the stage already holds. Runs on Mesa's software
// rasteriser in a headless context.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/render_setters.h"
#include "gfx/render_state_manager.h"
#include "gfx/texture.h"
#include "gfx/texture_binding.h"
#include "host/gl_context.h"

namespace {
constexpr int kRebinds = 10000;

void ManagedUnchangedSetter(benchmark::State& state) {
  g_States.Reset();
  Graphics::Flush();
  for (auto _ : state) {
    GR_D3D_Set_Blend(0);
    Graphics::Flush();
  }
}
BENCHMARK(ManagedUnchangedSetter);

void DirectUnchangedSetter(benchmark::State& state) {
  for (auto _ : state) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
BENCHMARK(DirectUnchangedSetter);

void ManagedToggleBetweenDraws(benchmark::State& state) {
  g_States.Reset();
  Graphics::Flush();
  for (auto _ : state) {
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    Graphics::Flush();
  }
}
BENCHMARK(ManagedToggleBetweenDraws);

void DirectToggleBetweenDraws(benchmark::State& state) {
  for (auto _ : state) {
    glDisable(GL_BLEND);
    glEnable(GL_BLEND);
  }
}
BENCHMARK(DirectToggleBetweenDraws);

void ManagedRebindUnchangedTexture(benchmark::State& state) {
  const std::vector<unsigned char> pixels(16 * 16 * 4, 128);
  Texture* t = Graphics::CreateTextureFromData(pixels.data(), 16, 16, nullptr, eTextureFormat_RGBA8);
  Graphics::SetTexture(0, t);
  for (auto _ : state)
    for (int i = 0; i < kRebinds; ++i) Graphics::SetTexture(0, t);
  Graphics::FreeTexture(t);
}
BENCHMARK(ManagedRebindUnchangedTexture);

// The bind and its four sampler parameters every time.
void DirectRebindUnchangedTexture(benchmark::State& state) {
  GLuint name = 0;
  glGenTextures(1, &name);
  for (auto _ : state)
    for (int i = 0; i < kRebinds; ++i) {
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
  glDeleteTextures(1, &name);
}
BENCHMARK(DirectRebindUnchangedTexture);
}  // namespace

int main(int argc, char** argv) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  HostGLOptions options;
  options.width = 64;
  options.height = 64;
  std::string error;
  if (!HostGL_OpenHeadless(options, error)) {
    fprintf(stderr, "no headless GL context: %s\n", error.c_str());
    return 1;
  }
  g_GraphicsInitialised = true;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeTextureResources();
  HostGL_Close();
  return 0;
}
