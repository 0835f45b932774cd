/*
 * Keeps the handled instances on a circular list with a sentinel head, so an empty list is the
 * head linked to itself. A node's m_pList records whether it is on the list, which makes
 * membership checks and unlinking constant time. Nodes are reached only through the registered
 * link routine. The default, NoLink, answers null for every instance, so every call does nothing
 * and the list stays empty.
 */
#include "script/handled_instances.h"

#include "core/console.h"

namespace {
// The sentinel starts pointing at itself both ways, so Unlink and the walks never meet a null
// neighbour.
CHandledInstanceLink handledInstances{&handledInstances, &handledInstances, nullptr, nullptr};

CHandledInstanceLink* NoLink(CInstance*) { return nullptr; }
HandledInstanceLinkOf linkOf = NoLink;

void Unlink(CHandledInstanceLink* n) {
  n->m_pPrev->m_pNext = n->m_pNext;
  n->m_pNext->m_pPrev = n->m_pPrev;
  // Clearing the pointers and m_pList makes a later membership test see the node as unlisted.
  n->m_pNext = n->m_pPrev = nullptr;
  n->m_pList = nullptr;
}
}  // namespace

void HandledInstances_RegisterLinkOf(HandledInstanceLinkOf of) { linkOf = of != nullptr ? of : NoLink; }

void InitialiseHandledContainer() {}

void ClearHandledContainer() {
  while (handledInstances.m_pNext != &handledInstances) Unlink(handledInstances.m_pNext);
}

void UnhandleInstance(CInstance* inst) {
  CHandledInstanceLink* n = linkOf(inst);
  if (n != nullptr && n->m_pList == &handledInstances) Unlink(n);
}

bool InstanceHandled(CInstance* inst) {
  CHandledInstanceLink* n = linkOf(inst);
  if (n == nullptr) return false;
  bool listed = n->m_pList == &handledInstances;
  // Unlinking first keeps a node from appearing twice, so handling an instance again moves it to
  // the tail.
  if (listed) Unlink(n);
  n->m_pNext = &handledInstances;
  n->m_pPrev = handledInstances.m_pPrev;
  handledInstances.m_pPrev->m_pNext = n;
  handledInstances.m_pPrev = n;
  n->m_pList = &handledInstances;
  return listed;
}

void HandleInstance(CInstance* inst) { InstanceHandled(inst); }

int CountInstances() {
  int n = 0;
  for (CHandledInstanceLink* l = handledInstances.m_pNext; l != &handledInstances; l = l->m_pNext) ++n;
  return n;
}

void CheckInstances(int n) {
  if (CountInstances() == n)
    dbg_csol->Output("CheckInstances %d is okay\n", n);
  else
    dbg_csol->Output("CheckInstances %d is bad!!\n", n);
}

void IterateInstancesInto(QJObjectBase** out, QJObjectBase** self) {
  QJObjectBase* previous = nullptr;
  while (handledInstances.m_pNext != &handledInstances) {
    CHandledInstanceLink* n = handledInstances.m_pNext;
    Unlink(n);
    // Each slot of out gets the instance drained before it. With A, B and C listed, out receives
    // null, A and B, and *self ends at C.
    if (self != nullptr) *self = n->m_pInstance;
    *out++ = previous;
    previous = n->m_pInstance;
  }
}
