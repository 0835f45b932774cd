/*
 * Implements the shared fixtures. The page-texture provider appends a Call to static storage on
 * every page create and dispose. The allocation counter swaps the runtime's malloc and realloc
 * hooks for counting ones. DataBuilder grows the arrays of one spSkeletonData an element at a time
 * and looks up every bone or slot name among those added before, so parents, constraint bones and
 * targets must come first. Each Install resets its static state before installing, so calls and
 * counts cover only what follows it.
 */
#include "skeleton_test_support.h"

#include <cstdlib>

#include "skeleton/extension.h"
#include "skeleton/skeleton_json.h"
#include "support/temp_directory.h"

std::vector<RecordingTextureProvider::Call> RecordingTextureProvider::calls;
int RecordingTextureProvider::width = 0;
int RecordingTextureProvider::height = 0;

namespace {

void RecordCreate(spAtlasPage* page, const char* path) {
  // The renderer object is one more than the number of calls already recorded, disposals included:
  // after create, dispose, create, the second page gets 3.
  page->rendererObject = static_cast<int>(RecordingTextureProvider::calls.size()) + 1;
  page->width = RecordingTextureProvider::width;
  page->height = RecordingTextureProvider::height;
  RecordingTextureProvider::calls.push_back({true, path, page->rendererObject});
}

void RecordDispose(spAtlasPage* page) {
  // A disposal records the page's name rather than a path, with the renderer object the page still
  // holds.
  RecordingTextureProvider::calls.push_back({false, page->name, page->rendererObject});
}

// Lives at namespace scope so the pointer handed to the runtime stays valid for the whole run.
const spPageTextureProvider kRecording = {RecordCreate, RecordDispose};

// Counts every call whatever the size; frees are not hooked and not counted.
void* CountingMalloc(size_t size) {
  ++AllocationCounter::allocations;
  return malloc(size);
}

void* CountingRealloc(void* p, size_t size) {
  ++AllocationCounter::allocations;
  return realloc(p, size);
}

template <typename T>
T** Append(T**& items, int& count, T* item) {
  // Grows the array by exactly one slot per call through the runtime's realloc, so with
  // AllocationCounter installed each append counts once.
  items = static_cast<T**>(_spRealloc(items, sizeof(T*) * (count + 1)));
  items[count++] = item;
  return items;
}

template <typename Data>
void FillBones(spSkeletonData* data, Data* constraint, const std::vector<const char*>& bones) {
  constraint->bonesCount = static_cast<int>(bones.size());
  // Names are looked up now, so a bone added after this call is not found; the array is still
  // sized from the whole list.
  constraint->bones = static_cast<spBoneData**>(_spCalloc(bones.size(), sizeof(spBoneData*), __FILE__, __LINE__));
  for (size_t i = 0; i < bones.size(); ++i) constraint->bones[i] = spSkeletonData_findBone(data, bones[i]);
}

}  // namespace

void RecordingTextureProvider::Install(int textureWidth, int textureHeight) {
  // Clears earlier calls so a test sees only the pages created or disposed after installing.
  calls.clear();
  width = textureWidth;
  height = textureHeight;
  spSetPageTextureProvider(&kRecording);
}

int AllocationCounter::allocations = 0;

void AllocationCounter::Install() {
  allocations = 0;
  _spSetMalloc(CountingMalloc);
  _spSetRealloc(CountingRealloc);
}

DataBuilder::DataBuilder() : data_(spSkeletonData_create()) {}

DataBuilder::~DataBuilder() {
  // Null after Release, so data already handed over is not disposed here.
  if (data_) spSkeletonData_dispose(data_);
}

spBoneData* DataBuilder::Bone(const char* name, const char* parent, float length) {
  // The index is the current count, which is the position Append then gives the bone; the parent
  // must already be added.
  spBoneData* bone = spBoneData_create(data_->bonesCount, name, parent ? spSkeletonData_findBone(data_, parent) : nullptr);
  bone->length = length;
  Append(data_->bones, data_->bonesCount, bone);
  return bone;
}

spSlotData* DataBuilder::Slot(const char* name, const char* bone, const char* attachment) {
  spSlotData* slot = spSlotData_create(data_->slotsCount, name, spSkeletonData_findBone(data_, bone));
  spSlotData_setAttachmentName(slot, attachment);
  Append(data_->slots, data_->slotsCount, slot);
  return slot;
}

spSkin* DataBuilder::Skin(const char* name) {
  spSkin* skin = spSkin_create(name);
  Append(data_->skins, data_->skinsCount, skin);
  // A skin named default also becomes the default skin; a second such skin replaces the first
  // there, while both stay in the skins array.
  if (std::string(name) == "default") data_->defaultSkin = skin;
  return skin;
}

namespace {

// Shared by the three constraint kinds: creates by name, sets the order, resolves the bones, then
// appends to the given array and count.
template <typename Data>
Data* AddConstraint(spSkeletonData* data, Data* (*create)(const char*), Data**& items, int& count, const char* name,
                    const std::vector<const char*>& bones, int order) {
  Data* constraint = create(name);
  constraint->order = order;
  FillBones(data, constraint, bones);
  Append(items, count, constraint);
  return constraint;
}

}  // namespace

spIkConstraintData* DataBuilder::Ik(const char* name, std::vector<const char*> bones, const char* target, int order) {
  spIkConstraintData* ik = AddConstraint(data_, spIkConstraintData_create, data_->ikConstraints,
                                         data_->ikConstraintsCount, name, bones, order);
  ik->target = spSkeletonData_findBone(data_, target);
  return ik;
}

spTransformConstraintData* DataBuilder::Transform(const char* name, std::vector<const char*> bones, const char* target,
                                                  int order) {
  spTransformConstraintData* t = AddConstraint(data_, spTransformConstraintData_create, data_->transformConstraints,
                                               data_->transformConstraintsCount, name, bones, order);
  t->target = spSkeletonData_findBone(data_, target);
  return t;
}

spPathConstraintData* DataBuilder::Path(const char* name, std::vector<const char*> bones, const char* targetSlot,
                                        int order) {
  spPathConstraintData* p = AddConstraint(data_, spPathConstraintData_create, data_->pathConstraints,
                                          data_->pathConstraintsCount, name, bones, order);
  // The path target is a slot, so that slot must be added before this call.
  p->target = spSkeletonData_findSlot(data_, targetSlot);
  return p;
}

spSkeletonData* DataBuilder::Release() {
  spSkeletonData* data = data_;
  data_ = nullptr;
  return data;
}

void SetWorld(spBone* bone, float a, float b, float c, float d, float worldX, float worldY) {
  bone->a = a;
  bone->b = b;
  bone->c = c;
  bone->d = d;
  bone->worldX = worldX;
  bone->worldY = worldY;
}

std::string FixtureText(const std::string& name) {
  return ReadFileBytes(std::string(MX_FIXTURES_DIR) + "/skeleton/" + name);
}

spAtlas* ReadFixtureAtlas() {
  std::string text = FixtureText("hero.atlas");
  return spAtlas_create(text.data(), static_cast<int>(text.size()), "", nullptr);
}

spSkeletonData* ReadSkeleton(spAtlas* atlas, const std::string& json, std::string* error) {
  spSkeletonJson* reader = spSkeletonJson_create(atlas);
  spSkeletonData* data = spSkeletonJson_readSkeletonData(reader, json.c_str());
  // The message is copied before the reader is disposed; with no error the string is set empty.
  if (error) *error = reader->error ? reader->error : "";
  spSkeletonJson_dispose(reader);
  return data;
}
