// Drawing posed skeletons into the renderer's batch, their collision bounds as lines, and the slots under a
// point. Every entry poses the skeleton first; world vertices go through one process-wide scratch buffer.
#include "skeleton/skeleton_draw.h"

#include <cstdlib>
#include <cstring>

#include "core/float_to_int.h"
#include "core/rvalue.h"
#include "data/ds_list.h"
#include "skeleton/animation.h"
#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/bone.h"
#include "skeleton/mesh_attachment.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_clipping.h"
#include "skeleton/skeleton_data.h"
#include "skeleton/skeleton_instance.h"
#include "skeleton/skin.h"
#include "skeleton/slot.h"

namespace {

// Every default hook does nothing or reports absence: no shader, uniform -1, zero blend states, no
// texture, no vertex space. Drawing with no renderer set therefore poses skeletons but emits
// nothing.
const void* NoShader() { return nullptr; }
int NoUniform(const void*, const char*) { return -1; }
void NoUniformSet(int, const float*) {}
void NoFlush() {}
void NoBlend(int states[4]) { states[0] = states[1] = states[2] = states[3] = 0; }
void NoBlendSet(const int*) {}
float NoDepth() { return 0.0f; }
bool NoTexture(int) { return false; }
SkeletonVertex* NoVertices(int, int) { return nullptr; }
void NoLine(float, float, float, float) {}

// This is positional initialisation, so the order must match the field order of
// SkeletonRenderHooks.
constexpr SkeletonRenderHooks kNoRenderer = {NoShader,   NoUniform, NoUniformSet, NoFlush,    NoBlend,
                                             NoBlendSet, NoDepth,   NoTexture,    NoVertices, NoLine};

// The scratch buffer holds at least `floats` floats: it grows to the next power of two and never shrinks.
float* Scratch(int floats) {
  // With capacity 0, a request for 9 floats doubles size through 1, 2, 4, 8 and 16 and reallocates
  // to 16, and later requests of up to 16 reuse the buffer. Growth may move the buffer, so
  // pointers from an earlier call go stale.
  if (floats > g_numSpineTransVerts) {
    int size = 1;
    while (size < floats) size <<= 1;
    g_spineTransVerts =
        static_cast<float*>(std::realloc(g_spineTransVerts, sizeof(float) * static_cast<size_t>(size)));
    g_numSpineTransVerts = size;
  }
  return g_spineTransVerts;
}

// A colour channel: the product truncated, its low 8 bits.
uint32_t Channel(float value) { return static_cast<uint32_t>(DoubleToInt32(value)) & 0xFFu; }

// The texture of the page an attachment's atlas region lies on; -1 without one.
int RegionTexture(void* rendererObject) {
  // rendererObject is read as an atlas region whose page's rendererObject is the texture handle.
  const auto* region = static_cast<const spAtlasRegion*>(rendererObject);
  return region != nullptr && region->page != nullptr ? region->page->rendererObject : -1;
}

// The strict "left of every edge" test of a convex quad or triangle in order (y down).
bool InsideEdges(const float* xs, const float* ys, int n, float px, float py) {
  // Each edge's cross product with the point must be negative. For an edge from (0,0) to (1,0) and
  // the point (0.5, 1) it is 0 * 0.5 - 1 * 1 = -1, so the point passes that edge, while a point on
  // an edge fails.
  for (int k = 0; k < n; ++k) {
    const int next = (k + 1) % n;
    if (!((ys[next] - ys[k]) * (px - xs[k]) - (xs[next] - xs[k]) * (py - ys[k]) < 0.0f)) return false;
  }
  return true;
}

// Whether the slot's attachment lies under the point (the skeleton is posed).
bool SlotUnderPoint(spSlot* slot, float px, float py) {
  // The caller has already checked that the attachment is non-null.
  spAttachment* attachment = slot->attachment;
  switch (attachment->type) {
    case SP_ATTACHMENT_REGION: {
      // A region's four corners fill 8 floats as x, y pairs.
      float* v = Scratch(8);
      spRegionAttachment_computeWorldVertices(reinterpret_cast<spRegionAttachment*>(attachment), slot->bone,
                                              v, 0, 2);
      const float xs[4] = {v[0], v[2], v[4], v[6]}, ys[4] = {v[1], v[3], v[5], v[7]};
      return InsideEdges(xs, ys, 4, px, py);
    }
    case SP_ATTACHMENT_MESH:
    case SP_ATTACHMENT_LINKED_MESH: {
      auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
      const int n = mesh->super.worldVerticesLength;
      if (n <= 0) return false;
      float* v = Scratch(n);
      spVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, n, v, 0, 2);
      for (int t = 0; t + 2 < mesh->trianglesCount; t += 3) {
        const int i[3] = {mesh->triangles[t], mesh->triangles[t + 1], mesh->triangles[t + 2]};
        // Triangles naming a vertex whose y would fall past the n computed floats are skipped.
        if (i[0] * 2 + 1 >= n || i[1] * 2 + 1 >= n || i[2] * 2 + 1 >= n) continue;
        const float xs[3] = {v[i[0] * 2], v[i[1] * 2], v[i[2] * 2]};
        const float ys[3] = {v[i[0] * 2 + 1], v[i[1] * 2 + 1], v[i[2] * 2 + 1]};
        if (InsideEdges(xs, ys, 3, px, py)) return true;
      }
      return false;
    }
    case SP_ATTACHMENT_BOUNDING_BOX: {
      auto* box = reinterpret_cast<spBoundingBoxAttachment*>(attachment);
      const int n = box->super.worldVerticesLength;
      if (n < 2) return false;
      float* v = Scratch(n);
      spVertexAttachment_computeWorldVertices(&box->super, slot, 0, n, v, 0, 2);
      // An odd float count drops the last lone value.
      const int points = n / 2;
      for (int k = 0; k < points; ++k) {
        const int next = (k + 1) % points;
        const float xk = v[k * 2], yk = v[k * 2 + 1], xn = v[next * 2], yn = v[next * 2 + 1];
        // This is the same cross product as InsideEdges with the opposite sign, so box polygons
        // must wind the other way to report a hit, and points inside a concave polygon can be
        // missed.
        if (!((px - xk) * (yn - yk) - (py - yk) * (xn - xk) > 0.0f)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

// Puts a named (none: first) animation on track 0 when it differs from the current one.
void ChooseAnimation(CSkeletonInstance* state, const char* animation) {
  if (animation == nullptr) {
    state->SelectAnimation(nullptr);
    return;
  }
  // A named animation is compared with track 0's current one, while a null name reselects on every
  // call.
  if (std::strcmp(animation, state->GetAnimation(0)) != 0) state->SelectAnimation(animation);
}

// Sets a named (none: default) skin when it differs from the current one, with the slots at setup.
void ChooseSkin(CSkeletonInstance* state, const char* skin) {
  // A null skin is reselected on every call, unlike a name equal to the current skin.
  if (skin == nullptr || std::strcmp(skin, state->GetSkin()) != 0) state->SelectSkin(skin);
}

}  // namespace

// Renderer hooks start as the no-op table, and SkeletonRender_ResetHooks puts it back.
SkeletonRenderHooks g_SkeletonRenderHooks = kNoRenderer;
void SkeletonRender_ResetHooks() { g_SkeletonRenderHooks = kNoRenderer; }

// When set, DrawSkeleton sets each slot's blend mode and restores the blend it found once all
// slots are drawn.
bool g_SpinePerSlotBlendmodes = false;
// This is the shader of the last draw; a different one triggers a fresh uniform lookup and tint
// upload.
const void* g_SpineCurrUserShader = nullptr;
int g_SpineTintBlackUniform = -1;
// The tint last uploaded, compared so that no flush happens when it is unchanged.
float g_SpineTintBlackCol[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float* g_spineTransVerts = nullptr;
int g_numSpineTransVerts = 0;

void SkeletonDraw_Start() {
  // Resets the shared draw state, then sets bones to y-down before any drawing.
  SkeletonDraw_ResetState();
  spBone_setYDown(1);
}

void SkeletonDraw_ResetState() {
  g_SpinePerSlotBlendmodes = false;
  g_SpineCurrUserShader = nullptr;
  g_SpineTintBlackUniform = -1;
  for (float& c : g_SpineTintBlackCol) c = 0.0f;
  // Freeing the buffer and zeroing the capacity makes the next Scratch call allocate afresh, since
  // realloc of null allocates.
  std::free(g_spineTransVerts);
  g_spineTransVerts = nullptr;
  g_numSpineTransVerts = 0;
}

void ConvertSpineBlend(int mode, bool premultiplied, int* source, int* destination) {
  // premultiplied changes only the source factor of the normal and additive modes, and unknown
  // modes fall back to plain alpha blending.
  switch (mode) {
    case SP_BLEND_MODE_NORMAL:
      *source = premultiplied ? kSkeletonBlendOne : kSkeletonBlendSrcAlpha;
      *destination = kSkeletonBlendInvSrcAlpha;
      break;
    case SP_BLEND_MODE_ADDITIVE:
      *source = premultiplied ? kSkeletonBlendOne : kSkeletonBlendSrcAlpha;
      *destination = kSkeletonBlendOne;
      break;
    case SP_BLEND_MODE_MULTIPLY:
      *source = kSkeletonBlendDestColour;
      *destination = kSkeletonBlendInvSrcAlpha;
      break;
    case SP_BLEND_MODE_SCREEN:
      *source = kSkeletonBlendOne;
      *destination = kSkeletonBlendInvSrcColour;
      break;
    default:
      *source = kSkeletonBlendSrcAlpha;
      *destination = kSkeletonBlendInvSrcAlpha;
      break;
  }
}

void CSkeletonSprite::DrawSkeleton(spSkeleton* skeleton, uint32_t colour, float alpha) {
  if (skeleton == nullptr) return;
  const SkeletonRenderHooks& r = g_SkeletonRenderHooks;
  const bool perSlot = g_SpinePerSlotBlendmodes;
  int saved[4] = {0, 0, 0, 0};
  // The current blend is saved so it can be restored after the per-slot blends.
  if (perSlot) r.getBlend(saved);

  float tint[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool shaderChanged = false;
  const void* shader = r.userShader();
  // A changed shader forces the tint upload below even if the tint equals the last one sent, and
  // the uniform handle is looked up once per change.
  if (shader != g_SpineCurrUserShader) {
    g_SpineCurrUserShader = shader;
    shaderChanged = true;
    g_SpineTintBlackUniform = shader != nullptr ? r.uniformHandle(shader, "tw_SpineTintBlackColour") : -1;
  }

  // colour holds red in the low byte, then green and blue, while alpha comes from the float scaled
  // to 0..255.
  const float red = static_cast<float>(colour & 0xFF), green = static_cast<float>((colour >> 8) & 0xFF);
  const float blue = static_cast<float>((colour >> 16) & 0xFF), a = 255.0f * alpha;
  const float depth = r.depth();
  // Two triangles sharing the diagonal from corner 0 to corner 2 cover a region's quad.
  static const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

  // Slots are visited in draw order, so later slots' triangles are emitted after earlier ones.
  for (int i = 0; i < skeleton->slotsCount; ++i) {
    spSlot* slot = skeleton->drawOrder[i];
    spAttachment* attachment = slot != nullptr ? slot->attachment : nullptr;
    if (attachment == nullptr) continue;

    if (perSlot) {
      int source = 0, destination = 0;
      ConvertSpineBlend(slot->data->blendMode, m_premultiplied, &source, &destination);
      // Colour and alpha use the same blend factors.
      const int states[4] = {source, destination, source, destination};
      r.setBlend(states);
    }

    // Attachments other than regions and meshes keep a white tone.
    spColor tone = {1.0f, 1.0f, 1.0f, 1.0f};
    if (attachment->type == SP_ATTACHMENT_REGION)
      tone = reinterpret_cast<spRegionAttachment*>(attachment)->color;
    else if (attachment->type == SP_ATTACHMENT_MESH || attachment->type == SP_ATTACHMENT_LINKED_MESH)
      tone = reinterpret_cast<spMeshAttachment*>(attachment)->color;
    const spColor& sc = skeleton->color;
    const spColor& lc = slot->color;
    // Each channel multiplies the attachment, skeleton and slot colours by the draw colour and
    // keeps the low 8 bits of the result, so 256 becomes 0. Channels are packed from red in the
    // low byte to alpha in the high byte: white tones with colour 0xFF and alpha 1 give
    // 0xFF0000FF.
    const uint32_t packed = Channel(tone.r * sc.r * lc.r * red) | Channel(tone.g * sc.g * lc.g * green) << 8 |
                            Channel(tone.b * sc.b * lc.b * blue) << 16 |
                            Channel(tone.a * sc.a * lc.a * a) << 24;

    // The dark tint is sent only when the current shader has the tint uniform.
    if (shader != nullptr && g_SpineTintBlackUniform != -1) {
      const spColor* dark = slot->darkColor;
      if (dark != nullptr) {
        // Each dark channel is scaled by the draw colour into 0..1, with the draw alpha as the
        // fourth value. Slots without a dark colour send zeros.
        tint[0] = dark->r * red / 255.0f;
        tint[1] = dark->g * green / 255.0f;
        tint[2] = dark->b * blue / 255.0f;
        tint[3] = alpha;
      } else {
        tint[0] = tint[1] = tint[2] = tint[3] = 0.0f;
      }
      if (shaderChanged || std::memcmp(tint, g_SpineTintBlackCol, sizeof(tint)) != 0) {
        // Flushing first keeps the triangles already batched under the previous tint.
        r.flush();
        std::memcpy(g_SpineTintBlackCol, tint, sizeof(tint));
        r.setUniform4(g_SpineTintBlackUniform, tint);
        shaderChanged = false;
      }
    }

    if (attachment->type == SP_ATTACHMENT_CLIPPING) {
      // The clipper is made on first use and kept on the sprite across draws.
      if (m_pClipper == nullptr) m_pClipper = spSkeletonClipping_create();
      spSkeletonClipping_clipStart(m_pClipper, slot, reinterpret_cast<spClippingAttachment*>(attachment));
      // The clipping slot itself draws nothing and skips the clipEnd call at the end of the loop.
      // While a clip is active, a second clipStart keeps the first clip.
      continue;
    }

    float* vertices = nullptr;
    int verticesLength = 0;
    const float* uvs = nullptr;
    const uint16_t* triangles = nullptr;
    int trianglesCount = 0;
    int texture = -1;
    if (attachment->type == SP_ATTACHMENT_REGION) {
      auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
      // Every slot reuses the scratch buffer, and its contents are emitted before the next slot
      // overwrites them.
      vertices = Scratch(8);
      spRegionAttachment_computeWorldVertices(region, slot->bone, vertices, 0, 2);
      verticesLength = 8;
      uvs = region->uvs;
      triangles = kQuadTriangles;
      trianglesCount = 6;
      texture = RegionTexture(region->rendererObject);
    } else if (attachment->type == SP_ATTACHMENT_MESH || attachment->type == SP_ATTACHMENT_LINKED_MESH) {
      auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
      verticesLength = mesh->super.worldVerticesLength;
      if (verticesLength > 0) {
        vertices = Scratch(verticesLength);
        spVertexAttachment_computeWorldVertices(&mesh->super, slot, 0, verticesLength, vertices, 0, 2);
      }
      uvs = mesh->uvs;
      triangles = mesh->triangles;
      trianglesCount = mesh->trianglesCount;
      texture = RegionTexture(mesh->rendererObject);
    }

    // This runs only while a clip is active. The input is clipped with stride 2 for both positions
    // and uvs, and the clipper's own output arrays then replace vertices, uvs and triangles.
    if (vertices != nullptr && uvs != nullptr && m_pClipper != nullptr &&
        spSkeletonClipping_isClipping(m_pClipper)) {
      spSkeletonClipping_clipTriangles(m_pClipper, vertices, verticesLength, const_cast<uint16_t*>(triangles),
                                       trianglesCount, const_cast<float*>(uvs), 2);
      vertices = m_pClipper->clippedVertices->items;
      verticesLength = m_pClipper->clippedVertices->size;
      uvs = m_pClipper->clippedUVs->items;
      triangles = m_pClipper->clippedTriangles->items;
      trianglesCount = m_pClipper->clippedTriangles->size;
    }

    // Nothing is emitted without triangles, uvs or a texture the renderer knows.
    if (vertices != nullptr && verticesLength > 0 && trianglesCount > 0 && uvs != nullptr &&
        r.textureExists(texture)) {
      // A null reservation ends the loop with nothing written.
      SkeletonVertex* out = r.reserveTriangles(texture, trianglesCount);
      for (int k = 0; out != nullptr && k < trianglesCount; ++k) {
        const int index = triangles[k];
        // A triangle naming a vertex past the list is drawn degenerate at the first vertex.
        const int at = index * 2 + 1 < verticesLength ? index * 2 : 0;
        // uvs are indexed with the same offset as positions, so they share the stride of 2.
        out[k] = {vertices[at], vertices[at + 1], depth, packed, uvs[at], uvs[at + 1]};
      }
    }

    // Called after every non-clipping slot, once that slot's triangles are emitted.
    if (m_pClipper != nullptr) spSkeletonClipping_clipEnd(m_pClipper, slot);
  }
  // Called once after the loop, even when no clip was ever started.
  if (m_pClipper != nullptr) spSkeletonClipping_clipEnd2(m_pClipper);
  if (perSlot) r.setBlend(saved);
}

void CSkeletonSprite::Draw(float frame, float x, float y, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha) {
  // The instance being drawn comes from ms_drawInstance. Without one, or without a skeleton state,
  // the other overload draws with null animation and skin on a temporary state.
  CInstance* instance = ms_drawInstance;
  CSkeletonInstance* state =
      instance != nullptr ? g_SkeletonInstanceHooks.instanceSkeleton(instance) : nullptr;
  if (state == nullptr) {
    Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
    return;
  }
  spBone_setYDown(1);
  // Events 58 and 59 run scripts inside the pose: the state stays alive until the draw returns.
  state->Hold();
  // Unlike the other draws, this one passes the instance to the pose.
  state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, instance, nullptr);
  // The pose may release the state, so its skeleton is drawn only if it was not released.
  if (!state->Released()) {
    DrawSkeleton(state->m_pSkeleton, colour, alpha);
    if (state->m_drawCollision) DrawCollisionBounds(state->m_pBounds);
  }
  state->Unhold();
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, float frame, float x, float y,
                           float xscale, float yscale, float angle, uint32_t colour, float alpha,
                           CInstance* instance) {
  spBone_setYDown(1);
  if (m_pSkeletonData == nullptr) return;
  CSkeletonInstance* state =
      instance != nullptr ? g_SkeletonInstanceHooks.instanceSkeleton(instance) : nullptr;
  const bool temporary = state == nullptr;
  if (temporary) state = new CSkeletonInstance(this);
  state->Hold();
  ChooseAnimation(state, animation);
  ChooseSkin(state, skin);
  state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
  DrawSkeleton(state->m_pSkeleton, colour, alpha);
  state->Unhold();
  // A temporary state is released only after Unhold.
  if (temporary) state->Release();
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y,
                               float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  spBone_setYDown(1);
  if (m_pSkeletonData == nullptr) return;
  // This is always a new state, posed by time rather than frame and released after drawing.
  // Animation and skin are selected unconditionally, even when null.
  auto* state = new CSkeletonInstance(this);
  state->SelectAnimation(animation);
  state->SelectSkin(skin);
  state->SetAnimationTransformTime(time, x, y, xscale, yscale, angle);
  DrawSkeleton(state->m_pSkeleton, colour, alpha);
  state->Release();
}

void CSkeletonSprite::DrawFrame(CSkeletonInstance* source, const char* animation, const char* skin,
                                float frame, float x, float y, float xscale, float yscale, float angle,
                                uint32_t colour, float alpha) {
  spBone_setYDown(1);
  if (source == nullptr || source->m_pSkeleton == nullptr) return;
  auto* copy = new CSkeletonInstance(source);
  if (copy->m_pSkeleton == nullptr) {
    copy->Release();
    return;
  }
  copy->SelectAnimation(animation);
  copy->SelectSkin(skin);
  // The frame is converted to a whole number before posing.
  copy->SetAnimationTransform(static_cast<float>(DoubleToInt32(frame)), x, y, xscale, yscale, angle, nullptr,
                              nullptr);
  const spSkeleton* from = source->m_pSkeleton;
  // Each slot's attachment is copied from the source by slot index and names, within both
  // skeletons' slot counts. A slot with no attachment passes a null attachment name.
  for (int i = 0; i < from->slotsCount && i < copy->m_pSkeleton->slotsCount; ++i) {
    const spSlot* slot = from->slots[i];
    copy->SetAttachment(slot->data->name, slot->attachment != nullptr ? slot->attachment->name : nullptr,
                        true);
  }
  DrawSkeleton(copy->m_pSkeleton, colour, alpha);
  copy->Release();
}

void CSkeletonSprite::DrawCollision(const char* animation, float frame, float x, float y, float xscale,
                                    float yscale, float angle, CSprite* sprite) {
  spBone_setYDown(1);
  if (m_pSkeletonData == nullptr) return;
  auto* state = new CSkeletonInstance(this);
  state->SelectAnimation(animation);
  // The sprite goes to the pose, and only the bounds are drawn.
  state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, sprite);
  DrawCollisionBounds(state->m_pBounds);
  state->Release();
}

void CSkeletonSprite::DrawCollisionBounds(spSkeletonBounds* bounds) {
  if (bounds == nullptr) return;
  const SkeletonRenderHooks& r = g_SkeletonRenderHooks;
  const float x0 = bounds->minX, y0 = bounds->minY, x1 = bounds->maxX, y1 = bounds->maxY;
  // The box outline is drawn first, then every polygon edge. The callback returns false so that no
  // edge cuts the walk short.
  r.drawLine(x0, y0, x0, y1);
  r.drawLine(x0, y1, x1, y1);
  r.drawLine(x1, y1, x1, y0);
  r.drawLine(x1, y0, x0, y0);
  spSkeletonBounds_anyEdge(bounds, [&r](float ax, float ay, float bx, float by) {
    r.drawLine(ax, ay, bx, by);
    return false;
  });
}

void CSkeletonSprite::GetSlotsAtWorldPos(CInstance* instance, const char* animation, const char* skin,
                                         float frame, float x, float y, float xscale, float yscale,
                                         float angle, float px, float py, CDS_List* list) {
  // The list is emptied even when the function returns early below.
  if (list != nullptr) list->Clear();
  spBone_setYDown(1);
  if (m_pSkeletonData == nullptr) return;
  CSkeletonInstance* state =
      instance != nullptr ? g_SkeletonInstanceHooks.instanceSkeleton(instance) : nullptr;
  const bool temporary = state == nullptr;
  // A temporary state takes the given names even when they are null, while an existing one changes
  // only when a name is given.
  if (temporary) {
    state = new CSkeletonInstance(this);
    state->SelectAnimation(animation);
    state->SelectSkin(skin);
  } else {
    if (animation != nullptr) state->SelectAnimation(animation);
    if (skin != nullptr) state->SelectSkin(skin);
  }
  state->Hold();
  state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, instance, nullptr);
  if (!state->Released() && state->m_pSkeleton != nullptr && list != nullptr) {
    spSkeleton* skeleton = state->m_pSkeleton;
    // Draw order is walked from last to first, so the topmost slot under the point is added first.
    for (int i = skeleton->slotsCount - 1; i >= 0; --i) {
      spSlot* slot = skeleton->drawOrder[i];
      if (slot == nullptr || slot->attachment == nullptr || !SlotUnderPoint(slot, px, py)) continue;
      RValue name{};
      QJSetString(&name, slot->data->name);
      list->Add(&name);
      FREE_RValue(&name);
    }
  }
  state->Unhold();
  if (temporary) state->Release();
}
