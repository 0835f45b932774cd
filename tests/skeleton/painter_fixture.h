#pragma once
// The drawing fixture skeleton (tests/fixtures/skeleton/painter.*): regions, a four-vertex mesh, a clipping
// triangle ending at the slot it clips, a region after the clip and a bounding box. The atlas page is 64 x 64
// with four 32 x 32 regions: red, green, blue and checker.
#include <gtest/gtest.h>

#include <string>

#include "skeleton/atlas.h"
#include "skeleton/skeleton_json.h"
#include "skeleton/skeleton_sprite.h"
#include "support/temp_directory.h"

// A skeleton sprite holding the painter fixture, its page texture `texture` (the default provider's 0 when
// not given); none (with a test failure) when the fixture cannot be read.
inline CSkeletonSprite* NewPainterSkeleton(int texture = 0) {
  auto* skeleton = new CSkeletonSprite();
  const std::string atlas = ReadFileBytes(std::string(MX_FIXTURES_DIR) + "/skeleton/painter.atlas");
  skeleton->m_pAtlas = spAtlas_create(atlas.data(), static_cast<int>(atlas.size()), "", nullptr);
  EXPECT_NE(skeleton->m_pAtlas, nullptr);
  if (skeleton->m_pAtlas == nullptr) return skeleton;
  skeleton->m_pAtlas->pages->rendererObject = texture;
  skeleton->m_pSkeletonJson = spSkeletonJson_create(skeleton->m_pAtlas);
  const std::string json = ReadFileBytes(std::string(MX_FIXTURES_DIR) + "/skeleton/painter.json");
  skeleton->m_pSkeletonData = spSkeletonJson_readSkeletonData(skeleton->m_pSkeletonJson, json.c_str());
  EXPECT_NE(skeleton->m_pSkeletonData, nullptr)
      << (skeleton->m_pSkeletonJson->error ? skeleton->m_pSkeletonJson->error : "");
  return skeleton;
}
