/*
 * All recorder state lives in one function-local static State reached through S(), so the
 * capture-less lambdas set by Install() share it, and Install() wipes it first. Vertex blocks take
 * two steps: allocVerts hands out a fresh pending block, drawing code writes into it, freeVerts
 * trims its tail, and the next allocVerts or Vertices() moves what is left into `vertices`.
 * Surface ids come from a counter, and surfaceExists and surfaceSize answer from the ids and sizes
 * that create, free and resize recorded.
 */
#pragma once
// A recording drawing back end for room drawing tests: Install() points every entry of g_RoomDrawBackend at
// a recorder that appends one text line per call (its name and arguments) to Lines(), and keeps the
// vertices drawing code writes into the batch. Queries answer from the settable state below. Tests may
// replace single entries after Install(); RoomDrawBackend_Reset() puts the defaults back.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gfx/matrix.h"
#include "gfx/vertex_batch.h"
#include "room/layer_elements.h"
#include "room/room.h"
#include "room/room_display.h"
#include "room/room_draw_backend.h"
#include "room/room_tiles.h"

namespace draw_recorder {

struct State {
  std::vector<std::string> lines;
  // Vertices handed out by allocVerts, in order; freeVerts takes the last ones back.
  std::vector<SVertex> vertices;
  std::vector<SVertex> pending;  // the block of the last allocVerts, copied into `vertices` on the next call
  // How many vertices of the pending block count as written: allocVerts sets the whole count and
  // freeVerts subtracts, so a block of 6 followed by freeVerts(2) commits the first 4.
  int pendingUsed = 0;
  // Returned by maxDynamicVertexCount; tests can set it to change that answer.
  int maxVertices = 1200;
  float depth = 0.0f;
  bool threeD = false;
  bool userShader = false;
  // Counts surfaceSetTarget calls not yet matched by surfaceResetTarget; the reset never takes it
  // below zero.
  int stackDepth = 0;
  std::vector<int> surfaces;  // ids that exist
  std::map<int, std::pair<int, int>> sizes;  // their sizes
  // The first surface created gets 10, the next 11; freed ids are not handed out again.
  int nextSurface = 10;
};
inline State& S() {
  static State state;
  return state;
}
inline std::vector<std::string>& Lines() { return S().lines; }

inline std::string Num(double v) {
  char text[32];
  // %g keeps the line short: 3 prints as "3", 0.5 as "0.5".
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
inline std::string Hex(uint32_t v) {
  char text[16];
  // Eight upper-case digits, zero-padded: 0x80FF0000 prints as "80FF0000", 0xFF as "000000FF".
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}
template <typename... T>
void Log(const char* name, T... args) {
  std::string line = name;
  ((line += " " + Num(static_cast<double>(args))), ...);
  S().lines.push_back(line);
}
inline std::string Rect(const tagQJRECT& r) {
  return Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom);
}

// Moves the written part of the last block into the vertex log.
inline void CommitPending() {
  State& s = S();
  // Only the first pendingUsed vertices are kept, so a tail given back by freeVerts never reaches
  // the log.
  s.vertices.insert(s.vertices.end(), s.pending.begin(), s.pending.begin() + s.pendingUsed);
  s.pending.clear();
  s.pendingUsed = 0;
}
// Every vertex written so far.
inline const std::vector<SVertex>& Vertices() {
  // Committing here means a test also sees the last block, which no later allocVerts has
  // committed.
  CommitPending();
  return S().vertices;
}

inline void Install() {
  // Replaces the whole state, so lines, vertices, surfaces and the id counter start over for each
  // test that installs.
  S() = State{};
  RoomDrawBackend& b = g_RoomDrawBackend;
  b.clear = [](int flags, uint32_t colour, float depth, int stencil) {
    // The colour goes through Hex rather than Log, which would print it as a decimal number.
    S().lines.push_back("clear " + Num(flags) + " " + Hex(colour) + " " + Num(depth) + " " + Num(stencil));
  };
  b.is3DMode = [] { return S().threeD; };
  b.set3DDepth = [](float d) {
    S().depth = d;
    Log("depth", d);
  };
  b.flush = [] { S().lines.push_back("flush"); };
  b.drawBackground = [](CBackground*, const CBackTW& slot, const tagQJRECT&) { Log("background", slot.index); };
  b.drawTile = [](CBackground*, const RTile& t) { Log("tile", t.x, t.y); };
  b.drawSprite = [](CInstance*, bool plain) { S().lines.push_back(plain ? "sprite plain" : "sprite full"); };
  b.spriteExists = [](int sprite) { return sprite >= 0; };
  b.setRenderState = [](int state, int value) { Log("state", state, value); };
  b.resendRenderStates = [] { S().lines.push_back("resend states"); };
  b.force3DDepth = [](float d) {
    S().depth = d;
    Log("forced depth", d);
  };
  b.setShader = [](int shader) { Log("shader", shader); };
  b.resetShader = [] { S().lines.push_back("reset shader"); };
  b.clearWithWindowColour = [] { S().lines.push_back("clear window"); };
  b.surfaceExists = [](int id) {
    for (int s : S().surfaces)
      if (s == id) return true;
    return false;
  };
  b.surfaceCreate = [](int w, int h) {
    const int id = S().nextSurface++;
    S().surfaces.push_back(id);
    S().sizes[id] = {w, h};
    Log("surface create", w, h);
    return id;
  };
  b.surfaceFree = [](int id) {
    std::erase(S().surfaces, id);
    S().sizes.erase(id);
    Log("surface free", id);
  };
  b.surfaceResize = [](int id, int w, int h) {
    S().sizes[id] = {w, h};
    Log("surface resize", id, w, h);
  };
  b.surfaceSize = [](int id, int* w, int* h) {
    const auto found = S().sizes.find(id);
    if (found == S().sizes.end()) return false;
    *w = found->second.first;
    *h = found->second.second;
    return true;
  };
  b.drawSurface = [](int id, float x, float y, float w, float h) { Log("draw surface", id, x, y, w, h); };
  // A surface's texture is its id plus 1000, so surface 10 yields texture 1010.
  b.surfaceTexture = [](int id) { return id + 1000; };
  // Always reports success and counts one more level on the target stack.
  b.surfaceSetTarget = [](int slot, int id) {
    ++S().stackDepth;
    Log("target", slot, id);
    return true;
  };
  b.surfaceResetTarget = [] {
    if (S().stackDepth > 0) --S().stackDepth;
    S().lines.push_back("reset target");
  };
  b.surfaceStackDepth = [] { return S().stackDepth; };
  b.setViewport = [](int x, int y, int w, int h) { Log("viewport", x, y, w, h); };
  b.setViewArea = [](float x, float y, float w, float h, float angle) { Log("view area", x, y, w, h, angle); };
  b.set3DMode = [](bool on) {
    S().threeD = on;
    Log("3d mode", on ? 1 : 0);
  };
  b.cameraBegin = [](CCamera*) { S().lines.push_back("camera begin"); };
  b.cameraEnd = [](CCamera*) { S().lines.push_back("camera end"); };
  b.cameraApply = [](CCamera*) { S().lines.push_back("camera apply"); };
  b.setMatrix = [](int which, const qjMatrix& m) {
    std::string line = "matrix " + Num(which);
    for (float v : m.m) line += " " + Num(v);
    S().lines.push_back(line);
  };
  b.drawSpriteFrame = [](CSprite*, float frame, float x, float y, float xs, float ys, float angle, uint32_t colour,
                         float alpha, bool noCull) {
    Log("sprite frame", frame, x, y, xs, ys, angle);
    // Appends to the line Log pushed just before, so the Log call has to come first.
    S().lines.back() += " " + Hex(colour) + " " + Num(alpha) + (noCull ? " nocull" : " cull");
  };
  b.allocVerts = [](int primitive, int texture, int vertexSize, int count) -> void* {
    // The previous block is committed before assign replaces the buffer, since the pointer handed
    // out earlier no longer reaches it after that.
    CommitPending();
    Log("alloc", primitive, texture, vertexSize, count);
    S().pending.assign(static_cast<size_t>(count), SVertex{});
    S().pendingUsed = count;
    return S().pending.data();
  };
  b.freeVerts = [](int count) {
    Log("free", count);
    // Shrinks the written part of the current block only; vertices already committed are not
    // touched.
    S().pendingUsed -= count;
  };
  b.maxDynamicVertexCount = [] { return S().maxVertices; };
  b.get3DDepth = [] { return S().depth; };
  b.saveStates = [] { S().lines.push_back("save states"); };
  b.restoreStates = [] { S().lines.push_back("restore states"); };
  // A fixed texture id, so recorded lines and vertices that carry it can be recognised.
  b.solidWhiteTexture = [] { return 77; };
  b.userShaderActive = [] { return S().userShader; };
  b.spriteDrawTiled = [](CSprite*, int frame, float x, float y, float xs, float ys, bool ht, bool vt,
                         const tagQJRECT& rect, uint32_t colour, float alpha) {
    Log("sprite tiled", frame, x, y, xs, ys, ht ? 1 : 0, vt ? 1 : 0);
    S().lines.back() += " " + Rect(rect) + " " + Hex(colour) + " " + Num(alpha);
  };
  b.spriteDrawPart = [](CSprite*, int frame, int left, int top, int w, int h, float x, float y, float xs, float ys,
                        uint32_t colour, float alpha) {
    Log("sprite part", frame, left, top, w, h, x, y, xs, ys);
    S().lines.back() += " " + Hex(colour) + " " + Num(alpha);
  };
  b.backgroundDrawGeneral = [](CBackground*, float left, float top, float w, float h, float x, float y, float xs,
                               float ys, float angle, uint32_t, uint32_t, uint32_t, uint32_t, float alpha) {
    Log("general", left, top, w, h, x, y, xs, ys, angle, alpha);
  };
  b.particleAutoDraw = [](int system) { Log("particles", system); };
}

}  // namespace draw_recorder
