#pragma once
// CRoom: one room of the game with its active and deactivated instance lists.
#include <cstdint>

class CInstance;

// A doubly linked list threaded through the instances' own next and previous links.
struct CInstanceList {
  CInstance* m_pFirst = nullptr;
  CInstance* m_pLast = nullptr;
  int32_t m_Count = 0;

  void Append(CInstance* inst);
  void Remove(CInstance* inst);
};

class CRoom {
 public:
  CInstanceList m_Active;
  CInstanceList m_Deactive;
};

// The room being played, or null.
extern CRoom* Run_Room;
