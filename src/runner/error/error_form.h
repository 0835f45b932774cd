#pragma once
// The error window's form and its layout of a report.

class Code_Error {
 public:
  // Does nothing.
  void Create();
  // Passes the text to the host's error window; the window always stops the game here, so the answer is 1.
  int Show();

  char* m_pText = nullptr;   // the laid-out text, owned
  bool m_canIgnore = false;  // the user may choose to go on
};

// The error window's form.
extern Code_Error ErrorForm;

// Lays the text out ("\r\n" line ends, tabs as seven blanks, doubled breaks folded, a rule on top), hands it
// to a connected debugger (answer false: go on) or shows the window; answers whether to stop the game.
bool ShowForm(const char* text, bool canIgnore);
