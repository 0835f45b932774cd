/*
 * Parses skeleton JSON text into new skeleton data. spSkeletonJson_readSkeletonData builds a Json
 * tree and runs the section readers in a fixed order: skeleton info, bones, slots, IK, transform
 * and path constraints, skins, mesh linking, events and animations. The chain stops at the first
 * reader that returns false. That reader has already stored its message in self->error through
 * Fail, and the partly built data is then disposed. Bones come before slots and constraints, and
 * slots before skins and path constraints, because later sections look up earlier ones by name or
 * index. self->scale multiplies only lengths and positions as they are read.
 */
#include "skeleton/skeleton_json.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "skeleton/arrays.h"
#include "skeleton/atlas_attachment_loader.h"
#include "skeleton/extension.h"
#include "skeleton/region_attachment.h"
#include "skeleton/simple_attachments.h"
#include "skeleton/skeleton_json_internal.h"

using namespace skeleton_json;

// Starts with scale 1 and keeps the given loader. dispose frees the loader only when ownsLoader is
// set, and within this file only spSkeletonJson_create sets it.
spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader) {
  spSkeletonJson* self = SP_NEW(spSkeletonJson);
  self->scale = 1;
  self->attachmentLoader = attachmentLoader;
  return self;
}

// Wraps the atlas in a new atlas attachment loader and marks that loader owned, so
// spSkeletonJson_dispose frees the loader. Nothing here disposes the atlas.
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas) {
  spSkeletonJson* self = spSkeletonJson_createWithLoader(&spAtlasAttachmentLoader_create(atlas)->super);
  self->ownsLoader = 1;
  return self;
}

// Frees the owned loader, the linked-mesh buffer left from reading and the last error message.
void spSkeletonJson_dispose(spSkeletonJson* self) {
  if (self->ownsLoader) spAttachmentLoader_dispose(self->attachmentLoader);
  SP_FREE(self->linkedMeshes);
  SP_FREE(self->error);
  SP_FREE(self);
}

// Joins message and value into a 256-byte buffer, so snprintf truncates any longer text. The copy
// replaces any earlier error. When a root is given it is disposed here too, so a caller passing
// one must not use it afterwards.
void _spSkeletonJson_setError(spSkeletonJson* self, Json* root, const char* message, const char* value) {
  char text[256];
  snprintf(text, sizeof text, "%s%s", Text(message), Text(value));
  SP_FREE(self->error);
  self->error = _spStrDup(text);
  if (root) Json_dispose(root);
}

namespace skeleton_json {

// Records the error without a root and returns false, so a reader can end with `return Fail(...)`
// and the && chain in readSkeletonData stops.
bool Fail(spSkeletonJson* self, const char* message, const char* value) {
  _spSkeletonJson_setError(self, nullptr, message, value);
  return false;
}

// A missing member and a member of another type both fail, with the key named in the message. The
// result points at the tree's own text and is not copied here.
bool RequireString(spSkeletonJson* self, Json* object, const char* key, const char** out) {
  Json* item = Json_getItem(object, key);
  if (!item) return Fail(self, "Member not found: ", key);
  if (item->type != Json_String) return Fail(self, "Invalid string member: ", key);
  *out = item->valueString;
  return true;
}

// Same checks as RequireString, for an array member; the result is the array item itself.
bool RequireArray(spSkeletonJson* self, Json* object, const char* key, Json** out) {
  Json* item = Json_getItem(object, key);
  if (!item) return Fail(self, "Member not found: ", key);
  if (item->type != Json_Array) return Fail(self, "Invalid array member: ", key);
  *out = item;
  return true;
}

// An absent member is not an error and yields defaultValue. A present member that is not a string
// fails, unlike an absent one.
bool OptionalString(spSkeletonJson* self, Json* object, const char* key, const char* defaultValue, const char** out) {
  Json* item = Json_getItem(object, key);
  if (!item) {
    *out = defaultValue;
    return true;
  }
  if (item->type != Json_String) return Fail(self, "Invalid string member: ", key);
  *out = item->valueString;
  return true;
}

namespace {

// Accepts decimal digits and hex letters in either case; any other character gives -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Reads component `index` from the two hex digits at offset index * 2. For example, "ff8000ff"
// with index 1 reads "80", which gives 128 / 255 ≈ 0.502. Text that is too short or holds a bad
// digit yields -1 rather than failing the read.
float ToColor(const char* value, int index) {
  size_t length = strlen(value);
  size_t at = static_cast<size_t>(index) * 2;
  if (at + 2 > length) return -1;
  int high = HexValue(value[at]), low = HexValue(value[at + 1]);
  if (high < 0 || low < 0) return -1;
  return static_cast<float>(high * 16 + low) * (1.0f / 255);
}

// Fills count components in order. A six-digit "rrggbb" read with count 4 leaves alpha at -1,
// because offset 6 + 2 passes the length 6.
void ReadColor(const char* value, float* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = ToColor(value, i);
}

bool ReadCurve(spSkeletonJson* self, Json* frame, spCurveTimeline* timeline, int frameIndex, int framesCount) {
  // The last frame has no curve to the next one.
  if (frameIndex >= framesCount - 1) return true;
  Json* curve = Json_getItem(frame, "curve");
  if (!curve) return true;
  // Any string other than "stepped" is accepted and ignored, as are curve values that are neither
  // strings nor arrays.
  if (curve->type == Json_String) {
    if (strcmp(curve->valueString, "stepped") == 0) spCurveTimeline_setStepped(timeline, frameIndex);
    return true;
  }
  if (curve->type != Json_Array) return true;
  // The first four elements of the array must be numbers; any after them are ignored. A shorter
  // array fails when item runs out before the loop advances past it.
  float c[4];
  Json* item = curve->child;
  for (int i = 0; i < 4; ++i, item = item->next) {
    if (!item || item->type != Json_Number) return Fail(self, "Invalid curve: ", "four numbers expected");
    c[i] = item->valueFloat;
  }
  spCurveTimeline_setCurve(timeline, frameIndex, c[0], c[1], c[2], c[3]);
  return true;
}

// worldVerticesLength is set to verticesLength in both layouts. An array whose size equals
// verticesLength is read as plain x, y pairs scaled by self->scale. A list of any other size is
// read as weighted.
bool ReadVertices(spSkeletonJson* self, Json* attachmentMap, spVertexAttachment* attachment, int verticesLength,
                  int bonesCount) {
  Json* entry;
  if (!RequireArray(self, attachmentMap, "vertices", &entry)) return false;
  const float scale = self->scale;
  attachment->worldVerticesLength = verticesLength;
  // A weighted list is told apart from a plain one only by its size, so weighted data whose value
  // count happens to equal verticesLength would be read as plain.
  if (entry->size == verticesLength) {
    attachment->verticesCount = verticesLength;
    attachment->vertices = SP_MALLOC(float, verticesLength);
    int i = 0;
    for (Json* value = entry->child; value; value = value->next) attachment->vertices[i++] = value->valueFloat * scale;
    return true;
  }
  // Weighted: groups of a bone count k and k (bone index, x, y, weight) quadruples, one group per vertex. Each
  // group takes at least one value, so a vertex count beyond the values cannot match.
  if (verticesLength / 2 > entry->size) return Fail(self, "Invalid vertices: ", "vertex count does not match");
  // These are temporary buffers that start at the list's size. The results are copied out into
  // exact-size arrays, and the buffers are disposed on both success and failure.
  spIntArray* bones = spIntArray_create(entry->size);
  spFloatArray* weights = spFloatArray_create(entry->size);
  int groups = 0;
  bool ok = true;
  // Example with verticesLength 4, meaning two vertices: [1, 0, 10, 20, 1,  2, 0, 5, 6, 0.5, 1, 7,
  // 8, 0.5] has 14 values, not 4, so it is weighted. bones becomes [1, 0, 2, 0, 1], weights gets 9
  // floats, and groups ends at 2, which equals 4 / 2.
  for (Json* value = entry->child; value && ok;) {
    int boneCount = value->valueInt;
    value = value->next;
    if (boneCount < 0) {
      ok = Fail(self, "Invalid vertices: ", "negative bone count");
      break;
    }
    spIntArray_add(bones, boneCount);
    for (int j = 0; j < boneCount; ++j) {
      Json* index = value;
      Json* x = index ? index->next : nullptr;
      Json* y = x ? x->next : nullptr;
      Json* weight = y ? y->next : nullptr;
      // Each influence needs all four values. A list that ends partway through one fails instead
      // of reading past the end.
      if (!weight) {
        ok = Fail(self, "Invalid vertices: ", "influences run past the end");
        break;
      }
      // A bone index must lie in [0, bonesCount), where bonesCount is the count of bones already
      // read into the data.
      if (index->valueInt < 0 || index->valueInt >= bonesCount) {
        ok = Fail(self, "Invalid vertices: ", "bone index outside the skeleton");
        break;
      }
      spIntArray_add(bones, index->valueInt);
      spFloatArray_add(weights, x->valueFloat * scale);
      spFloatArray_add(weights, y->valueFloat * scale);
      spFloatArray_add(weights, weight->valueFloat);
      value = weight->next;
    }
    ++groups;
  }
  // Trailing values start further groups, so extra data fails here just as missing groups do.
  if (ok && groups != verticesLength / 2) ok = Fail(self, "Invalid vertices: ", "vertex count does not match");
  if (ok) {
    // bonesCount counts every stored int, including each group's bone count. verticesCount counts
    // the stored floats, three per influence.
    attachment->bonesCount = bones->size;
    attachment->bones = SP_MALLOC(int, bones->size);
    memcpy(attachment->bones, bones->items, sizeof(int) * bones->size);
    attachment->verticesCount = weights->size;
    attachment->vertices = SP_MALLOC(float, weights->size);
    memcpy(attachment->vertices, weights->items, sizeof(float) * weights->size);
  }
  spIntArray_dispose(bones);
  spFloatArray_dispose(weights);
  return ok;
}

}  // namespace skeleton_json

namespace {

// Reserves array storage for count items; the count field grows as items are read so that a failed read
// disposes exactly what was made.
template <typename T>
T** Reserve(int count) {
  // calloc gives zeroed slots. A negative or zero count asks for zero items, so a section read
  // from an empty array stores nothing.
  return SP_CALLOC(T*, count > 0 ? count : 0);
}

// The "skeleton" section is optional. When it is present, both "hash" and "spine" are required
// strings, while width and height default to 0.
bool ReadSkeletonInfo(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* skeleton = Json_getItem(root, "skeleton");
  if (!skeleton) return true;
  const char* hash;
  const char* spine;
  if (!RequireString(self, skeleton, "hash", &hash) || !RequireString(self, skeleton, "spine", &spine)) return false;
  data->hash = _spStrDup(hash);
  data->version = _spStrDup(spine);
  data->width = Json_getFloat(skeleton, "width", 0);
  data->height = Json_getFloat(skeleton, "height", 0);
  return true;
}

// "bones" is required. Each bone's parent is looked up among the bones already stored, so a parent
// must be listed before its children.
bool ReadBones(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* bones;
  if (!RequireArray(self, root, "bones", &bones)) return false;
  data->bones = Reserve<spBoneData>(bones->size);
  const float scale = self->scale;
  for (Json* boneMap = bones->child; boneMap; boneMap = boneMap->next) {
    const char* name;
    if (!RequireString(self, boneMap, "name", &name)) return false;
    spBoneData* parent = nullptr;
    const char* parentName = Json_getString(boneMap, "parent", nullptr);
    if (parentName) {
      parent = spSkeletonData_findBone(data, parentName);
      if (!parent) return Fail(self, "Parent bone not found: ", parentName);
    }
    const char* transform;
    if (!OptionalString(self, boneMap, "transform", "normal", &transform)) return false;
    // The bone takes the current count as its index and is stored and counted before its fields
    // are read. A later failure therefore disposes every bone made so far.
    spBoneData* bone = spBoneData_create(data->bonesCount, name, parent);
    data->bones[data->bonesCount++] = bone;
    // Length and position are multiplied by scale; rotation, scale and shear are stored as read.
    bone->length = Json_getFloat(boneMap, "length", 0) * scale;
    bone->x = Json_getFloat(boneMap, "x", 0) * scale;
    bone->y = Json_getFloat(boneMap, "y", 0) * scale;
    bone->rotation = Json_getFloat(boneMap, "rotation", 0);
    bone->scaleX = Json_getFloat(boneMap, "scaleX", 1);
    bone->scaleY = Json_getFloat(boneMap, "scaleY", 1);
    bone->shearX = Json_getFloat(boneMap, "shearX", 0);
    bone->shearY = Json_getFloat(boneMap, "shearY", 0);
    static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                         "noScaleOrReflection"};
    // The search starts at index 1. "normal", and any unknown name, leave the transform mode that
    // spBoneData_create gave.
    for (int i = 1; i < 5; ++i)
      if (strcmp(transform, kModes[i]) == 0) bone->transformMode = static_cast<spTransformMode>(i);
  }
  return true;
}

// "slots" is optional. Each slot's bone must already exist, and an invalid "blend" type fails
// before the slot is created.
bool ReadSlots(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* slots = Json_getItem(root, "slots");
  if (!slots) return true;
  data->slots = Reserve<spSlotData>(slots->size);
  for (Json* slotMap = slots->child; slotMap; slotMap = slotMap->next) {
    const char* name;
    const char* boneName;
    const char* blend;
    if (!RequireString(self, slotMap, "name", &name) || !RequireString(self, slotMap, "bone", &boneName)) return false;
    spBoneData* bone = spSkeletonData_findBone(data, boneName);
    if (!bone) return Fail(self, "Slot bone not found: ", boneName);
    if (!OptionalString(self, slotMap, "blend", "normal", &blend)) return false;
    spSlotData* slot = spSlotData_create(data->slotsCount, name, bone);
    data->slots[data->slotsCount++] = slot;
    // Color digits that do not parse become -1 in that component rather than failing the read.
    if (const char* color = Json_getString(slotMap, "color", nullptr)) {
      float c[4];
      ReadColor(color, c, 4);
      slot->color = {c[0], c[1], c[2], c[3]};
    }
    if (const char* dark = Json_getString(slotMap, "dark", nullptr)) {
      float c[4];
      ReadColor(dark, c, 4);
      // A dark color is allocated only when the slot gives "dark"; otherwise the created slot's
      // darkColor is left unchanged.
      slot->darkColor = spColor_create();
      *slot->darkColor = {c[0], c[1], c[2], c[3]};
    }
    Json* attachment = Json_getItem(slotMap, "attachment");
    // An attachment value that is not a string is ignored.
    if (attachment && attachment->type == Json_String) spSlotData_setAttachmentName(slot, attachment->valueString);
    // Any other blend name, including "normal", leaves the blend mode the slot was created with.
    if (strcmp(blend, "additive") == 0) slot->blendMode = SP_BLEND_MODE_ADDITIVE;
    else if (strcmp(blend, "multiply") == 0) slot->blendMode = SP_BLEND_MODE_MULTIPLY;
    else if (strcmp(blend, "screen") == 0) slot->blendMode = SP_BLEND_MODE_SCREEN;
  }
  return true;
}

// Reads the required "bones" list of a constraint into bone data (each name must exist).
template <typename Data>
bool ReadConstraintBones(spSkeletonJson* self, Json* constraintMap, spSkeletonData* data, Data* constraint,
                         const char* notFound) {
  Json* bones;
  if (!RequireArray(self, constraintMap, "bones", &bones)) return false;
  // The array is zero-filled to the list size, and bonesCount grows with each stored bone, so a
  // failure leaves a consistent prefix. A non-string entry fails with no name given.
  constraint->bones = SP_CALLOC(spBoneData*, bones->size);
  for (Json* boneMap = bones->child; boneMap; boneMap = boneMap->next) {
    const char* name = boneMap->type == Json_String ? boneMap->valueString : nullptr;
    spBoneData* bone = name ? spSkeletonData_findBone(data, name) : nullptr;
    if (!bone) return Fail(self, notFound, name);
    constraint->bones[constraint->bonesCount++] = bone;
  }
  return true;
}

bool ReadTargetBone(spSkeletonJson* self, Json* constraintMap, spSkeletonData* data, spBoneData** target) {
  // A missing "target" and an unknown bone name both fail, naming the target.
  const char* name = Json_getString(constraintMap, "target", nullptr);
  *target = name ? spSkeletonData_findBone(data, name) : nullptr;
  if (!*target) return Fail(self, "Target bone not found: ", name);
  return true;
}

// "ik" is optional. Each constraint needs a name, its bones and a target bone; otherwise the
// defaults are order 0 and mix 1.
bool ReadIkConstraints(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* list = Json_getItem(root, "ik");
  if (!list) return true;
  data->ikConstraints = Reserve<spIkConstraintData>(list->size);
  for (Json* map = list->child; map; map = map->next) {
    const char* name;
    if (!RequireString(self, map, "name", &name)) return false;
    spIkConstraintData* constraint = spIkConstraintData_create(name);
    data->ikConstraints[data->ikConstraintsCount++] = constraint;
    constraint->order = Json_getInt(map, "order", 0);
    if (!ReadConstraintBones(self, map, data, constraint, "IK bone not found: ")) return false;
    if (!ReadTargetBone(self, map, data, &constraint->target)) return false;
    // bendPositive defaults to 1, which gives bend direction 1; a zero value gives -1.
    constraint->bendDirection = Json_getInt(map, "bendPositive", 1) ? 1 : -1;
    constraint->compress = Json_getInt(map, "compress", 0) ? 1 : 0;
    constraint->stretch = Json_getInt(map, "stretch", 0) ? 1 : 0;
    constraint->uniform = Json_getInt(map, "uniform", 0) ? 1 : 0;
    constraint->mix = Json_getFloat(map, "mix", 1);
  }
  return true;
}

// Only the x and y offsets are multiplied by scale. The rotation, scale and shear offsets and all
// four mixes are stored as read, with the mixes defaulting to 1.
bool ReadTransformConstraints(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* list = Json_getItem(root, "transform");
  if (!list) return true;
  data->transformConstraints = Reserve<spTransformConstraintData>(list->size);
  const float scale = self->scale;
  for (Json* map = list->child; map; map = map->next) {
    const char* name;
    if (!RequireString(self, map, "name", &name)) return false;
    spTransformConstraintData* constraint = spTransformConstraintData_create(name);
    data->transformConstraints[data->transformConstraintsCount++] = constraint;
    constraint->order = Json_getInt(map, "order", 0);
    if (!ReadConstraintBones(self, map, data, constraint, "Transform bone not found: ")) return false;
    if (!ReadTargetBone(self, map, data, &constraint->target)) return false;
    constraint->local = Json_getInt(map, "local", 0);
    constraint->relative = Json_getInt(map, "relative", 0);
    constraint->offsetRotation = Json_getFloat(map, "rotation", 0);
    constraint->offsetX = Json_getFloat(map, "x", 0) * scale;
    constraint->offsetY = Json_getFloat(map, "y", 0) * scale;
    constraint->offsetScaleX = Json_getFloat(map, "scaleX", 0);
    constraint->offsetScaleY = Json_getFloat(map, "scaleY", 0);
    constraint->offsetShearY = Json_getFloat(map, "shearY", 0);
    constraint->rotateMix = Json_getFloat(map, "rotateMix", 1);
    constraint->translateMix = Json_getFloat(map, "translateMix", 1);
    constraint->scaleMix = Json_getFloat(map, "scaleMix", 1);
    constraint->shearMix = Json_getFloat(map, "shearMix", 1);
  }
  return true;
}

// A mode member: absent gives the default index, a known name its index, an unknown name 0.
bool ReadMode(spSkeletonJson* self, Json* map, const char* key, const char* defaultName,
              std::initializer_list<const char*> names, int* out) {
  const char* value;
  if (!OptionalString(self, map, key, defaultName, &value)) return false;
  *out = 0;
  int i = 0;
  for (const char* name : names) {
    if (strcmp(value, name) == 0) *out = i;
    ++i;
  }
  return true;
}

// Unlike IK and transform constraints, a path constraint's target is a slot, looked up among the
// slots already read.
bool ReadPathConstraints(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* list = Json_getItem(root, "path");
  if (!list) return true;
  data->pathConstraints = Reserve<spPathConstraintData>(list->size);
  const float scale = self->scale;
  for (Json* map = list->child; map; map = map->next) {
    const char* name;
    if (!RequireString(self, map, "name", &name)) return false;
    spPathConstraintData* constraint = spPathConstraintData_create(name);
    data->pathConstraints[data->pathConstraintsCount++] = constraint;
    constraint->order = Json_getInt(map, "order", 0);
    if (!ReadConstraintBones(self, map, data, constraint, "Path bone not found: ")) return false;
    const char* targetName = Json_getString(map, "target", nullptr);
    constraint->target = targetName ? spSkeletonData_findSlot(data, targetName) : nullptr;
    if (!constraint->target) return Fail(self, "Target slot not found: ", targetName);
    int positionMode, spacingMode, rotateMode;
    if (!ReadMode(self, map, "positionMode", "percent", {"fixed", "percent"}, &positionMode) ||
        !ReadMode(self, map, "spacingMode", "length", {"length", "fixed", "percent"}, &spacingMode) ||
        !ReadMode(self, map, "rotateMode", "tangent", {"tangent", "chain", "chainScale"}, &rotateMode))
      return false;
    // The list order in each ReadMode call becomes the integer cast to the enum here.
    constraint->positionMode = static_cast<spPositionMode>(positionMode);
    constraint->spacingMode = static_cast<spSpacingMode>(spacingMode);
    constraint->rotateMode = static_cast<spRotateMode>(rotateMode);
    constraint->offsetRotation = Json_getFloat(map, "rotation", 0);
    constraint->position = Json_getFloat(map, "position", 0);
    // Position is scaled only in fixed mode, and spacing only in length or fixed mode; percent
    // values are stored as read.
    if (constraint->positionMode == SP_POSITION_MODE_FIXED) constraint->position *= scale;
    constraint->spacing = Json_getFloat(map, "spacing", 0);
    if (constraint->spacingMode == SP_SPACING_MODE_LENGTH || constraint->spacingMode == SP_SPACING_MODE_FIXED)
      constraint->spacing *= scale;
    constraint->rotateMix = Json_getFloat(map, "rotateMix", 1);
    constraint->translateMix = Json_getFloat(map, "translateMix", 1);
  }
  return true;
}

// Capacity grows from anything below 4 to 8 and then doubles: 0, 8, 16, 32. Each entry keeps
// pointers to the parent and skin names inside the parsed tree, so LinkMeshes must use the list
// before readSkeletonData disposes the root.
void AddLinkedMesh(spSkeletonJson* self, spMeshAttachment* mesh, const char* skin, int slotIndex, const char* parent) {
  if (self->linkedMeshCount == self->linkedMeshCapacity) {
    self->linkedMeshCapacity = self->linkedMeshCapacity < 4 ? 8 : self->linkedMeshCapacity * 2;
    self->linkedMeshes = SP_REALLOC(self->linkedMeshes, _spLinkedMesh, self->linkedMeshCapacity);
  }
  self->linkedMeshes[self->linkedMeshCount++] = {parent, skin, slotIndex, mesh};
}

// Leaves the color untouched when the entry has no "color" member.
void ReadAttachmentColor(Json* map, spColor* color) {
  if (const char* text = Json_getString(map, "color", nullptr)) {
    float c[4];
    ReadColor(text, c, 4);
    *color = {c[0], c[1], c[2], c[3]};
  }
}

// Reads the rest of a mesh entry. A mesh with "parent" is recorded for linking after every skin is read.
bool ReadMesh(spSkeletonJson* self, Json* map, spMeshAttachment* mesh, const char* path, int slotIndex,
              spSkeletonData* data, bool* linked) {
  const float scale = self->scale;
  mesh->path = _spStrDup(path);
  ReadAttachmentColor(map, &mesh->color);
  // An absent width or height defaults to 32 before it is multiplied by scale.
  mesh->width = Json_getFloat(map, "width", 32) * scale;
  mesh->height = Json_getFloat(map, "height", 32) * scale;
  Json* parent = Json_getItem(map, "parent");
  if (parent) {
    if (parent->type != Json_String) return Fail(self, "Invalid string member: ", "parent");
    // A mesh with a parent reads only deform, which defaults to 1, and stops here. Its UVs,
    // vertices and configuration come in LinkMeshes once the parent mesh exists. A missing skin
    // name is recorded as null.
    mesh->inheritDeform = Json_getInt(map, "deform", 1);
    *linked = true;
    AddLinkedMesh(self, mesh, Json_getString(map, "skin", nullptr), slotIndex, parent->valueString);
    return true;
  }
  Json* triangles;
  Json* uvs;
  if (!RequireArray(self, map, "triangles", &triangles) || !RequireArray(self, map, "uvs", &uvs)) return false;
  // uvs holds two floats per vertex, so triangle indices must lie in [0, uvs / 2). For example, 8
  // uv values allow indices 0 to 3.
  const int verticesLength = uvs->size;
  mesh->regionUVs = SP_MALLOC(float, verticesLength);
  int i = 0;
  for (Json* value = uvs->child; value; value = value->next) mesh->regionUVs[i++] = value->valueFloat;
  mesh->trianglesCount = triangles->size;
  mesh->triangles = SP_MALLOC(uint16_t, triangles->size);
  i = 0;
  for (Json* value = triangles->child; value; value = value->next) {
    if (value->valueInt < 0 || value->valueInt >= verticesLength / 2) return Fail(self, "Invalid triangles: ", path);
    mesh->triangles[i++] = static_cast<uint16_t>(value->valueInt);
  }
  // The vertices must describe as many world floats as there are uv values. Once they are read,
  // the UVs are updated from the stored region UVs.
  if (!ReadVertices(self, map, &mesh->super, verticesLength, data->bonesCount)) return false;
  spMeshAttachment_updateUVs(mesh);
  // Hull defaults to 0, and the edges array is optional.
  mesh->hullLength = Json_getInt(map, "hull", 0);
  if (Json* edges = Json_getItem(map, "edges")) {
    mesh->edgesCount = edges->size;
    mesh->edges = SP_MALLOC(int, edges->size);
    i = 0;
    for (Json* value = edges->child; value; value = value->next) mesh->edges[i++] = value->valueInt;
  }
  return true;
}

// Reads "vertexCount" (not negative) and the vertices for twice as many world floats.
bool ReadCountedVertices(spSkeletonJson* self, Json* map, spVertexAttachment* attachment, int bonesCount,
                         int* vertexCount) {
  *vertexCount = Json_getInt(map, "vertexCount", 0);
  // The upper bound keeps vertexCount * 2 within int: 0x3FFFFFFF * 2 is 0x7FFFFFFE.
  if (*vertexCount < 0 || *vertexCount > 0x3FFFFFFF) return Fail(self, "Invalid vertexCount: ", attachment->super.name);
  return ReadVertices(self, map, attachment, *vertexCount * 2, bonesCount);
}

// Fills an attachment made by the loader from its entry. False leaves the attachment to the caller; linked
// is set for a mesh whose parent is resolved later.
bool ReadAttachmentBody(spSkeletonJson* self, Json* map, spAttachment* attachment, const char* path, int slotIndex,
                        spSkeletonData* data, bool* linked) {
  const float scale = self->scale;
  int vertexCount;
  switch (attachment->type) {
    case SP_ATTACHMENT_REGION: {
      spRegionAttachment* region = reinterpret_cast<spRegionAttachment*>(attachment);
      region->path = _spStrDup(path);
      region->x = Json_getFloat(map, "x", 0) * scale;
      region->y = Json_getFloat(map, "y", 0) * scale;
      region->scaleX = Json_getFloat(map, "scaleX", 1);
      region->scaleY = Json_getFloat(map, "scaleY", 1);
      region->rotation = Json_getFloat(map, "rotation", 0);
      region->width = Json_getFloat(map, "width", 32) * scale;
      region->height = Json_getFloat(map, "height", 32) * scale;
      ReadAttachmentColor(map, &region->color);
      // The offsets are computed from the fields set above, so they must be read first.
      spRegionAttachment_updateOffset(region);
      return true;
    }
    case SP_ATTACHMENT_BOUNDING_BOX:
      return ReadCountedVertices(self, map, reinterpret_cast<spVertexAttachment*>(attachment), data->bonesCount,
                                 &vertexCount);
    case SP_ATTACHMENT_MESH:
    case SP_ATTACHMENT_LINKED_MESH:
      return ReadMesh(self, map, reinterpret_cast<spMeshAttachment*>(attachment), path, slotIndex, data, linked);
    case SP_ATTACHMENT_PATH: {
      spPathAttachment* pathAttachment = reinterpret_cast<spPathAttachment*>(attachment);
      pathAttachment->closed = Json_getInt(map, "closed", 0);
      pathAttachment->constantSpeed = Json_getInt(map, "constantSpeed", 1);
      if (!ReadCountedVertices(self, map, &pathAttachment->super, data->bonesCount, &vertexCount)) return false;
      Json* lengths;
      if (!RequireArray(self, map, "lengths", &lengths)) return false;
      // A path keeps one length per three vertices, so vertexCount 6 needs at least 2 lengths. Any
      // extra lengths are ignored, and fewer lengths fail.
      int count = vertexCount / 3;
      if (lengths->size < count) return Fail(self, "Invalid lengths: ", attachment->name);
      pathAttachment->lengthsLength = count;
      pathAttachment->lengths = SP_CALLOC(float, count);
      Json* value = lengths->child;
      for (int i = 0; i < count; ++i, value = value->next) pathAttachment->lengths[i] = value->valueFloat * scale;
      return true;
    }
    case SP_ATTACHMENT_POINT: {
      spPointAttachment* point = reinterpret_cast<spPointAttachment*>(attachment);
      point->x = Json_getFloat(map, "x", 0) * scale;
      point->y = Json_getFloat(map, "y", 0) * scale;
      point->rotation = Json_getFloat(map, "rotation", 0);
      ReadAttachmentColor(map, &point->color);
      return true;
    }
    case SP_ATTACHMENT_CLIPPING: {
      spClippingAttachment* clip = reinterpret_cast<spClippingAttachment*>(attachment);
      // The end slot is set only when "end" is given and is looked up among the slots read.
      if (const char* end = Json_getString(map, "end", nullptr)) clip->endSlot = spSkeletonData_findSlot(data, end);
      return ReadCountedVertices(self, map, &clip->super, data->bonesCount, &vertexCount);
    }
  }
  return true;
}

// An absent "type" means region. An unknown type name fails, naming the type.
bool ReadAttachmentType(spSkeletonJson* self, Json* map, spAttachmentType* type) {
  const char* typeName;
  if (!OptionalString(self, map, "type", "region", &typeName)) return false;
  static const struct {
    const char* name;
    spAttachmentType type;
  } kTypes[] = {{"region", SP_ATTACHMENT_REGION}, {"boundingbox", SP_ATTACHMENT_BOUNDING_BOX},
                {"mesh", SP_ATTACHMENT_MESH},     {"linkedmesh", SP_ATTACHMENT_LINKED_MESH},
                {"path", SP_ATTACHMENT_PATH},     {"clipping", SP_ATTACHMENT_CLIPPING},
                {"point", SP_ATTACHMENT_POINT}};
  for (const auto& entry : kTypes) {
    if (strcmp(typeName, entry.name) == 0) {
      *type = entry.type;
      return true;
    }
  }
  return Fail(self, "Unknown attachment type: ", typeName);
}

bool ReadSkinAttachment(spSkeletonJson* self, Json* map, spSkin* skin, int slotIndex, spSkeletonData* data) {
  // The member's key is the name under which the skin stores the attachment. "name" defaults to
  // that key, and "path" defaults to the resolved name.
  const char* skinAttachmentName = map->name;
  const char* name = nullptr;
  const char* path = nullptr;
  spAttachmentType type = SP_ATTACHMENT_REGION;  // set by ReadAttachmentType before any use
  if (!OptionalString(self, map, "name", skinAttachmentName, &name) ||
      !OptionalString(self, map, "path", name, &path) || !ReadAttachmentType(self, map, &type))
    return false;
  spAttachmentLoader* loader = self->attachmentLoader;
  spAttachment* attachment = spAttachmentLoader_createAttachment(loader, skin, type, name, path);
  // When the loader makes no attachment, a loader error fails the read. Without one the entry is
  // skipped and nothing is added to the skin.
  if (!attachment) {
    if (loader->error1) return Fail(self, loader->error1, loader->error2);
    return true;
  }
  bool linked = false;
  if (!ReadAttachmentBody(self, map, attachment, path, slotIndex, data, &linked)) {
    // The attachment is not yet in the skin, so it is disposed here and the skin owns nothing from
    // the failed entry.
    spAttachment_dispose(attachment);
    return false;
  }
  // Path and point attachments are not configured; linked meshes are, once their parent is set.
  if (!linked && attachment->type != SP_ATTACHMENT_PATH && attachment->type != SP_ATTACHMENT_POINT)
    spAttachmentLoader_configureAttachment(loader, attachment);
  // The attachment is stored under the member's key, not under its "name" value.
  spSkin_addAttachment(skin, slotIndex, skinAttachmentName, attachment);
  return true;
}

bool ReadSkins(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* skins = Json_getItem(root, "skins");
  if (!skins) return true;
  data->skins = Reserve<spSkin>(skins->size);
  for (Json* skinMap = skins->child; skinMap; skinMap = skinMap->next) {
    // Members without a name are skipped. The skin is stored and counted before its attachments
    // are read, so a failure disposes it with the data.
    if (!skinMap->name) continue;  // skins are members of an object
    spSkin* skin = spSkin_create(skinMap->name);
    data->skins[data->skinsCount++] = skin;
    // A skin named "default" becomes the default skin; LinkMeshes uses it for linked meshes that
    // name no skin.
    if (strcmp(skinMap->name, "default") == 0) data->defaultSkin = skin;
    for (Json* slotEntry = skinMap->child; slotEntry; slotEntry = slotEntry->next) {
      if (!slotEntry->name) continue;
      int slotIndex = spSkeletonData_findSlotIndex(data, slotEntry->name);
      for (Json* attachmentMap = slotEntry->child; attachmentMap; attachmentMap = attachmentMap->next) {
        if (!attachmentMap->name) continue;
        if (!ReadSkinAttachment(self, attachmentMap, skin, slotIndex, data)) return false;
      }
    }
  }
  return true;
}

// Runs after every skin is read, because a parent mesh may be in any skin. The skin is found by
// name, or is the default skin when none was given. The parent is found by slot index and name,
// and it must be a plain mesh. Each mesh then takes its parent's data, updates its UVs and
// receives the loader configuration that ReadSkinAttachment held back.
bool LinkMeshes(spSkeletonJson* self, spSkeletonData* data) {
  for (int i = 0; i < self->linkedMeshCount; ++i) {
    const _spLinkedMesh& linked = self->linkedMeshes[i];
    spSkin* skin = linked.skin ? spSkeletonData_findSkin(data, linked.skin) : data->defaultSkin;
    if (!skin) return Fail(self, "Skin not found: ", linked.skin);
    spAttachment* parent = spSkin_getAttachment(skin, linked.slotIndex, linked.parent);
    if (!parent || parent->type != SP_ATTACHMENT_MESH) return Fail(self, "Parent mesh not found: ", linked.parent);
    spMeshAttachment_setParentMesh(linked.mesh, reinterpret_cast<spMeshAttachment*>(parent));
    spMeshAttachment_updateUVs(linked.mesh);
    spAttachmentLoader_configureAttachment(self->attachmentLoader, &linked.mesh->super.super);
  }
  return true;
}

// "events" is optional, and members without a name are skipped. Volume and balance are read only
// for events that give an "audio" path; otherwise they keep their created values.
bool ReadEvents(spSkeletonJson*, Json* root, spSkeletonData* data) {
  Json* events = Json_getItem(root, "events");
  if (!events) return true;
  data->events = Reserve<spEventData>(events->size);
  for (Json* eventMap = events->child; eventMap; eventMap = eventMap->next) {
    if (!eventMap->name) continue;
    spEventData* event = spEventData_create(eventMap->name);
    data->events[data->eventsCount++] = event;
    event->intValue = Json_getInt(eventMap, "int", 0);
    event->floatValue = Json_getFloat(eventMap, "float", 0);
    event->stringValue = _spStrDup(Json_getString(eventMap, "string", nullptr));
    event->audioPath = _spStrDup(Json_getString(eventMap, "audio", nullptr));
    if (event->audioPath) {
      event->volume = Json_getFloat(eventMap, "volume", 1);
      event->balance = Json_getFloat(eventMap, "balance", 0);
    }
  }
  return true;
}

// Each named member of "animations" is read by ReadAnimation with the data built so far. The first
// failure stops the loop.
bool ReadAnimations(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  Json* animations = Json_getItem(root, "animations");
  if (!animations) return true;
  data->animations = Reserve<spAnimation>(animations->size);
  for (Json* animationMap = animations->child; animationMap; animationMap = animationMap->next) {
    if (!animationMap->name) continue;
    if (!ReadAnimation(self, animationMap, data)) return false;
  }
  return true;
}

}  // namespace

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json) {
  // Clears the error and linked-mesh list left by an earlier call, so neither carries into this
  // read.
  SP_FREE(self->error);
  self->error = nullptr;
  self->linkedMeshCount = 0;
  Json* root = Json_create(json);
  if (!root) {
    // A text that does not parse leaves no data at all; the parser's own message becomes the
    // error.
    _spSkeletonJson_setError(self, nullptr, "Invalid skeleton JSON: ", Json_getError());
    return nullptr;
  }
  spSkeletonData* data = spSkeletonData_create();
  // The order carries the name and index lookups between sections. Linking sits right after skins
  // and before the root is disposed, because the linked entries point into the tree.
  bool ok = ReadSkeletonInfo(self, root, data) && ReadBones(self, root, data) && ReadSlots(self, root, data) &&
            ReadIkConstraints(self, root, data) && ReadTransformConstraints(self, root, data) &&
            ReadPathConstraints(self, root, data) && ReadSkins(self, root, data) && LinkMeshes(self, data) &&
            ReadEvents(self, root, data) && ReadAnimations(self, root, data);
  // The linked entries point into the root disposed next, so the count is cleared before they go
  // stale; the buffer is kept for reuse.
  self->linkedMeshCount = 0;
  Json_dispose(root);
  if (!ok) {
    // Disposes everything the readers stored and counted before the failure, so a failed read
    // returns null and keeps only the error message.
    spSkeletonData_dispose(data);
    return nullptr;
  }
  return data;
}

// An unreadable or empty file sets the error, naming the path, and returns null without parsing.
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path) {
  int length = 0;
  char* text = _spUtil_readFile(path, &length);
  if (!text || length == 0) {
    SP_FREE(text);
    _spSkeletonJson_setError(self, nullptr, "Unable to read skeleton file: ", path);
    return nullptr;
  }
  // The reader takes a terminated text.
  char* terminated = SP_MALLOC(char, static_cast<size_t>(length) + 1);
  memcpy(terminated, text, static_cast<size_t>(length));
  terminated[length] = '\0';
  SP_FREE(text);
  spSkeletonData* data = spSkeletonJson_readSkeletonData(self, terminated);
  SP_FREE(terminated);
  return data;
}
