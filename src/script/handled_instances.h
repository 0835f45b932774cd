#pragma once
// The handled-instance list: a circular doubly linked list of instances threaded through a link node inside
// each CInstance. The interpreter drains it into a context's self, one instance at a time.
class CInstance;
class QJObjectBase;
struct VMExec;

struct CHandledInstanceLink {
  CHandledInstanceLink* m_pNext = nullptr;
  CHandledInstanceLink* m_pPrev = nullptr;
  CHandledInstanceLink* m_pList = nullptr;  // the list head the node is on, null when unlinked
  CInstance* m_pInstance = nullptr;         // the instance that holds the node
};

void InitialiseHandledContainer();
// Unlinks every node and empties the list.
void ClearHandledContainer();
// Unlinks the instance if listed, then appends it.
void HandleInstance(CInstance* inst);
// The same, answering whether the instance was listed before.
bool InstanceHandled(CInstance* inst);
// Unlinks the instance when it is listed (an instance leaving the list when it is destroyed).
void UnhandleInstance(CInstance* inst);
int CountInstances();
// Prints "CheckInstances %d is okay\n" when the list holds n instances, else "CheckInstances %d is bad!!\n".
void CheckInstances(int n);
// Drains the list in order: each instance is unlinked and becomes exec->self, and the instance drained before
// it (null for the first) is written to the next slot of out.
void IterateInstances(QJObjectBase** out, VMExec* exec);
