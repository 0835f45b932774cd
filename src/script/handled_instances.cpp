#include "script/handled_instances.h"

#include "code/vm_exec.h"
#include "core/console.h"
#include "runner/instance.h"

namespace {
CHandledInstanceLink handledInstances{&handledInstances, &handledInstances, nullptr, nullptr};

void Unlink(CHandledInstanceLink* n) {
  n->m_pPrev->m_pNext = n->m_pNext;
  n->m_pNext->m_pPrev = n->m_pPrev;
  n->m_pNext = n->m_pPrev = nullptr;
  n->m_pList = nullptr;
}
}  // namespace

void InitialiseHandledContainer() {}

void ClearHandledContainer() {
  while (handledInstances.m_pNext != &handledInstances) Unlink(handledInstances.m_pNext);
}

void UnhandleInstance(CInstance* inst) {
  if (inst->m_handledLink.m_pList == &handledInstances) Unlink(&inst->m_handledLink);
}

bool InstanceHandled(CInstance* inst) {
  CHandledInstanceLink* n = &inst->m_handledLink;
  bool listed = n->m_pList == &handledInstances;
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

void IterateInstances(QJObjectBase** out, VMExec* exec) {
  CInstance* previous = nullptr;
  while (handledInstances.m_pNext != &handledInstances) {
    CHandledInstanceLink* n = handledInstances.m_pNext;
    Unlink(n);
    if (exec != nullptr) exec->self = n->m_pInstance;
    *out++ = previous;
    previous = n->m_pInstance;
  }
}
