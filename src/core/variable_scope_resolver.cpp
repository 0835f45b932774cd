// The scope resolver's defaults and registration.
#include "core/variable_scope_resolver.h"

namespace {

// Each default answers "nothing": no instance, no name, -1 for an object index, 0 visited, false,
// and no visit made; NeverRefused answers false, so chosenNever refuses no instance.
QJObjectBase* NoFirst(int) { return nullptr; }
QJObjectBase* NoFirstOfObject(int, bool) { return nullptr; }
int NoEach(int, bool, bool, VariableVisitInstance, void*) { return 0; }
bool NoneInScope(int, CInstance*, CInstance*, VariableVisitInstance, void*) { return false; }
QJObjectBase* NoInstance(int) { return nullptr; }
const char* NoObjectName(int) { return nullptr; }
int NoObjectIndex(QJObjectBase*) { return -1; }
bool NoInstanceId(QJObjectBase*, int*) { return false; }
void NoneToVisit(VMVisitInstance, void*) {}
bool NoObjectToVisit(int, VMVisitInstance, void*) { return false; }
bool NeverRefused(CInstance*) { return false; }

// The initializers are positional, so their order must follow the member order of
// VariableScopeResolver.
constexpr VariableScopeResolver kDefaults{NoFirst,     NoFirstOfObject, NoEach,        NoneInScope,
                                          NoInstance,  NoObjectName,    NoObjectIndex, NoInstanceId,
                                          NoneToVisit, NoObjectToVisit, NoneToVisit,   NoneToVisit,
                                          NeverRefused};

template <typename F>
void Take(F& into, F from, F fallback) {
  // A null replacement falls back to the default, not to the answer registered before, so a second
  // registration that leaves a member null undoes the first registration's answer for that member.
  into = from != nullptr ? from : fallback;
}

}  // namespace

// Starts as the defaults, so every member can be called before any registration.
VariableScopeResolver g_VariableScope = kDefaults;

void Variable_RegisterScopeResolver(const VariableScopeResolver& r) {
  Take(g_VariableScope.first, r.first, kDefaults.first);
  Take(g_VariableScope.firstOfObject, r.firstOfObject, kDefaults.firstOfObject);
  Take(g_VariableScope.each, r.each, kDefaults.each);
  Take(g_VariableScope.anyInScope, r.anyInScope, kDefaults.anyInScope);
  Take(g_VariableScope.byId, r.byId, kDefaults.byId);
  Take(g_VariableScope.objectName, r.objectName, kDefaults.objectName);
  Take(g_VariableScope.objectIndexOf, r.objectIndexOf, kDefaults.objectIndexOf);
  Take(g_VariableScope.instanceIdOf, r.instanceIdOf, kDefaults.instanceIdOf);
  Take(g_VariableScope.forEachActive, r.forEachActive, kDefaults.forEachActive);
  Take(g_VariableScope.forEachOfObject, r.forEachOfObject, kDefaults.forEachOfObject);
  Take(g_VariableScope.forEachChanging, r.forEachChanging, kDefaults.forEachChanging);
  Take(g_VariableScope.forEachActivating, r.forEachActivating, kDefaults.forEachActivating);
  Take(g_VariableScope.chosenNever, r.chosenNever, kDefaults.chosenNever);
}

// Drops every registered answer at once, as a single registration with all members null would.
void Variable_ResetScopeResolver() { g_VariableScope = kDefaults; }
