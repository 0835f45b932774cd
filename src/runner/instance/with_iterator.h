#pragma once
// The instances a target denotes: an instance id (100000 and above), all (-3: the current room's active
// list), self (-1), other (-2), or an object index: its all-instances list (own and descendants'), then the
// queued object changes and activations of exactly that object, then, when asked, the room's deactivated
// instances of the object or a descendant. Dead and deactivated instances are not filtered: callers skip
// them. The lists are followed as they are when the iterator reaches them.
class CInstance;
struct CObjectInstanceNode;

class WithObjIterator {
 public:
  WithObjIterator(int target, CInstance* self, CInstance* other, bool includeDeactivated);
  WithObjIterator(const WithObjIterator&) = delete;
  WithObjIterator& operator=(const WithObjIterator&) = delete;

  // The current instance, or null at the end.
  CInstance* operator*();
  // Advances past the current instance.
  void Next();

 private:
  enum class Phase { All, Single, Objects, Changes, Activations, Deactivated, Done };
  // Moves forward to the current match of the phase (or to the end).
  void Settle();

  Phase m_phase = Phase::Done;
  int m_target;
  bool m_includeDeactivated;
  CInstance* m_inst = nullptr;
  CObjectInstanceNode* m_node = nullptr;
  int m_pos = 0;
};
