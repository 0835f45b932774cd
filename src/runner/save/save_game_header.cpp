// Items 1 to 18 of a saved game: the run-state values.
#include "core/memory_manager.h"
#include "data/buffer_values.h"
#include "room/room_table.h"
#include "runner/run/run_state.h"
#include "runner/save/save_game.h"

namespace {

// Gives a null text when the game has no holder for that caption, so the writer is passed null
// rather than an empty string.
const char* CaptionText(const RefString* caption) { return caption != nullptr ? caption->get() : nullptr; }

// The caption takes the text (a new holder owning it).
void SetCaption(RefString** caption, char** text) {
  // The old holder's reference is released before the new one is assigned; clearing *text hands
  // the memory-manager text over to the new holder, so the GlobalStateSaved destructor later finds
  // null there instead of freeing it a second time.
  if (*caption != nullptr) (*caption)->dec();
  *caption = RefString::Assign(*text);
  *text = nullptr;
}

}  // namespace

// After GlobalState_Apply the three pointers are null, having passed to the caption holders, so
// only a state that was read but never applied still owns texts here.
GlobalStateSaved::~GlobalStateSaved() {
  MemoryManager::Free(scoreCaption);
  MemoryManager::Free(livesCaption);
  MemoryManager::Free(healthCaption);
}

// Writes the 18 items in the exact order and types GlobalState_Read reads them back; a change to
// one side must be made to the other.
void GlobalState_Serialise(IBuffer* b) {
  BufferWriteS32(b, SAVE_GAME_VERSION);
  BufferWriteS32(b, Game_Id);
  BufferWriteS32(b, Current_Room);
  BufferWriteS32(b, New_Room);
  BufferWriteS32(b, Transition_Kind);
  BufferWriteS32(b, Score);
  BufferWriteBool(b, Score_ShowCaption);
  BufferWriteBool(b, Score_ShowCaptionSet);
  BufferWriteText(b, CaptionText(Score_Caption));
  BufferWriteS32(b, Lives);
  BufferWriteBool(b, Lives_ShowCaption);
  BufferWriteText(b, CaptionText(Lives_Caption));
  BufferWriteF64(b, Health);
  BufferWriteBool(b, Health_ShowCaption);
  BufferWriteText(b, CaptionText(Health_Caption));
  BufferWriteS32(b, Cursor_Sprite);
  BufferWriteS32(b, Cursor_Subimage);
  BufferWriteBool(b, Draw_Automatic);
}

bool GlobalState_Read(IBuffer* b, GlobalStateSaved* out) {
  BufferValueCheck check;
  out->version = BufferReadS32(b);
  // A version other than SAVE_GAME_VERSION stops the read at once, before any other item is taken
  // from the buffer.
  if (out->version != SAVE_GAME_VERSION || !check.Ok()) return false;
  out->gameId = BufferReadS32(b);
  out->currentRoom = BufferReadS32(b);
  out->newRoom = BufferReadS32(b);
  out->transition = BufferReadS32(b);
  out->score = BufferReadS32(b);
  out->showScore = BufferReadBool(b);
  out->showScoreSet = BufferReadBool(b);
  out->scoreCaption = BufferReadText(b);
  out->lives = BufferReadS32(b);
  out->showLives = BufferReadBool(b);
  out->livesCaption = BufferReadText(b);
  out->health = BufferReadF64(b);
  out->showHealth = BufferReadBool(b);
  out->healthCaption = BufferReadText(b);
  out->cursorSprite = BufferReadS32(b);
  out->cursorFrame = BufferReadS32(b);
  out->drawAutomatic = BufferReadBool(b);
  // One check covers every read: a buffer cut short anywhere makes the result false, even though
  // out already holds the items read before that point.
  return check.Ok();
}

void GlobalState_Apply(GlobalStateSaved* s) {
  // Kept so Get_SaveGameVersion reports the version of the last applied load.
  g_saveGameVersion = s->version;
  Game_Id = s->gameId;
  Current_Room = s->currentRoom;
  New_Room = s->newRoom;
  Transition_Kind = s->transition;
  Score = s->score;
  Score_ShowCaption = s->showScore;
  Score_ShowCaptionSet = s->showScoreSet;
  SetCaption(&Score_Caption, &s->scoreCaption);
  Lives = s->lives;
  Lives_ShowCaption = s->showLives;
  SetCaption(&Lives_Caption, &s->livesCaption);
  Health = s->health;
  Health_ShowCaption = s->showHealth;
  SetCaption(&Health_Caption, &s->healthCaption);
  Cursor_Sprite = s->cursorSprite;
  Cursor_Subimage = s->cursorFrame;
  Draw_Automatic = s->drawAutomatic;
}

// Applies only after all 18 items were read, so a false return leaves the run state untouched.
bool GlobalState_DeSerialise(IBuffer* b) {
  GlobalStateSaved saved;
  if (!GlobalState_Read(b, &saved)) return false;
  GlobalState_Apply(&saved);
  return true;
}
