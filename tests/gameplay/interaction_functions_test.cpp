// The interaction family's own built-ins called by name: messages through the host's message service and
// the dialog queue (with the hash rule of the older generation and the deprecation notices), input clears,
// file-name dialogs and the whitelists, the message window's answer, the console-only entries and the
// high-score entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/load_save_whitelist.h"
#include "data/buffer_functions.h"
#include "data/buffer_table.h"
#include "draw/window_settings.h"
#include "gameplay/gameplay_lifecycle.h"
#include "gameplay/high_score.h"
#include "gameplay/interaction_functions.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "os/message.h"
#include "runner/async/async_request.h"
#include "runner/async/input_query.h"
#include "runner/load/game_flags.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"
#include "support/builtin_call.h"
#include "support/file_areas.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

// Records every host callback in call order as a tagged string, so each test can compare the whole
// sequence of dialogs it raised.
std::vector<std::string> g_seen;
// What the file chooser answers: null makes the dialog behave as cancelled, any other path is
// handed back as a QJStrDup copy.
const char* g_chosenPath = nullptr;
// The button index the message window reports as clicked.
int g_clicked = 0;

// Turns a null argument into "(null)", so the record shows which parameters a built-in left out,
// such as the folder and title of the plain file dialogs.
std::string Or(const char* t) { return t != nullptr ? t : "(null)"; }

class Interaction : public ::testing::Test {
 protected:
  // The function table is finalized and the display name set before InitInteractionFunctions, so
  // the built-ins run against these values; the async message panel uses the display name as its
  // title ("async Meteorax | ...").
  void SetUp() override {
    StartupFlags_Reset();
    IO_Reset();
    InputQuery_Reset();
    HighScore_Reset();
    INITIALIZE_Score();
    Splash_ResetSettings();
    FINALIZE_Code_Function();
    g_pGameDisplayName = "Meteorax";
    InitInteractionFunctions();
    g_seen.clear();
    g_chosenPath = nullptr;
    g_clicked = 0;
    SetShowMessageHandler([](const char* text) { g_seen.push_back("modal " + Or(text)); });
    // Each panel only records its call; the filled struct is copied into g_DialogHostPanels once
    // all members are set.
    DialogHostPanels host;
    host.showMessage = [](const char* title, const char* text, int) {
      g_seen.push_back("async " + Or(title) + " | " + Or(text));
    };
    host.displayQuestionView = [](const char* text) { g_seen.push_back("question " + Or(text)); };
    host.displayMessageView = [](const char*, const char* label, const char* message) {
      g_seen.push_back("input " + Or(label) + " | " + Or(message));
    };
    // Open and save share one chooser, so the record cannot tell them apart; only the whitelist
    // each one fills differs.
    auto chooser = [](const char* filter, const char* name, const char* folder, const char* title) -> char* {
      g_seen.push_back("file " + Or(filter) + " " + Or(name) + " " + Or(folder) + " " + Or(title));
      return g_chosenPath != nullptr ? QJStrDup(g_chosenPath) : nullptr;
    };
    host.getOpenFileName = chooser;
    host.getSaveFileName = chooser;
    host.messageShowMessage = [](const char* text, const char* a, const char* b, const char* c) {
      g_seen.push_back("window " + Or(text) + " " + Or(a) + "/" + Or(b) + "/" + Or(c));
      return g_clicked;
    };
    g_DialogHostPanels = host;
  }
  // Undoes every global a test may touch: the whitelists that file dialogs fill, the buffer and
  // error suppression the last test sets, g_isVorn and Score, so that test order does not matter.
  void TearDown() override {
    SetShowMessageHandler(nullptr);
    g_DialogHostPanels = DialogHostPanels{};
    FINALIZE_Async_Requests();
    InputQuery_Reset();
    FreeWhiteLists();
    FreeAllBuffers();
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    HighScore_Reset();
    Splash_ResetSettings();
    FINALIZE_Code_Function();
    Window_Caption_Set(nullptr);
    g_pGameDisplayName = nullptr;
    g_isVorn = false;
    Score = 0;
    IO_Reset();
  }

  // The call's result as "r:<n>", "s:<text>" or "u" (left undefined).
  static std::string Call(const char* name, std::vector<RValue> args) {
    // Only real and string results are told apart; a real is cut to a whole number, so 2.0 reads
    // "r:2", and a null string body reads "s:". FREE_RValue releases the string reference.
    RValue result = CallByName(name, args);
    std::string out = "u";
    if (result.kind == VALUE_REAL) out = "r:" + std::to_string(static_cast<long long>(result.val));
    if (result.kind == VALUE_STRING) out = std::string("s:") + (result.pRefString->get() ? result.pRefString->get() : "");
    FREE_RValue(&result);
    return out;
  }
  // The built-ins that clear input leave the IO string empty.
  static bool InputCleared() { return std::string(IO_String_Get()).empty(); }
};

// With g_isVorn false, '#' becomes a line break and "\\#" a literal '#'; with it true the text
// passes unchanged. A real argument is shown as its number, so Real(3) reaches the handler as "3".
TEST_F(Interaction, MessagesTakeAnyValueAndTheOlderGenerationsHashRule) {
  IO_String_Set("typed");
  EXPECT_EQ(Call("show_message", {Real(3)}), "u");
  EXPECT_TRUE(InputCleared());
  EXPECT_EQ(Call("show_message", {Str("one#two\\#three")}), "u");
  g_isVorn = true;
  EXPECT_EQ(Call("show_message", {Str("one#two")}), "u");
  EXPECT_EQ(g_seen, (std::vector<std::string>{"modal 3", "modal one\ntwo#three", "modal one#two"}));

  g_seen.clear();
  g_isVorn = false;
  const std::string id = Call("show_message_async", {Str("a#b")});
  EXPECT_EQ(id, "r:" + std::to_string(g_idDialog));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"async Meteorax | a\nb"}));
}

// None of the blocking entries opens its own dialog: each returns undefined, clears the input and
// shows one notice through the async message panel naming its async twin.
TEST_F(Interaction, BlockingQuestionsAreDeprecatedAndReturnAtOnce) {
  struct Case {
    const char* name;
    const char* twin;
  };
  for (const Case& c : {Case{"show_question", "show_question_async"}, Case{"get_string", "get_string_async"},
                        Case{"get_integer", "get_integer_async"}}) {
    // Queued requests and recorded calls from the previous case are dropped, so each case sees
    // only its own notice.
    FINALIZE_Async_Requests();
    InputQuery_Reset();
    g_seen.clear();
    IO_String_Set("typed");
    std::vector<RValue> args = {Str("Quit?")};
    // show_question takes only the text; the other two also take a default value.
    if (std::string(c.name) != "show_question") args.push_back(Real(1));
    EXPECT_EQ(Call(c.name, std::move(args)), "u") << c.name;
    EXPECT_TRUE(InputCleared());
    EXPECT_EQ(g_seen, (std::vector<std::string>{"async Meteorax | '" + std::string(c.name) +
                                                "' has been deprecated on this platform.\nPlease use '" + c.twin +
                                                "' instead."}));
  }
}

// Only show_question_async reaches a host panel and clears the input; get_integer_async and
// get_login_async leave the typed text and add nothing to the record here.
TEST_F(Interaction, AsynchronousEntriesQueueTheirDialogs) {
  IO_String_Set("typed");
  const std::string question = Call("show_question_async", {Str("Sure?")});
  EXPECT_TRUE(InputCleared());
  IO_String_Set("typed");
  Call("get_integer_async", {Str("How many?"), Real(12)});
  Call("get_login_async", {Str("ann"), Str("pw")});
  EXPECT_FALSE(InputCleared()) << "text and login entry leave the input";
  EXPECT_EQ(g_seen, (std::vector<std::string>{"question Sure?"}));
  EXPECT_EQ(question, "r:" + std::to_string(g_idDialog));
}

// A cancelled dialog answers an empty string and creates no load whitelist. A chosen path is added
// to the load whitelist for open and the save whitelist for save. The plain dialog passes null for
// folder and title, while the _ext variant passes both.
TEST_F(Interaction, FileNameDialogsWhitelistAChosenPathOnly) {
  IO_String_Set("typed");
  EXPECT_EQ(Call("get_open_filename", {Str("Text|*.txt"), Str("a.txt")}), "s:");
  EXPECT_EQ(g_pLoadWhitelist, nullptr);
  EXPECT_TRUE(InputCleared());
  g_chosenPath = "/elsewhere/level.txt";
  EXPECT_EQ(Call("get_open_filename", {Str("Text|*.txt"), Str("a.txt")}), "s:/elsewhere/level.txt");
  EXPECT_TRUE(IsFilenameInWhiteList(g_pLoadWhitelist, "/elsewhere/level.txt"));
  EXPECT_EQ(g_pSaveWhitelist, nullptr);
  g_chosenPath = "/elsewhere/save.dat";
  EXPECT_EQ(Call("get_save_filename_ext", {Str("*.*"), Str("save.dat"), Str("/elsewhere"), Str("Save")}),
            "s:/elsewhere/save.dat");
  EXPECT_TRUE(IsFilenameInWhiteList(g_pSaveWhitelist, "/elsewhere/save.dat"));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"file Text|*.txt a.txt (null) (null)", "file Text|*.txt a.txt (null) (null)",
                                              "file *.* save.dat /elsewhere Save"}));
}

TEST_F(Interaction, TheMessageWindowAnswersTheClickedButton) {
  g_clicked = 2;
  IO_String_Set("typed");
  // An empty third label reaches the window as an empty string, not as null.
  EXPECT_EQ(Call("show_message_ext", {Str("Pick"), Str("Yes"), Str("No"), Str("")}), "r:2");
  EXPECT_TRUE(InputCleared());
  EXPECT_EQ(g_seen, (std::vector<std::string>{"window Pick Yes/No/"}));
}

// Each entry writes exactly its own line, with its own wording, to the debug console and returns
// its fixed result; the two gpio entries write nothing.
TEST_F(Interaction, OldEntriesWriteTheirConsoleLines) {
  struct Case {
    const char* name;
    std::vector<double> args;
    const char* line;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"message_size", {100, 100}, "message_size(w,h)not impleneted\n", "u"},
      {"message_alpha", {1}, "message_alpha(alpha) not impleneted\n", "u"},
      {"message_position", {1, 2}, "message_position(x,y) not impleneted\n", "u"},
      {"show_info", {}, "show_info(str) not supported\n", "u"},
      {"load_info", {1}, "load_info(str) not supported\n", "r:0"},
      {"show_menu", {1, 2}, "show_menu(str,default) not implemented.\n", "r:0"},
      {"get_color", {1}, "get_color(def) is not implemented\n", "r:0"},
      {"get_directory", {1}, "get_directory(dname) not implemented.\n", "s:"},
      {"get_directory_alt", {1, 2}, "get_directory_alt(capt,root) not implemented.\n", "s:"},
      {"gpio_get", {1}, "", "u"},
      {"F_GPIO_Set_Function", {1, 2}, "", "u"},
  };
  for (const Case& c : cases) {
    // A fresh recording per case keeps lines from earlier cases out of the comparison.
    ConsoleRecording console;
    std::vector<RValue> args;
    for (double v : c.args) args.push_back(Real(v));
    EXPECT_EQ(Call(c.name, std::move(args)), c.result) << c.name;
    EXPECT_EQ(console.debug.All(), c.line) << c.name;
  }
}

// highscore_show clears the input but adds no entry, so place 1 stays 0. highscore_add_current
// takes Score under the name "DEFAULT", so 120 lands at place 2 behind 300. Place 11 gives 0 and
// place 0 gives an empty name.
TEST_F(Interaction, HighScoreEntriesReachTheTable) {
  IO_String_Set("typed");
  Call("highscore_show", {Real(500)});
  EXPECT_TRUE(InputCleared());
  EXPECT_EQ(HighScore_Value(1), 0);
  Call("highscore_add", {Str("ann"), Real(300)});
  Score = 120;
  Call("highscore_add_current", {});
  EXPECT_EQ(Call("highscore_name", {Real(2)}), "s:DEFAULT");
  EXPECT_EQ(Call("highscore_value", {Real(2)}), "r:120");
  EXPECT_EQ(Call("highscore_value", {Real(11)}), "r:0");
  EXPECT_EQ(Call("highscore_name", {Real(0)}), "s:");
  Call("highscore_set_strings", {Str("Best"), Str("-empty-"), Str("Esc")});
  // After highscore_clear, all ten places take the second string given to highscore_set_strings,
  // and the first string becomes the caption.
  Call("highscore_clear", {});
  for (int place = 1; place <= 10; ++place) EXPECT_EQ(Call("highscore_name", {Real(place)}), "s:-empty-");
  EXPECT_STREQ(HighScore_Caption->get(), "Best");
  Call("highscore_set_font", {Str("Serif"), Real(20), Real(0)});
  EXPECT_STREQ(HighScore_Fontname->get(), "Serif");
  EXPECT_EQ(HighScore_Fontsize, 20);
  Call("highscore_set_colors", {Real(1), Real(2), Real(3)});
  // Only the sum is checked: 1 + 2 + 3 shows that all three colours were stored.
  EXPECT_EQ(HighScore_BackColor + HighScore_Color1 + HighScore_Color2, 6);
}

// show_text takes a file name, a fullscreen flag, a background colour and a fourth value; its flag
// and colour land in the splash settings next to the size and caption set before it.
TEST_F(Interaction, ShowEntriesStoreTheirSettings) {
  Call("splash_set_size", {Real(320), Real(200)});
  Call("splash_set_caption", {Str("Intro")});
  Call("show_text", {Str("readme.txt"), Real(1), Real(0x00FF00), Real(10)});
  EXPECT_EQ(splash_opt_width, 320);
  EXPECT_EQ(splash_opt_height, 200);
  EXPECT_STREQ(splash_opt_caption, "Intro");
  EXPECT_TRUE(splash_opt_fullscreen);
  EXPECT_FALSE(splash_opt_inmain);
  EXPECT_EQ(splash_opt_backcol, 0x00FF00);
}

}  // namespace

// The chosen save and open paths are whitelisted byte for byte. A case change, an overlong slash
// or a trailing overlong NUL does not match, even though such names may fold or decode to a chosen
// one.
TEST_F(Interaction, AChosenFileIsWhitelistedByItsOwnBytesOnly) {
  // What the player chose in the dialogs serves the game; names that fold or decode to it do not.
  FileAreas areas;
  InitBufferFunctions();
  g_fSuppressErrors = true;  // a refused buffer_load is a fatal error otherwise
  const std::string docs = areas.root() + "/chosen/docs";
  FileAreas::Write(docs + "/read.txt", "read");
  FileAreas::Write(docs + "/READ.TXT", "other");
  // Decoy files at the refused names mean a refused load cannot be put down to a missing file.
  FileAreas::Write(docs + "/read.txt\xC0\x80", "other");
  const std::string save = docs + "/chosen.txt";
  const std::string read = docs + "/read.txt";
  g_chosenPath = save.c_str();
  EXPECT_EQ(Call("get_save_filename", {MakeString("*.txt"), MakeString("chosen.txt")}), "s:" + save);
  g_chosenPath = read.c_str();
  EXPECT_EQ(Call("get_open_filename", {MakeString("*.txt"), MakeString("read.txt")}), "s:" + read);
  g_chosenPath = nullptr;
  // The first buffer gets index 0, which every buffer_save below writes from.
  const std::string buffer = Call("buffer_create", {MakeReal(1), MakeReal(1), MakeReal(1)});
  ASSERT_EQ(buffer, "r:0");

  const struct {
    const char* label;
    std::string name;
  } saves[] = {
      {"an overlong slash", docs + "\xC0\xAF" "chosen.txt"},
      {"the folder in capitals", areas.root() + "/chosen/DOCS/chosen.txt"},
      {"an overlong NUL after the name", save + "\xC0\x80"},
  };
  for (const auto& s : saves) {
    Call("buffer_save", {MakeReal(0), MakeString(s.name.c_str())});
    // A refused save creates no file.
    EXPECT_FALSE(std::filesystem::exists(s.name)) << s.label;
  }
  // A refused save under a capitalised folder does not create that folder either.
  EXPECT_FALSE(std::filesystem::exists(areas.root() + "/chosen/DOCS"));
  const struct {
    const char* label;
    std::string name;
  } loads[] = {
      {"in capitals", docs + "/READ.TXT"},
      {"an overlong NUL after the name", read + "\xC0\x80"},
  };
  // A refused load answers -1 and, with errors suppressed, does not stop the test.
  for (const auto& l : loads) EXPECT_EQ(Call("buffer_load", {MakeString(l.name.c_str())}), "r:-1") << l.label;

  // The exact chosen names still work with the same buffer, so the refusals above come from the
  // whitelist and not from the buffer or the file area.
  Call("buffer_save", {MakeReal(0), MakeString(save.c_str())});
  EXPECT_TRUE(std::filesystem::exists(save));
  EXPECT_NE(Call("buffer_load", {MakeString(read.c_str())}), "r:-1");
}
