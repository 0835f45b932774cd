#pragma once
// An attachment loader that finds region and mesh textures in an atlas (held, not owned).
#include "skeleton/atlas.h"
#include "skeleton/attachment_loader.h"

struct spAtlasAttachmentLoader {
  spAttachmentLoader super;
  spAtlas* atlas;
};

spAtlasAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);
