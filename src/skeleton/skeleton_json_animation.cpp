// Reading one animation of a skeleton JSON text: its timelines are counted first, then read kind by kind.
#include <cstring>
#include <initializer_list>

#include "skeleton/arrays.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton_json_internal.h"

namespace skeleton_json {

namespace {

// The animation being read: the timelines made so far and the largest last-frame time.
struct AnimationBuild {
  // The animation being filled; it is stored in the skeleton data's animation list before any
  // timeline is read.
  spAnimation* animation;
  // The timeline count the animation was created with, from CountTimelines. This is an upper
  // bound, because empty frame lists are counted there but make no timeline.
  int capacity;
  // Starts at 0 and only grows. An animation whose timelines all end at time 0, or that has none,
  // keeps duration 0.
  float duration;

  // Called right after each timeline is created and before its frames are read. A read that fails
  // partway therefore leaves the timeline already stored in the animation, where it is disposed
  // with everything else that was built.
  void Add(spTimeline* timeline, float lastTime) {
    animation->timelines[animation->timelinesCount++] = timeline;
    // The duration is the largest last-frame time over all kinds. For example, a rotate ending at
    // 1.5 and events ending at 2 give 2.
    if (lastTime > duration) duration = lastTime;
  }
};

// The time of the last frame of a JSON frame list.
float LastTime(Json* frames) {
  // The list is walked to its final child. An empty list gives 0, and so does a last frame without
  // "time".
  Json* last = frames->child;
  while (last && last->next) last = last->next;
  return last ? Json_getFloat(last, "time", 0) : 0;
}

// Sums the child counts of every member of the object, and a null object gives 0. For example,
// slots {"a": {"color": [...], "attachment": [...]}, "b": {"color": [...]}} gives 2 + 1 = 3.
int CountMembers(Json* object) {
  int count = 0;
  for (Json* child = object ? object->child : nullptr; child; child = child->next) count += child->size;
  return count;
}

// Counts one per keyed timeline kind, per IK or transform entry, and per deform attachment. It
// adds one more each for draw order and events. Kinds with empty frame lists are counted but later
// skipped, so fewer timelines may be made than counted.
int CountTimelines(Json* root) {
  int count = CountMembers(Json_getItem(root, "bones")) + CountMembers(Json_getItem(root, "slots"));
  if (Json* ik = Json_getItem(root, "ik")) count += ik->size;
  if (Json* transform = Json_getItem(root, "transform")) count += transform->size;
  count += CountMembers(Json_getItem(root, "paths"));
  if (Json* deform = Json_getItem(root, "deform")) {
    for (Json* skin = deform->child; skin; skin = skin->next) count += CountMembers(skin);
  }
  if (Json_getItem(root, "drawOrder")) ++count;
  if (Json_getItem(root, "events")) ++count;
  return count;
}

// Reads a curve timeline whose frames carry `values` named members (after "time"), each with its default
// and scale; the target index is set by the caller.
bool ReadValueFrames(spSkeletonJson* self, Json* frames, spBaseTimeline* timeline, int entries,
                     std::initializer_list<const char*> names, std::initializer_list<float> defaults,
                     std::initializer_list<float> scales) {
  // Each frame fills a row of `entries` floats: the time at 0, then one value per name. The names,
  // defaults and scales lists must each hold entries - 1 items, since their iterators advance
  // together with k.
  int frameIndex = 0;
  const int framesCount = frames->size;
  for (Json* frame = frames->child; frame; frame = frame->next, ++frameIndex) {
    float* out = timeline->frames + frameIndex * entries;
    out[0] = Json_getFloat(frame, "time", 0);
    auto name = names.begin();
    auto value = defaults.begin();
    auto scale = scales.begin();
    // Defaults are multiplied by the scale too. For example, a translate with scale 2 and frame
    // {"time": 0.5, "x": 3} gives the row [0.5, 6, 0].
    for (int k = 1; k < entries; ++k, ++name, ++value, ++scale) out[k] = Json_getFloat(frame, *name, *value) * *scale;
    // framesCount is passed so the curve reader can tell whether this frame has a following frame.
    if (!ReadCurve(self, frame, &timeline->super, frameIndex, framesCount)) return false;
  }
  return true;
}

bool ReadSlotTimelines(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* slots = Json_getItem(root, "slots");
  for (Json* slotMap = slots ? slots->child : nullptr; slotMap; slotMap = slotMap->next) {
    // An unnamed slot member gets -1 and fails, with a null value in the message.
    int slotIndex = slotMap->name ? spSkeletonData_findSlotIndex(data, slotMap->name) : -1;
    if (slotIndex == -1) return Fail(self, "Slot not found: ", slotMap->name);
    for (Json* timelineMap = slotMap->child; timelineMap; timelineMap = timelineMap->next) {
      // Null names become "" so that strcmp always gets a string. An unnamed member then falls
      // through to the invalid-type failure.
      const char* kind = Text(timelineMap->name);
      const int framesCount = timelineMap->size;
      if (strcmp(kind, "attachment") == 0) {
        // Empty frame lists make no timeline and leave one counted entry unused.
        if (framesCount == 0) continue;
        spAttachmentTimeline* timeline = spAttachmentTimeline_create(framesCount);
        timeline->slotIndex = slotIndex;
        build->Add(&timeline->super, LastTime(timelineMap));
        int frameIndex = 0;
        for (Json* frame = timelineMap->child; frame; frame = frame->next, ++frameIndex) {
          Json* name = Json_getItem(frame, "name");
          // "name" must be present. A value that is not a string, such as null, sets the frame
          // with no attachment name.
          if (!name) return Fail(self, "Member not found: ", "name");
          spAttachmentTimeline_setFrame(timeline, frameIndex, Json_getFloat(frame, "time", 0),
                                        name->type == Json_String ? name->valueString : nullptr);
        }
      } else if (strcmp(kind, "color") == 0 || strcmp(kind, "twoColor") == 0) {
        if (framesCount == 0) continue;
        bool two = strcmp(kind, "twoColor") == 0;
        // A color row is the time plus RGBA (5 floats). A twoColor row adds the dark RGB at
        // offsets 5..7.
        int entries = two ? SP_TWOCOLOR_ENTRIES : SP_COLOR_ENTRIES;
        spBaseTimeline* timeline = two ? spTwoColorTimeline_create(framesCount) : spColorTimeline_create(framesCount);
        timeline->slotIndex = slotIndex;
        build->Add(&timeline->super.super, LastTime(timelineMap));
        int frameIndex = 0;
        for (Json* frame = timelineMap->child; frame; frame = frame->next, ++frameIndex) {
          float* out = timeline->frames + frameIndex * entries;
          out[0] = Json_getFloat(frame, "time", 0);
          const char* light;
          // twoColor frames take their light colour from "light", and color frames take it from
          // "color". Either must be a string, or the read fails.
          if (!RequireString(self, frame, two ? "light" : "color", &light)) return false;
          ReadColor(light, out + 1, 4);
          if (two) {
            const char* dark;
            if (!RequireString(self, frame, "dark", &dark)) return false;
            // Only three dark components are read, because the dark colour has no alpha.
            ReadColor(dark, out + 5, 3);
          }
          if (!ReadCurve(self, frame, &timeline->super, frameIndex, framesCount)) return false;
        }
      } else {
        return Fail(self, "Invalid timeline type for a slot: ", kind);
      }
    }
  }
  return true;
}

bool ReadBoneTimelines(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* bones = Json_getItem(root, "bones");
  const float scale = self->scale;
  for (Json* boneMap = bones ? bones->child : nullptr; boneMap; boneMap = boneMap->next) {
    int boneIndex = boneMap->name ? spSkeletonData_findBoneIndex(data, boneMap->name) : -1;
    if (boneIndex == -1) return Fail(self, "Bone not found: ", boneMap->name);
    for (Json* timelineMap = boneMap->child; timelineMap; timelineMap = timelineMap->next) {
      const char* kind = Text(timelineMap->name);
      const int framesCount = timelineMap->size;
      spBaseTimeline* timeline;
      bool ok;
      if (strcmp(kind, "rotate") == 0) {
        if (framesCount == 0) continue;
        timeline = spRotateTimeline_create(framesCount);
        build->Add(&timeline->super.super, LastTime(timelineMap));
        // A rotate row is the time and "angle". The angle is not multiplied by the skeleton scale.
        ok = ReadValueFrames(self, timelineMap, timeline, SP_ROTATE_ENTRIES, {"angle"}, {0}, {1});
      } else if (strcmp(kind, "translate") == 0 || strcmp(kind, "scale") == 0 || strcmp(kind, "shear") == 0) {
        if (framesCount == 0) continue;
        float timelineScale = 1;
        // The second letter tells the three kinds apart: 'c' for scale, 'h' for shear, and 'r' for
        // translate. Only translate uses the skeleton scale; for example, scale 0.5 and x 10 give
        // 5.
        if (kind[1] == 'c') {
          timeline = spScaleTimeline_create(framesCount);
        } else if (kind[1] == 'h') {
          timeline = spShearTimeline_create(framesCount);
        } else {
          timeline = spTranslateTimeline_create(framesCount);
          timelineScale = scale;
        }
        build->Add(&timeline->super.super, LastTime(timelineMap));
        // All three kinds share the translate row width: the time, then x and y, each defaulting
        // to 0.
        ok = ReadValueFrames(self, timelineMap, timeline, SP_TRANSLATE_ENTRIES, {"x", "y"}, {0, 0},
                             {timelineScale, timelineScale});
      } else {
        return Fail(self, "Invalid timeline type for a bone: ", kind);
      }
      // The bone index is set before `ok` is checked, so a timeline already added points at its
      // bone even when its frames failed.
      timeline->boneIndex = boneIndex;
      if (!ok) return false;
    }
  }
  return true;
}

bool ReadIkTimelines(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* list = Json_getItem(root, "ik");
  for (Json* map = list ? list->child : nullptr; map; map = map->next) {
    const int framesCount = map->size;
    if (framesCount == 0) continue;
    // An unnamed IK member gets nullptr, and the search below then leaves the index as created.
    spIkConstraintData* constraint = map->name ? spSkeletonData_findIkConstraint(data, map->name) : nullptr;
    spIkConstraintTimeline* timeline = spIkConstraintTimeline_create(framesCount);
    // An unknown name keeps index 0.
    for (int i = 0; i < data->ikConstraintsCount; ++i)
      if (data->ikConstraints[i] == constraint) timeline->ikConstraintIndex = i;
    build->Add(&timeline->super.super, LastTime(map));
    int frameIndex = 0;
    for (Json* frame = map->child; frame; frame = frame->next, ++frameIndex) {
      // The defaults are mix 1, compress 0 and stretch 0. An absent bendPositive gives 1; a value
      // of 0 gives -1.
      spIkConstraintTimeline_setFrame(timeline, frameIndex, Json_getFloat(frame, "time", 0),
                                      Json_getFloat(frame, "mix", 1), Json_getInt(frame, "bendPositive", 1) ? 1 : -1,
                                      Json_getInt(frame, "compress", 0), Json_getInt(frame, "stretch", 0));
      if (!ReadCurve(self, frame, &timeline->super, frameIndex, framesCount)) return false;
    }
  }
  return true;
}

bool ReadTransformTimelines(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* list = Json_getItem(root, "transform");
  for (Json* map = list ? list->child : nullptr; map; map = map->next) {
    const int framesCount = map->size;
    if (framesCount == 0) continue;
    spTransformConstraintData* constraint =
        map->name ? spSkeletonData_findTransformConstraint(data, map->name) : nullptr;
    // As with IK, an unknown or unnamed constraint is not an error. The index is left as the
    // timeline was created.
    spTransformConstraintTimeline* timeline = spTransformConstraintTimeline_create(framesCount);
    for (int i = 0; i < data->transformConstraintsCount; ++i)
      if (data->transformConstraints[i] == constraint) timeline->transformConstraintIndex = i;
    build->Add(&timeline->super.super, LastTime(map));
    // A transform row is the time and four mixes, each defaulting to 1 and not scaled.
    if (!ReadValueFrames(self, map, timeline, SP_TRANSFORMCONSTRAINT_ENTRIES,
                         {"rotateMix", "translateMix", "scaleMix", "shearMix"}, {1, 1, 1, 1}, {1, 1, 1, 1}))
      return false;
  }
  return true;
}

bool ReadPathTimelines(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* paths = Json_getItem(root, "paths");
  const float scale = self->scale;
  for (Json* constraintMap = paths ? paths->child : nullptr; constraintMap; constraintMap = constraintMap->next) {
    int index = -1;
    // The condition on the member's name makes an unnamed member skip the search and fail as not
    // found.
    for (int i = 0; i < data->pathConstraintsCount && constraintMap->name; ++i)
      if (strcmp(data->pathConstraints[i]->name, constraintMap->name) == 0) {
        index = i;
        break;
      }
    if (index == -1) return Fail(self, "Path constraint not found: ", constraintMap->name);
    const spPathConstraintData* constraint = data->pathConstraints[index];
    for (Json* timelineMap = constraintMap->child; timelineMap; timelineMap = timelineMap->next) {
      const char* kind = Text(timelineMap->name);
      const int framesCount = timelineMap->size;
      // Empty lists are skipped before the kind is checked, so an unknown kind with no frames is
      // skipped the same way.
      if (framesCount == 0) continue;
      spBaseTimeline* timeline;
      bool ok;
      if (strcmp(kind, "position") == 0 || strcmp(kind, "spacing") == 0) {
        float timelineScale = 1;
        // 's' marks "spacing". Spacing is scaled only in length or fixed mode, and position only
        // in fixed mode; other values are read as given.
        if (kind[0] == 's') {
          timeline = spPathConstraintSpacingTimeline_create(framesCount);
          if (constraint->spacingMode == SP_SPACING_MODE_LENGTH || constraint->spacingMode == SP_SPACING_MODE_FIXED)
            timelineScale = scale;
        } else {
          timeline = spPathConstraintPositionTimeline_create(framesCount);
          if (constraint->positionMode == SP_POSITION_MODE_FIXED) timelineScale = scale;
        }
        build->Add(&timeline->super.super, LastTime(timelineMap));
        // The member read from each frame has the kind's own name ("position" or "spacing"), after
        // the time.
        ok = ReadValueFrames(self, timelineMap, timeline, SP_PATHCONSTRAINTPOSITION_ENTRIES, {kind}, {0},
                             {timelineScale});
      } else if (strcmp(kind, "mix") == 0) {
        timeline = spPathConstraintMixTimeline_create(framesCount);
        build->Add(&timeline->super.super, LastTime(timelineMap));
        // A mix row is the time, rotateMix and translateMix, both defaulting to 1 and not scaled.
        ok = ReadValueFrames(self, timelineMap, timeline, SP_PATHCONSTRAINTMIX_ENTRIES, {"rotateMix", "translateMix"},
                             {1, 1}, {1, 1});
      } else {
        // Other kinds are ignored without a timeline or an error.
        continue;
      }
      // Set before `ok` is checked, as for bones.
      timeline->pathConstraintIndex = index;
      if (!ok) return false;
    }
  }
  return true;
}

// The frame vector of one deform frame: setup vertices (unweighted) or zeros (weighted), plus the keyed
// values placed from "offset".
bool ReadDeformFrame(spSkeletonJson* self, Json* frame, const spVertexAttachment* attachment, float* deform,
                     int deformLength) {
  // Vertices are weighted when the attachment has bone data. Weighted frames hold offsets from
  // zero; unweighted frames add the setup vertices.
  const bool weighted = attachment->bones != nullptr;
  Json* vertices = Json_getItem(frame, "vertices");
  // A zero-length deform accepts only an absent or empty "vertices" list and writes nothing.
  if (deformLength == 0) {
    if (vertices && vertices->size > 0) return Fail(self, "Invalid offset: ", attachment->super.name);
    return true;
  }
  // A frame without "vertices" holds the setup shape: zeros when weighted, a copy of the setup
  // vertices otherwise.
  if (!vertices) {
    if (weighted)
      memset(deform, 0, sizeof(float) * deformLength);
    else
      memcpy(deform, attachment->vertices, sizeof(float) * deformLength);
    return true;
  }
  memset(deform, 0, sizeof(float) * deformLength);
  int start = Json_getInt(frame, "offset", 0);
  // Requires offset + count <= deformLength, written as a subtraction so a large offset cannot
  // overflow. For example, length 6, offset 5 and 2 values give 2 > 1, so the read fails.
  if (start < 0 || vertices->size > deformLength - start) return Fail(self, "Invalid offset: ", attachment->super.name);
  int v = start;
  // Keyed values are placed from the offset and scaled. For example, length 6, offset 2 and [1, 2]
  // at scale 1 give [0, 0, 1, 2, 0, 0] before the setup vertices are added.
  for (Json* value = vertices->child; value; value = value->next) deform[v++] = value->valueFloat * self->scale;
  if (!weighted)
    for (int i = 0; i < deformLength; ++i) deform[i] += attachment->vertices[i];
  return true;
}

bool ReadDeformTimelines(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* deformMap = Json_getItem(root, "deform");
  // One scratch frame is reused for every deform timeline and resized per attachment.
  spFloatArray* scratch = spFloatArray_create(0);
  // Failures set `ok` and break instead of returning, so that the scratch array is disposed on
  // every path.
  bool ok = true;
  // `ok` in every loop condition stops the outer loops as well, since each break leaves only its
  // innermost loop.
  for (Json* skinMap = deformMap ? deformMap->child : nullptr; skinMap && ok; skinMap = skinMap->next) {
    spSkin* skin = skinMap->name ? spSkeletonData_findSkin(data, skinMap->name) : nullptr;
    if (!skin) {
      ok = Fail(self, "Skin not found: ", skinMap->name);
      break;
    }
    for (Json* slotMap = skinMap->child; slotMap && ok; slotMap = slotMap->next) {
      int slotIndex = slotMap->name ? spSkeletonData_findSlotIndex(data, slotMap->name) : -1;
      if (slotIndex == -1) {
        ok = Fail(self, "Slot not found: ", slotMap->name);
        break;
      }
      for (Json* timelineMap = slotMap->child; timelineMap && ok; timelineMap = timelineMap->next) {
        spAttachment* attachment =
            timelineMap->name ? spSkin_getAttachment(skin, slotIndex, timelineMap->name) : nullptr;
        if (!attachment) {
          ok = Fail(self, "Attachment not found: ", timelineMap->name);
          break;
        }
        // Region attachments cannot be deformed. Any other type is read as a vertex attachment.
        if (attachment->type == SP_ATTACHMENT_REGION) {
          ok = Fail(self, "Invalid deform attachment: ", timelineMap->name);
          break;
        }
        const int framesCount = timelineMap->size;
        if (framesCount == 0) continue;
        const spVertexAttachment* vertexAttachment = reinterpret_cast<spVertexAttachment*>(attachment);
        // Weighted: verticesCount / 3 * 2, so 9 floats give 6. Unweighted: verticesCount itself.
        int deformLength =
            vertexAttachment->bones ? vertexAttachment->verticesCount / 3 * 2 : vertexAttachment->verticesCount;
        spFloatArray_setSize(scratch, deformLength);
        spDeformTimeline* timeline = spDeformTimeline_create(framesCount, deformLength);
        timeline->slotIndex = slotIndex;
        timeline->attachment = attachment;
        build->Add(&timeline->super.super, LastTime(timelineMap));
        int frameIndex = 0;
        for (Json* frame = timelineMap->child; frame && ok; frame = frame->next, ++frameIndex) {
          // Every branch of ReadDeformFrame writes all deformLength floats, so no values from an
          // earlier frame remain in the scratch array.
          ok = ReadDeformFrame(self, frame, vertexAttachment, scratch->items, deformLength);
          if (!ok) break;
          spDeformTimeline_setFrame(timeline, frameIndex, Json_getFloat(frame, "time", 0), scratch->items);
          // A failed curve read ends the loop through its condition.
          ok = ReadCurve(self, frame, &timeline->super, frameIndex, framesCount);
        }
      }
    }
  }
  spFloatArray_dispose(scratch);
  return ok;
}

// One draw-order frame: listed slots move by their offsets, the others keep their relative order.
bool ReadDrawOrderFrame(spSkeletonJson* self, Json* offsets, spSkeletonData* data, int* drawOrder, int* unchanged) {
  const int slotsCount = data->slotsCount;
  // -1 marks a draw-order place that is still free.
  for (int i = 0; i < slotsCount; ++i) drawOrder[i] = -1;
  int originalIndex = 0, unchangedIndex = 0;
  for (Json* offsetMap = offsets->child; offsetMap; offsetMap = offsetMap->next) {
    // "slot" must be a string. A missing or unknown slot fails, with a null value in the message
    // when it was absent.
    const char* slotName = Json_getString(offsetMap, "slot", nullptr);
    int slotIndex = slotName ? spSkeletonData_findSlotIndex(data, slotName) : -1;
    if (slotIndex == -1) return Fail(self, "Slot not found: ", slotName);
    // Offsets must list slots in increasing order and move each to a free place within the slots.
    if (slotIndex < originalIndex) return Fail(self, "Invalid draw order offset: ", slotName);
    while (originalIndex != slotIndex) unchanged[unchangedIndex++] = originalIndex++;
    // For example, with 4 slots and the single offset {"slot" index 2, "offset": -2}: slots 0 and
    // 1 go to unchanged, and drawOrder[0] = 2.
    int target = originalIndex + Json_getInt(offsetMap, "offset", 0);
    if (target < 0 || target >= slotsCount || drawOrder[target] != -1)
      return Fail(self, "Invalid draw order offset: ", slotName);
    drawOrder[target] = originalIndex++;
  }
  while (originalIndex < slotsCount) unchanged[unchangedIndex++] = originalIndex++;
  // Unchanged slots fill the free places from the end backwards, keeping their order. In the
  // example, unchanged is 0, 1, 3, which gives [2, 0, 1, 3]. The counts match, because every slot
  // is either placed or unchanged.
  for (int i = slotsCount - 1; i >= 0; --i)
    if (drawOrder[i] == -1) drawOrder[i] = unchanged[--unchangedIndex];
  return true;
}

bool ReadDrawOrderTimeline(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* drawOrderMap = Json_getItem(root, "drawOrder");
  // A missing or empty list makes no timeline.
  if (!drawOrderMap || drawOrderMap->size == 0) return true;
  spDrawOrderTimeline* timeline = spDrawOrderTimeline_create(drawOrderMap->size, data->slotsCount);
  build->Add(&timeline->super, LastTime(drawOrderMap));
  // Both buffers are reused for every frame and freed on every path, because failures only clear
  // `ok`.
  int* drawOrder = SP_MALLOC(int, data->slotsCount);
  int* unchanged = SP_MALLOC(int, data->slotsCount);
  bool ok = true;
  int frameIndex = 0;
  for (Json* frame = drawOrderMap->child; frame && ok; frame = frame->next, ++frameIndex) {
    Json* offsets = Json_getItem(frame, "offsets");
    // A frame without "offsets" is set with no order array.
    const int* order = nullptr;
    if (offsets) {
      ok = ReadDrawOrderFrame(self, offsets, data, drawOrder, unchanged);
      order = drawOrder;
    }
    // A failed frame is not set, and the loop ends through its condition.
    if (ok) spDrawOrderTimeline_setFrame(timeline, frameIndex, Json_getFloat(frame, "time", 0), order);
  }
  SP_FREE(drawOrder);
  SP_FREE(unchanged);
  return ok;
}

bool ReadEventTimeline(spSkeletonJson* self, Json* root, spSkeletonData* data, AnimationBuild* build) {
  Json* events = Json_getItem(root, "events");
  // A missing or empty list makes no timeline.
  if (!events || events->size == 0) return true;
  spEventTimeline* timeline = spEventTimeline_create(events->size);
  build->Add(&timeline->super, LastTime(events));
  int frameIndex = 0;
  for (Json* frame = events->child; frame; frame = frame->next, ++frameIndex) {
    const char* name = Json_getString(frame, "name", nullptr);
    spEventData* eventData = name ? spSkeletonData_findEvent(data, name) : nullptr;
    // Each event must name event data that already exists in the skeleton data.
    if (!eventData) return Fail(self, "Event not found: ", name);
    spEvent* event = spEvent_create(eventData, Json_getFloat(frame, "time", 0));
    // The int, float and string values default to the event data's own values when the frame omits
    // them.
    event->intValue = Json_getInt(frame, "int", eventData->intValue);
    event->floatValue = Json_getFloat(frame, "float", eventData->floatValue);
    event->stringValue = _spStrDup(Json_getString(frame, "string", eventData->stringValue));
    // Volume and balance are read only for events with an audio path. Otherwise they stay as
    // spEvent_create set them.
    if (eventData->audioPath) {
      event->volume = Json_getFloat(frame, "volume", 1);
      event->balance = Json_getFloat(frame, "balance", 0);
    }
    spEventTimeline_setFrame(timeline, frameIndex, event);
  }
  return true;
}

}  // namespace

bool ReadAnimation(spSkeletonJson* self, Json* root, spSkeletonData* data) {
  AnimationBuild build;
  // The count is made before creating the animation, because the timeline array is sized by it.
  build.capacity = CountTimelines(root);
  build.animation = spAnimation_create(root->name, build.capacity);
  // Timelines are counted as they are made; the array was sized from the members.
  build.animation->timelinesCount = 0;
  build.duration = 0;
  // The animation is stored in the skeleton data before anything is read, so a failure leaves the
  // partial animation there to be disposed with the data.
  data->animations[data->animationsCount++] = build.animation;
  // The kinds are read in this order, and the first failure stops the rest. The error message is
  // already set by the failing step.
  if (!ReadSlotTimelines(self, root, data, &build) || !ReadBoneTimelines(self, root, data, &build) ||
      !ReadIkTimelines(self, root, data, &build) || !ReadTransformTimelines(self, root, data, &build) ||
      !ReadPathTimelines(self, root, data, &build) || !ReadDeformTimelines(self, root, data, &build) ||
      !ReadDrawOrderTimeline(self, root, data, &build) || !ReadEventTimeline(self, root, data, &build))
    return false;
  // The duration is written only after every kind has succeeded.
  build.animation->duration = build.duration;
  return true;
}

}  // namespace skeleton_json
