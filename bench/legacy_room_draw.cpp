// Legacy room tiles: one frame of a room's 2,000 visible tiles on one background drawn through DoSlowDrawRoom
// (the merge with instances and particles, the box test, the drawing seam and the background's part draw)
// against the same 2,000 quads written straight through GR_Texture_Draw_Part. Headless context; prints
// room/quad of the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "gfx/gl.h"
#include "gfx/graphics_flush.h"
#include "gfx/texture_draw.h"
#include "gfx/texture_table.h"
#include "headless_renderer.h"
#include "ratio_reporter.h"
#include "resource/background.h"
#include "room/room.h"
#include "room/room_draw.h"
#include "room/room_tiles.h"

namespace {
constexpr int kTiles = 2000;
constexpr int kSide = 256;

QJTPageEntry s_tiles;
CRoom* s_room = nullptr;
const tagQJRECT kRoomArea{0, 0, kSide, kSide};

// Tile i: one of four 16 x 16 parts of the tile-set image, somewhere inside the room.
float TileX(int i) { return static_cast<float>(i * 13 % (kSide - 16)); }
float TileY(int i) { return static_cast<float>(i * 7 % (kSide - 16)); }
float PartLeft(int i) { return static_cast<float>(i % 4 * 16); }

void RoomTiles(benchmark::State& state) {
  for (auto _ : state) {
    DoSlowDrawRoom(kRoomArea);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(RoomTiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void QuadParts(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kTiles; ++i)
      GR_Texture_Draw_Part(&s_tiles, PartLeft(i), 0.0f, 16.0f, 16.0f, TileX(i), TileY(i), 1.0f, 1.0f, 0.0f, 0xFFFFFF,
                           1.0f);
    Graphics::Flush();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(QuadParts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

int main(int argc, char** argv) {
  if (!OpenHeadlessRenderer(kSide)) return 1;
  std::vector<uint32_t> pixels(64 * 16, 0xFF40A060u);
  const int slot = GR_Texture_Create_And_Fill(64, 16, pixels.data(), 64 * 16 * 4);
  s_tiles = {0, 0, 64, 16, 0, 0, 64, 16, 64, 16, static_cast<int16_t>(slot)};
  const int index = Background_AddEmpty();
  CBackground* background = Background_Data(index);
  background->m_pTPE = &s_tiles;
  background->m_width = 64;
  background->m_height = 16;
  s_room = new CRoom();
  for (int i = 0; i < kTiles; ++i) {
    RTile tile;
    tile.x = TileX(i);
    tile.y = TileY(i);
    tile.index = index;
    tile.xo = static_cast<int32_t>(PartLeft(i));
    tile.w = tile.h = 16;
    tile.depth = 100.0f;
    s_room->AddTile(&tile);
  }
  Run_Room = s_room;
  DoSlowDrawRoom(kRoomArea);  // grow the batch first
  glFinish();

  RatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double ratio = reporter.Ratio("RoomTiles/repeats:5_median", "QuadParts/repeats:5_median");
  if (ratio > 0) printf("room/quad: %.2f\n", ratio);

  Run_Room = nullptr;
  delete s_room;
  background->m_pTPE = nullptr;
  Background_Init();
  CloseHeadlessRenderer();
  return 0;
}
