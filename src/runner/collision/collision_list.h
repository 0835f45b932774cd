#pragma once
// The intrusive instance lists of the collision structure (the dirty list and the test list): doubly linked
// through a link that each instance carries per list, with a sentinel head. An instance is on a list at most
// once; moving it to the front first unlinks it, so a list runs most-recently-marked first.
class CInstance;
struct CollisionList;

struct CollisionLink {
  CollisionLink* m_pNext = nullptr;
  CollisionLink* m_pPrev = nullptr;
  CollisionList* m_pList = nullptr;  // the list it is on, null when on none
  CInstance* m_pInstance = nullptr;
};

struct CollisionList {
  CollisionList() { m_head.m_pNext = m_head.m_pPrev = &m_head; }
  CollisionList(const CollisionList&) = delete;
  CollisionList& operator=(const CollisionList&) = delete;

  bool Empty() const { return m_head.m_pNext == &m_head; }
  // The first instance, or null.
  CInstance* First() const { return Empty() ? nullptr : m_head.m_pNext->m_pInstance; }
  void MoveToFront(CollisionLink* link) {
    if (link->m_pList != nullptr) Unlink(link);
    link->m_pNext = m_head.m_pNext;
    link->m_pPrev = &m_head;
    m_head.m_pNext->m_pPrev = link;
    m_head.m_pNext = link;
    link->m_pList = this;
  }
  // Takes the link off whatever list holds it.
  static void Unlink(CollisionLink* link) {
    if (link->m_pList == nullptr) return;
    link->m_pPrev->m_pNext = link->m_pNext;
    link->m_pNext->m_pPrev = link->m_pPrev;
    link->m_pNext = link->m_pPrev = nullptr;
    link->m_pList = nullptr;
  }
  void Clear() {
    while (!Empty()) Unlink(m_head.m_pNext);
  }

  CollisionLink m_head;
};
