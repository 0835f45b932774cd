#pragma once
// A skeleton sprite made from a kind body as the sprite writer lays it out (version, JSON length, atlas
// length, the version's words, then the payload), handed to the data-file constructors with the bytes
// present after the header, as the sprite reader does. Unknown versions and cut headers give null.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "skeleton/skeleton_sprite.h"

inline uint32_t BodyWord(const std::vector<uint8_t>& body, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, body.data() + at, 4);
  return v;
}

inline std::unique_ptr<CSkeletonSprite> SkeletonFromBody(std::vector<uint8_t>& body) {
  if (body.size() < 16) return nullptr;
  const uint32_t version = BodyWord(body, 0), json = BodyWord(body, 4), atlas = BodyWord(body, 8);
  char* base = reinterpret_cast<char*>(body.data());
  if (version == 0 || version == 1) {
    if (body.size() < 24) return nullptr;
    return std::make_unique<CSkeletonSprite>(base + 24, body.size() - 24, json, atlas, BodyWord(body, 12),
                                             BodyWord(body, 16), BodyWord(body, 20));
  }
  if (version == 2)
    return std::make_unique<CSkeletonSprite>(base + 16, body.size() - 16, json, atlas, BodyWord(body, 12));
  return nullptr;
}
