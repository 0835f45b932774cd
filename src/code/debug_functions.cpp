/*
 * Implements the debugging built-ins. show_debug_message turns any value into text and writes it
 * to the release console in pieces short enough for one output call. It also tags the text for the
 * debugger when DebugTagsEnabled allows. show_debug_overlay sets or clears one bit of the graphics
 * display flags. debug_event logs its text, then matches it against a table of prefixes that
 * switch VM tracing, bad-reference handling or multithreaded collection, or that dump memory or
 * resource counts.
 */
#include "code/debug_functions.h"

#include <cstring>

#include "code/builtin_args.h"
#include "code/qjrvalue.h"
#include "code/resource_counts.h"
#include "code/vm_flags.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "gfx/graphics_perf.h"
#include "net/debug_tags.h"
#include "runner/load/game_flags.h"
#include "script/gc_thread.h"

// Both must hold: g_isVorn must be set and the low byte of g_HeaderFlags must be zero; the higher
// bits are not looked at.
bool DebugTagsEnabled() { return g_isVorn && (g_HeaderFlags & 0xFFu) == 0; }

namespace {

void ShowDebugMessage(RValue const& value) {
  const char* text = "";
  char* converted = nullptr;
  if (value.kind == VALUE_STRING) {
    if (value.pRefString != nullptr && value.pRefString->m_thing != nullptr) text = value.pRefString->m_thing;
  } else {
    int capacity = DEBUG_MESSAGE_TEXT_START;
    // The buffer and its capacity are passed by address, so the conversion may replace both; the
    // final buffer is the one freed at the end.
    converted = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
    converted[0] = '\0';
    char* cursor = converted;
    STRING_RValue(&cursor, &converted, &capacity, &value);
    text = converted;
  }

  size_t remaining = strlen(text);
  const char* p = text;
  // For example, a 2500-byte text goes out as two pieces of 1023, then the last 454 bytes with the
  // line break; a text of exactly 1024 bytes goes out whole.
  if (remaining > static_cast<size_t>(DEBUG_MESSAGE_WHOLE)) {
    while (remaining > static_cast<size_t>(DEBUG_MESSAGE_PIECE)) {
      rel_csol->Output("%.*s", DEBUG_MESSAGE_PIECE, p);
      p += DEBUG_MESSAGE_PIECE;
      remaining -= DEBUG_MESSAGE_PIECE;
    }
  }
  rel_csol->Output("%s\n", p);

  if (DebugTagsEnabled()) Debug_AddTag(1, "%s", text);
  MemoryManager::Free(converted);
}

}  // namespace

void QJZSL_show_debug_message(QJRValue const& value) { ShowDebugMessage(value); }

MX_BUILTIN(F_ShowDebugMessage) { ShowDebugMessage(*ArgValue(argc, args, 0)); }

MX_BUILTIN(F_ShowDebugOverlay) {
  const bool show = argc > 0 && QJGetBool(args, 0);
  if (show) {
    GraphicsPerf::ms_DisplayFlags |= GraphicsPerf::DISPLAY_OVERLAY;
  } else {
    GraphicsPerf::ms_DisplayFlags &= static_cast<uint8_t>(~GraphicsPerf::DISPLAY_OVERLAY);
  }
}

namespace {

enum class DebugCommand { DumpMemory, None, TraceOn, TraceOff, IgnoreBadRefs, CrashOnBadRefs, GCOn, GCOff, Counts };

// Each word is compared on a fixed number of leading bytes, in this order; the first match acts.
const struct {
  const char* word;
  // A prefix length: DumpMemory needs only its first 6 bytes to match, and MultithreadGCOff only
  // 15 of its 16.
  size_t bytes;
  DebugCommand command;
} kDebugCommands[] = {
    {"DumpMemory", 6, DebugCommand::DumpMemory},
    {"CheckGLError", 12, DebugCommand::None},
    {"VMTraceOn", 9, DebugCommand::TraceOn},
    {"VMTraceOff", 10, DebugCommand::TraceOff},
    {"VMBadRefsIgnore", 15, DebugCommand::IgnoreBadRefs},
    {"VMBadRefsCrash", 14, DebugCommand::CrashOnBadRefs},
    {"MultithreadGCOn", 15, DebugCommand::GCOn},
    {"MultithreadGCOff", 15, DebugCommand::GCOff},
    {"SaveGif", 7, DebugCommand::None},
    {"ResourceCounts", 14, DebugCommand::Counts},
};

void RunDebugCommand(DebugCommand command) {
  switch (command) {
    case DebugCommand::DumpMemory: MemoryManager::DumpMemory(nullptr); break;
    case DebugCommand::None: break;
    case DebugCommand::TraceOn: g_fVMDebug = true; break;
    case DebugCommand::TraceOff: g_fVMDebug = false; break;
    case DebugCommand::IgnoreBadRefs: g_fJSIgnoreBadRefs = true; break;
    case DebugCommand::CrashOnBadRefs: g_fJSIgnoreBadRefs = false; break;
    case DebugCommand::GCOn: g_TargetMultithreadedGC = true; break;
    case DebugCommand::GCOff: g_TargetMultithreadedGC = false; break;
    case DebugCommand::Counts: DumpResourceCounts(); break;
  }
}

}  // namespace

// A missing text becomes empty and matches no entry, since each comparison reaches the word's
// first byte. The text is logged before any command runs.
MX_BUILTIN(F_DebugEvent) {
  const char* text = ArgString(argc, args, 0);
  if (text == nullptr) text = "";
  memLogEvent("%s", text);
  for (const auto& entry : kDebugCommands) {
    if (strncmp(text, entry.word, entry.bytes) == 0) {
      RunDebugCommand(entry.command);
      break;
    }
  }
  if (DebugTagsEnabled()) Debug_AddTag(1, "%s", text);
}
