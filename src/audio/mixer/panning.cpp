// initPanning: the output layout of the device format and its 512-position panning table.
#include "audio/mixer/panning.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/mixer/mixer_config.h"
#include "core/console.h"

namespace {
constexpr float kPi = 3.1415927f;

// Each entry is one device layout: the three sample widths that select it, the total slots, the
// count of panned speakers, those speakers with angles in degrees, and the speaker carried by each
// interleaved slot.
struct Layout {
  ALenum formats[3];
  int outputChannels;
  // This is one less than outputChannels wherever the slots include LFE.
  int panned;
  Channel speakers[7];
  int degrees[7];
  Channel slots[8];
};

// Panned speakers in angle order; LFE is never panned. Slots: what each interleaved sample carries.
constexpr Layout kLayouts[] = {
    {{AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_MONO_FLOAT32}, 1, 1, {FRONT_CENTER}, {0}, {FRONT_CENTER}},
    {{AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, AL_FORMAT_STEREO_FLOAT32},
     2, 2, {FRONT_LEFT, FRONT_RIGHT}, {-90, 90}, {FRONT_LEFT, FRONT_RIGHT}},
    {{AL_FORMAT_QUAD8, AL_FORMAT_QUAD16, AL_FORMAT_QUAD32},
     4, 4, {BACK_LEFT, FRONT_LEFT, FRONT_RIGHT, BACK_RIGHT}, {-135, -45, 45, 135},
     {FRONT_LEFT, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT}},
    {{AL_FORMAT_51CHN8, AL_FORMAT_51CHN16, AL_FORMAT_51CHN32},
     6, 5, {BACK_LEFT, FRONT_LEFT, FRONT_CENTER, FRONT_RIGHT, BACK_RIGHT}, {-110, -30, 0, 30, 110},
     {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, BACK_LEFT, BACK_RIGHT}},
    {{AL_FORMAT_61CHN8, AL_FORMAT_61CHN16, AL_FORMAT_61CHN32},
     7, 6, {SIDE_LEFT, FRONT_LEFT, FRONT_CENTER, FRONT_RIGHT, SIDE_RIGHT, BACK_CENTER}, {-90, -30, 0, 30, 90, 180},
     {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_CENTER}},
    {{AL_FORMAT_71CHN8, AL_FORMAT_71CHN16, AL_FORMAT_71CHN32},
     8, 7, {BACK_LEFT, SIDE_LEFT, FRONT_LEFT, FRONT_CENTER, FRONT_RIGHT, SIDE_RIGHT, BACK_RIGHT},
     {-150, -90, -30, 0, 30, 90, 150},
     {FRONT_LEFT, FRONT_RIGHT, FRONT_CENTER, LFE, SIDE_LEFT, SIDE_RIGHT, BACK_LEFT, BACK_RIGHT}},
};

// Unknown formats give null, and initPanning then leaves the table all zero.
const Layout* FindLayout(ALenum format) {
  for (const Layout& layout : kLayouts)
    for (ALenum f : layout.formats)
      if (f == format) return &layout;
  return nullptr;
}

// These are the accepted names for the layout value. LFE has none, so its angle cannot be set.
struct SpeakerName {
  char const* shortName;
  char const* longName;
  Channel channel;
};
constexpr SpeakerName kSpeakerNames[] = {
    {"fl", "front-left", FRONT_LEFT},  {"fr", "front-right", FRONT_RIGHT}, {"fc", "front-center", FRONT_CENTER},
    {"bl", "back-left", BACK_LEFT},    {"br", "back-right", BACK_RIGHT},   {"bc", "back-center", BACK_CENTER},
    {"sl", "side-left", SIDE_LEFT},    {"sr", "side-right", SIDE_RIGHT},
};

// Lengths must match exactly, so "f" does not match "fl".
bool NameIs(char const* name, size_t length, char const* candidate) {
  return std::strlen(candidate) == length && std::strncmp(name, candidate, length) == 0;
}

// The direction of panning position i: 0 ahead, +pi/2 right, +-pi behind, -pi/2 left.
float PositionAngle(int i) {
  const float f = static_cast<float>(i);
  // Each quarter of the 512 positions covers one quadrant. For example, i = 64 gives atan(1) =
  // pi/4, i = 128 gives pi/2, i = 256 gives -pi and i = 384 gives -pi/2.
  if (i < 128) return std::atan(f / (128.0f - f));
  if (i < 256) return kPi / 2 + std::atan((f - 128.0f) / (256.0f - f));
  if (i < 384) return std::atan((f - 256.0f) / (384.0f - f)) - kPi;
  return std::atan((f - 384.0f) / (512.0f - f)) - kPi / 2;
}
}  // namespace

void SetSpeakerArrangement(char const* key, char const* value, SpeakerArrangement* speakers) {
  // A null value is treated as empty, so nothing changes apart from the sort.
  char const* p = value != nullptr ? value : "";
  while (*p != '\0') {
    while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '\0') break;
    char const* end = std::strchr(p, ',');
    const size_t entryLength = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    char entry[128];
    // Entries longer than 127 characters are cut to fit entry, but p still moves past the whole
    // entry.
    const size_t copied = entryLength < sizeof entry - 1 ? entryLength : sizeof entry - 1;
    std::memcpy(entry, p, copied);
    entry[copied] = '\0';
    p += entryLength;

    char* equals = std::strchr(entry, '=');
    // The name ends at '=' or at the end of the entry, with trailing spaces trimmed. Leading
    // separators and spaces were skipped above.
    char* nameEnd = equals != nullptr ? equals : entry + copied;
    while (nameEnd > entry && std::isspace(static_cast<unsigned char>(nameEnd[-1]))) --nameEnd;
    const size_t nameLength = static_cast<size_t>(nameEnd - entry);
    int index = -1;
    for (const SpeakerName& n : kSpeakerNames) {
      if (!NameIs(entry, nameLength, n.shortName) && !NameIs(entry, nameLength, n.longName)) continue;
      // A name matches only a speaker already in the arrangement, so back-center in a 5.1 layout
      // is reported as unknown.
      for (int i = 0; i < speakers->count; ++i)
        if (speakers->channels[i] == n.channel) index = i;
    }
    if (equals == nullptr || index < 0) {
      dbg_csol->Output("Unknown speaker for %s: \"%s\"\n", key, entry);
      continue;
    }
    *nameEnd = '\0';
    errno = 0;
    // Text without digits converts to 0, so "fl=x" sets an angle of 0.
    const long angle = std::strtol(equals + 1, nullptr, 10);
    if (angle < -180 || angle > 180) {
      dbg_csol->Output("Invalid angle for speaker \"%s\": %ld\n", entry, angle);
      continue;
    }
    // Degrees become radians: 30 gives about 0.5236.
    speakers->angles[index] = static_cast<float>(angle) * kPi / 180.0f;
  }
  // Selection sort by angle, each channel moving with its angle.
  for (int i = 0; i < speakers->count; ++i) {
    int smallest = i;
    for (int j = i + 1; j < speakers->count; ++j)
      if (speakers->angles[j] < speakers->angles[smallest]) smallest = j;
    if (smallest == i) continue;
    std::swap(speakers->angles[i], speakers->angles[smallest]);
    std::swap(speakers->channels[i], speakers->channels[smallest]);
  }
}

void ALCdevice_struct::initPanning() {
  // Clearing first means every channel not set below keeps 0.
  std::memset(panningLUT, 0, sizeof(panningLUT));
  const Layout* layout = FindLayout(format);
  if (layout == nullptr) return;
  outputChannels = layout->outputChannels;
  SpeakerArrangement speakers{};
  speakers.count = layout->panned;
  for (int i = 0; i < layout->panned; ++i) {
    speakers.channels[i] = layout->speakers[i];
    speakers.angles[i] = static_cast<float>(layout->degrees[i]) * kPi / 180.0f;
  }
  // The config lookup returns its default, the empty string, so the layout's own angles stand and
  // are only sorted.
  SetSpeakerArrangement("layout", GetConfigValue(nullptr, "layout", ""), &speakers);

  for (int i = 0; i < PANNING_POSITIONS; ++i) {
    float* gains = panningLUT[i];
    // A mono device puts every position fully on the center.
    if (outputChannels == 1) {
      gains[FRONT_CENTER] = 1.0f;
      continue;
    }
    float theta = PositionAngle(i);
    const int n = speakers.count;
    int j = 0;
    while (j + 1 < n && !(speakers.angles[j] <= theta && theta < speakers.angles[j + 1])) ++j;
    if (j + 1 < n) {
      // This is a constant-power split. For stereo at -pi/2 and pi/2, theta 0 gives alpha = pi/4,
      // so each side gets 0.707.
      const float alpha = (kPi / 2) * (theta - speakers.angles[j]) / (speakers.angles[j + 1] - speakers.angles[j]);
      gains[speakers.channels[j]] = std::cos(alpha);
      gains[speakers.channels[j + 1]] = std::sin(alpha);
    } else {
      const int last = n - 1;
      // Angles outside every pair lie on the arc through ±pi. For quad (-135 to 135 degrees) that
      // arc is 90 degrees wide, so theta = 180 degrees gives alpha = pi/4.
      if (theta < speakers.angles[0]) theta += 2 * kPi;
      const float alpha =
          (kPi / 2) * (theta - speakers.angles[last]) / (2 * kPi + speakers.angles[0] - speakers.angles[last]);
      gains[speakers.channels[last]] = std::cos(alpha);
      gains[speakers.channels[0]] = std::sin(alpha);
    }
  }
  // Mix reads speakerMap to route stereo sources on seven-channel outputs.
  for (int i = 0; i < outputChannels; ++i) speakerMap[i] = layout->slots[i];
  applyOutputSlotOrder();
}
