#include "audio/sound.h"

#include <cstring>

#include "audio/audio_system.h"

int Audio_Find(char const* name) {
  if (name == nullptr) return -1;
  // On duplicate names the highest index wins.
  for (size_t i = names.size(); i-- > 0;)
    if (names[i] != nullptr && std::strcmp(names[i], name) == 0) return static_cast<int>(i);
  return -1;
}
