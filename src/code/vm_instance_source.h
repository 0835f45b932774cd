#pragma once
// The instances with-blocks choose from, supplied by the runner at start-up (INITIALIZE_WithInstanceSource):
// the current room's active list, instances by id, each object's instance list, the instances whose object
// changes this step and those being activated or deactivated. Unset routines supply nothing.
class CInstance;

using VMVisitInstance = void (*)(CInstance* inst, void* context);

struct VMInstanceSource {
  void (*forEachActive)(VMVisitInstance visit, void* context) = nullptr;
  CInstance* (*byId)(int id) = nullptr;
  // false when no object has the index.
  bool (*forEachOfObject)(int objectIndex, VMVisitInstance visit, void* context) = nullptr;
  void (*forEachChanging)(VMVisitInstance visit, void* context) = nullptr;
  void (*forEachActivating)(VMVisitInstance visit, void* context) = nullptr;
  int (*objectIndexOf)(CInstance* inst) = nullptr;
  // Deactivated or being destroyed: never chosen.
  bool (*chosenNever)(CInstance* inst) = nullptr;
};

extern VMInstanceSource g_VMInstanceSource;

// Append the chosen instances of an object to the handled-instance list: its instance list, the instances
// whose object changes to it, the instances of it being activated or deactivated.
void AddActiveInstances(int objectIndex);
void AddChangingInstances(int objectIndex);
void AddDeactivatingInstances(int objectIndex);
