#include "skeleton/atlas.h"

#include <cstring>

#include "core/float_to_int.h"
#include "skeleton/extension.h"

spAtlasPage* spAtlasPage_create(spAtlas* atlas, const char* name) {
  spAtlasPage* self = SP_NEW(spAtlasPage);
  self->atlas = atlas;
  self->name = _spStrDup(name);
  return self;
}

void spAtlasPage_dispose(spAtlasPage* self) {
  _spAtlasPage_disposeTexture(self);
  SP_FREE(self->name);
  SP_FREE(self);
}

spAtlasRegion* spAtlasRegion_create() { return SP_NEW(spAtlasRegion); }

void spAtlasRegion_dispose(spAtlasRegion* self) {
  SP_FREE(self->name);
  SP_FREE(self->splits);
  SP_FREE(self->pads);
  SP_FREE(self);
}

namespace {

// A span of the atlas text; end is one past the last byte. Nothing here reads at or past end.
struct Str {
  const char* begin;
  const char* end;
  int length() const { return static_cast<int>(end - begin); }
};

bool IsTrimmedSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Skips leading white space and drops trailing carriage returns; trailing spaces stay.
void Trim(Str* str) {
  while (str->begin < str->end && IsTrimmedSpace(*str->begin)) ++str->begin;
  while (str->end > str->begin && str->end[-1] == '\r') --str->end;
}

// Cuts the next line (up to "\n" or the end of the text). False when the text is used up.
bool ReadLine(const char** cursor, const char* end, Str* line) {
  if (*cursor >= end) return false;
  line->begin = *cursor;
  const char* newline = static_cast<const char*>(memchr(*cursor, '\n', static_cast<size_t>(end - *cursor)));
  line->end = newline ? newline : end;
  *cursor = newline ? newline + 1 : end;
  Trim(line);
  return true;
}

// The trimmed text after the first ":"; false when the line has none.
bool BeginPast(Str* str, char c) {
  const char* found = static_cast<const char*>(memchr(str->begin, c, static_cast<size_t>(str->length())));
  if (!found) return false;
  str->begin = found + 1;
  return true;
}

bool ReadValue(const char** cursor, const char* end, Str* value) {
  if (!ReadLine(cursor, end, value)) return false;
  if (!BeginPast(value, ':')) return false;
  Trim(value);
  return true;
}

// Reads up to four comma-separated values; the fourth takes the rest of the line. Returns the count, 0 on
// failure (no line or no ":").
int ReadTuple(const char** cursor, const char* end, Str tuple[4]) {
  Str line;
  if (!ReadLine(cursor, end, &line)) return 0;
  if (!BeginPast(&line, ':')) return 0;
  // Values the line does not have read as empty (0 as numbers), never as a previous line's text.
  for (int k = 0; k < 4; ++k) tuple[k] = {line.end, line.end};
  int i = 0;
  for (; i < 3; ++i) {
    tuple[i].begin = line.begin;
    const char* comma = static_cast<const char*>(memchr(line.begin, ',', static_cast<size_t>(line.length())));
    if (!comma) break;
    tuple[i].end = comma;
    Trim(&tuple[i]);
    line.begin = comma + 1;
  }
  tuple[i].begin = line.begin;
  tuple[i].end = line.end;
  Trim(&tuple[i]);
  return i + 1;
}

char* CopyStr(const Str& str) {
  int n = str.length();
  char* copy = SP_MALLOC(char, n + 1);
  memcpy(copy, str.begin, static_cast<size_t>(n));
  copy[n] = '\0';
  return copy;
}

// A decimal integer with an optional sign; reading stops at the first non-digit. Accumulated wide and
// narrowed with the project's truncation so that a long run of digits cannot overflow.
int ToInt(const Str& str) {
  const char* p = str.begin;
  bool negative = false;
  if (p < str.end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  double value = 0;
  for (; p < str.end && *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  return DoubleToInt32(negative ? -value : value);
}

// A value matches an entry whose leading part equals it; the table is searched from its last entry back.
int IndexOf(const char* const* table, int count, const Str& str) {
  size_t n = static_cast<size_t>(str.length());
  for (int i = count - 1; i >= 1; --i) {
    if (strlen(table[i]) >= n && strncmp(table[i], str.begin, n) == 0) return i;
  }
  return 0;
}

bool IsLeadingPartOf(const Str& str, const char* word) {
  size_t n = static_cast<size_t>(str.length());
  return strlen(word) >= n && strncmp(word, str.begin, n) == 0;
}

const char* const kFormatNames[] = {"", "Alpha", "Intensity", "LuminanceAlpha", "RGB565", "RGBA4444", "RGB888",
                                    "RGBA8888"};
const char* const kFilterNames[] = {"", "Nearest", "Linear", "MipMap", "MipMapNearestNearest",
                                    "MipMapLinearNearest", "MipMapNearestLinear", "MipMapLinearLinear"};

void ReadPageHeader(spAtlasPage* page, Str tuple[4], int count, const char** cursor, const char* end, bool* ok) {
  if (count == 2) {
    page->width = ToInt(tuple[0]);
    page->height = ToInt(tuple[1]);
    count = ReadTuple(cursor, end, tuple);
    if (!count) return;
  }
  page->format = static_cast<spAtlasFormat>(IndexOf(kFormatNames, 8, tuple[0]));
  count = ReadTuple(cursor, end, tuple);
  if (!count) return;
  page->minFilter = static_cast<spAtlasFilter>(IndexOf(kFilterNames, 8, tuple[0]));
  // A filter line with one value names no mag filter.
  page->magFilter = count >= 2 ? static_cast<spAtlasFilter>(IndexOf(kFilterNames, 8, tuple[1])) : SP_ATLAS_UNKNOWN_FILTER;
  Str repeat;
  if (!ReadValue(cursor, end, &repeat)) return;
  page->uWrap = SP_ATLAS_CLAMPTOEDGE;
  page->vWrap = SP_ATLAS_CLAMPTOEDGE;
  if (!IsLeadingPartOf(repeat, "none")) {
    if (repeat.length() == 1 && *repeat.begin == 'x') {
      page->uWrap = SP_ATLAS_REPEAT;
    } else if (repeat.length() == 1 && *repeat.begin == 'y') {
      page->vWrap = SP_ATLAS_REPEAT;
    } else if (IsLeadingPartOf(repeat, "xy")) {
      page->uWrap = SP_ATLAS_REPEAT;
      page->vWrap = SP_ATLAS_REPEAT;
    }
  }
  *ok = true;
}

int* CopyFourInts(const Str tuple[4]) {
  int* values = SP_MALLOC(int, 4);
  for (int i = 0; i < 4; ++i) values[i] = ToInt(tuple[i]);
  return values;
}

bool ReadRegionBody(spAtlasRegion* region, const char** cursor, const char* end) {
  Str value;
  if (!ReadValue(cursor, end, &value)) return false;
  region->rotate = IsLeadingPartOf(value, "true");

  Str tuple[4];
  if (ReadTuple(cursor, end, tuple) != 2) return false;
  region->x = ToInt(tuple[0]);
  region->y = ToInt(tuple[1]);
  if (ReadTuple(cursor, end, tuple) != 2) return false;
  region->width = ToInt(tuple[0]);
  region->height = ToInt(tuple[1]);

  const spAtlasPage* page = region->page;
  // Float division by the page size the texture hook set (a zero size gives infinities, not a fault).
  float pw = static_cast<float>(page->width), ph = static_cast<float>(page->height);
  region->u = region->x / pw;
  region->v = region->y / ph;
  if (region->rotate) {
    region->u2 = (static_cast<float>(region->x) + region->height) / pw;
    region->v2 = (static_cast<float>(region->y) + region->width) / ph;
  } else {
    region->u2 = (static_cast<float>(region->x) + region->width) / pw;
    region->v2 = (static_cast<float>(region->y) + region->height) / ph;
  }

  int count = ReadTuple(cursor, end, tuple);
  if (!count) return false;
  if (count == 4) {
    region->splits = CopyFourInts(tuple);
    count = ReadTuple(cursor, end, tuple);
    if (!count) return false;
    if (count == 4) {
      region->pads = CopyFourInts(tuple);
      if (!ReadTuple(cursor, end, tuple)) return false;
    }
  }
  region->originalWidth = ToInt(tuple[0]);
  region->originalHeight = ToInt(tuple[1]);

  if (!ReadTuple(cursor, end, tuple)) return false;
  region->offsetX = ToInt(tuple[0]);
  region->offsetY = ToInt(tuple[1]);

  if (!ReadValue(cursor, end, &value)) return false;
  region->index = ToInt(value);
  return true;
}

char* JoinPath(const char* dir, const Str& name) {
  size_t dirLength = strlen(dir);
  bool needsSlash = dirLength > 0 && dir[dirLength - 1] != '/' && dir[dirLength - 1] != '\\';
  size_t n = static_cast<size_t>(name.length());
  char* path = SP_MALLOC(char, dirLength + (needsSlash ? 1 : 0) + n + 1);
  memcpy(path, dir, dirLength);
  if (needsSlash) path[dirLength] = '/';
  memcpy(path + dirLength + (needsSlash ? 1 : 0), name.begin, n);
  path[dirLength + (needsSlash ? 1 : 0) + n] = '\0';
  return path;
}

}  // namespace

spAtlas* spAtlas_create(const char* data, int length, const char* dir, void* rendererObject) {
  spAtlas* self = SP_NEW(spAtlas);
  self->rendererObject = rendererObject;
  if (!dir) dir = "";
  const char* cursor = data;
  const char* end = data + (length > 0 ? length : 0);
  spAtlasPage* page = nullptr;
  spAtlasPage* lastPage = nullptr;
  spAtlasRegion* lastRegion = nullptr;
  Str line;
  while (ReadLine(&cursor, end, &line)) {
    if (line.length() == 0) {
      page = nullptr;
      continue;
    }
    if (!page) {
      char* name = CopyStr(line);
      page = spAtlasPage_create(self, name);
      SP_FREE(name);
      Str tuple[4];
      int count = ReadTuple(&cursor, end, tuple);
      bool ok = false;
      if (count) ReadPageHeader(page, tuple, count, &cursor, end, &ok);
      if (!ok) {
        // The page has no texture yet, so the texture hook is not told about it.
        SP_FREE(page->name);
        SP_FREE(page);
        spAtlas_dispose(self);
        return nullptr;
      }
      char* path = JoinPath(dir, line);
      _spAtlasPage_createTexture(page, path);
      SP_FREE(path);
      if (lastPage) lastPage->next = page; else self->pages = page;
      lastPage = page;
      continue;
    }
    spAtlasRegion* region = spAtlasRegion_create();
    region->name = CopyStr(line);
    region->page = page;
    if (lastRegion) lastRegion->next = region; else self->regions = region;
    lastRegion = region;
    if (!ReadRegionBody(region, &cursor, end)) {
      spAtlas_dispose(self);
      return nullptr;
    }
  }
  return self;
}

spAtlas* spAtlas_createFromFile(const char* path, void* rendererObject) {
  const char* lastForward = strrchr(path, '/');
  const char* lastBackward = strrchr(path, '\\');
  const char* lastSlash = lastForward;
  if (lastBackward && (!lastSlash || lastBackward > lastSlash)) lastSlash = lastBackward;
  if (lastSlash == path) ++lastSlash;  // a path whose only separator leads keeps it as the directory
  size_t dirLength = lastSlash ? static_cast<size_t>(lastSlash - path) : 0;
  char* dir = SP_MALLOC(char, dirLength + 1);
  memcpy(dir, path, dirLength);
  dir[dirLength] = '\0';

  int length = 0;
  char* data = _spUtil_readFile(path, &length);
  spAtlas* atlas = data ? spAtlas_create(data, length, dir, rendererObject) : nullptr;
  SP_FREE(data);
  SP_FREE(dir);
  return atlas;
}

void spAtlas_dispose(spAtlas* self) {
  spAtlasPage* page = self->pages;
  while (page) {
    spAtlasPage* next = page->next;
    spAtlasPage_dispose(page);
    page = next;
  }
  spAtlasRegion* region = self->regions;
  while (region) {
    spAtlasRegion* next = region->next;
    spAtlasRegion_dispose(region);
    region = next;
  }
  SP_FREE(self);
}

spAtlasRegion* spAtlas_findRegion(const spAtlas* self, const char* name) {
  for (spAtlasRegion* region = self->regions; region; region = region->next) {
    if (strcmp(region->name, name) == 0) return region;
  }
  return nullptr;
}
