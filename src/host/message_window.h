#pragma once
// The in-game message window of show_message_ext: a box with the message and up to three buttons (or a text
// field) drawn inside the game's view by its own loop, which pumps SDL events into the input feed, sleeps
// 0.05 s and draws one pass, until a button is clicked (or Enter ends the text entry). The engine is paused
// (Run_Paused) meanwhile. Also the frame hooks and key reader of a high-score entry screen. Main thread only.
#include <string>

class CBackground;
class CSprite;

struct MessageWindowButton {
  bool bMouseWasDownOver = false;  // a mouse button was held during the previous pass
  std::string text;                // the caption; empty: no button
};

struct WindowMessage {
  bool bIsInMessageMode = false;
  int messageMode = 0;  // 0 buttons, 1 string entry
  int positionX = 0, positionY = 0, width = 0, height = 0;  // 0: the default rectangle
  CBackground* backgroundTexture = nullptr;                 // not owned
  std::string message;
  std::string getStringText;
  CSprite* buttonSprite = nullptr;  // not owned
  MessageWindowButton button[3];
  int nButtonHit = 0;  // the caption number (1 to 3) of the button that closed the window, 0 none
};
extern WindowMessage windowMessage;

struct MessageRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The window's rectangle in a view of W x H: the record's fields, each 0 giving W/4, H/4, W/2, H/2.
MessageRect getMesageWindowRect(float renderWidth, float renderHeight);
// The buttons of the window rectangle R: their rectangles and caption numbers (0-based), `count` of them.
// A sprite of spriteWidth x spriteHeight (0: none) sizes every button. Without one, a single button is the
// window's width less a quarter of it (in whole pixels) on each side; two or three share the width between
// their centres, a quarter of it left as a gap.
struct MessageButtonLayout {
  int count = 0;
  int caption[3] = {0, 0, 0};
  MessageRect rect[3];
};
MessageButtonLayout messageButtonLayout(const MessageRect& r, int spriteWidth, int spriteHeight);
// The string entry's field box in R.
MessageRect messageStringFieldRect(const MessageRect& r);

// Everything one pass draws and hit-tests, in the view's pixels. The rectangle of getMesageWindowRect grows
// (centred, within the view) when the message's lines, a caption or the sprite buttons do not fit it: first
// to hold the buttons side by side with their captions; then, when the message's lines run under the
// buttons (or the text field, which leaves the box's middle for a place below the lines when they reach it),
// in width towards the message's unwrapped line length and in height to hold every line; then to the
// view's width should that still not hold them. A word wider than a line of the box as grown (a web
// address, a language written without spaces) is then broken between two characters; a message whose words
// all fit is wrapped at its spaces alone. What still does not fit is cut: the message after the last word
// that fits, a caption at the width of its button. A caption is one line, its line breaks drawn as spaces.
// Sprite buttons keep the sprite's size, and grow the box only where they would overlap or leave it. Text
// is measured with the renderer's current font; without a renderer nothing is measured and the rectangle
// keeps its size.
struct MessageWindowLayout {
  MessageRect box;
  MessageRect field;           // string entry only
  std::string message;         // the message as drawn: its first 250 bytes, its too-wide words broken
                               // ('\n' between the pieces), cut to the lines that fit
  float messageX = 0, messageY = 0;
  float messageBottom = 0;     // where its lines must end: the top of the buttons, or of the field
  MessageButtonLayout buttons;
  std::string caption[3];      // per button, the caption as drawn on one line ("OK" for the lone default)
  float captionX[3] = {0, 0, 0};
};
MessageWindowLayout messageWindowLayout(float viewWidth, float viewHeight, int spriteWidth, int spriteHeight);

// Shows the window with the text and up to three captions (all empty: one "OK" button) until a button is
// clicked: the clicked caption's number from 1. While the game is quitting it logs "Messages are disabled
// whilst game is quitting on Mac (%s)" and answers 0.
int Message_ShowMessage(const char* text, const char* caption1, const char* caption2, const char* caption3);
// The string-entry window: the entered text (copied into out, `size` bytes, cut at a character boundary).
void Message_GetString(const char* text, const char* defaultText, char* out, int size);
void Message_SetBackground(CBackground* background);
void Message_SetButtonSprite(CSprite* sprite);

void enterMessageWindowMode(int mode);
void exitMessageWindowMode();
int showMessageWindow();
void showGetStringWindow();
// One pass: a frame with the window drawn (when the engine host runs) in the window's own pixels, whatever
// size the game renders at, so that the box lies inside the window the player sees and the pointer hits
// what is drawn; input read, the window ended on a click or Enter.
void performMessageStep();
// The window's drawing and input for a view of W x H pixels (the pointer's pixels); true when the pass ended
// the window. A button is clicked by a release over it after a press anywhere: a press held at the previous
// pass, or a press and release that both arrived since it (the feed's edges, which the window consumes, so
// the game does not see its clicks).
bool updateRenderMessageWindow(float renderWidth, float renderHeight);

// High-score entry screen hooks: the host's frame bracket, and the typed keys into the engine's input string.
void beginFrameHighScore();
void endFrameHighScore();
void processHighScoreChars();

// Puts the record back to its start (tests).
void MessageWindow_Reset();
