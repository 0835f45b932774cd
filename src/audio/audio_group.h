#pragma once
// The audio groups as the rest of the audio system sees them. Until group files are read (AGRP) a game has no
// groups: group 0 (the sounds of the game data file) is loaded and every other index is not.

class CAudioGroupMan {
 public:
  // The number of groups the AGRP chunk declared (0 without the chunk).
  int Count() const { return m_count; }
  bool IsGroupLoaded(int group) const { return group == 0; }
  // Per-group sound lists and the per-frame group loading: nothing while there are no groups.
  void InitSoundLists() {}
  void Update() {}
  void Finalise() { m_count = 0; }

 private:
  int m_count = 0;
};

extern CAudioGroupMan g_AudioGroups;
