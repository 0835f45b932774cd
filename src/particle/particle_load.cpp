/*
 * Fills g_ParticleImages, one slot per particle shape, with the embedded image found under that
 * shape's name.
 */
#include "particle/particle_load.h"

#include "gfx/graphics_load.h"
#include "particle/particle_draw.h"

void Part_SetupEmbeddedImages() {
  // The names follow the shape numbering, so the name at i fills slot i.
  static const char* const kNames[kParticleShapeCount] = {
      "pt_shape_pixel",  "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
      "pt_shape_circle", "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
      "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};
  for (int i = 0; i < kParticleShapeCount; ++i) g_ParticleImages[i] = EmbeddedImage_Find(kNames[i], false);
}
