#pragma once
// The handled-instance list: a circular doubly linked list of instances threaded through a link node inside
// each CInstance. The interpreter drains it into a context's self, one instance at a time. The instance that
// holds the nodes lives on a higher floor: it registers how to reach an instance's node
// (HandledInstances_RegisterLinkOf, with the definition of CInstance); unregistered, no instance has a node,
// so nothing is ever listed.
class CInstance;
class QJObjectBase;

struct CHandledInstanceLink {
  CHandledInstanceLink* m_pNext = nullptr;
  CHandledInstanceLink* m_pPrev = nullptr;
  CHandledInstanceLink* m_pList = nullptr;  // the list head the node is on, null when unlinked
  QJObjectBase* m_pInstance = nullptr;      // the instance that holds the node
};

// The node an instance holds (null: the instance cannot be listed).
using HandledInstanceLinkOf = CHandledInstanceLink* (*)(CInstance* inst);
// Replaces how an instance's node is reached; null restores the default (no instance has one).
void HandledInstances_RegisterLinkOf(HandledInstanceLinkOf linkOf);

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
// Drains the list in order: each instance is unlinked and becomes *self (when self is not null), and the
// instance drained before it (null for the first) is written to the next slot of out.
void IterateInstancesInto(QJObjectBase** out, QJObjectBase** self);
// The same into a running context's self (a VMExec, or null).
template <typename Exec>
void IterateInstances(QJObjectBase** out, Exec* exec) {
  IterateInstancesInto(out, exec != nullptr ? &exec->self : nullptr);
}
