// The game-structure record (command 2): the code blocks with their bytecode, the objects and their events,
// the scripts, the names, the rooms' creation code and the time lines. Rooms and time lines come through
// g_DebugGameSource, which the runner fills at start-up.
#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "code/code.h"
#include "code/function_table.h"
#include "code/script.h"
#include "code/vm.h"
#include "code/vm_buffer.h"
#include "code/vm_format.h"
#include "code/vm_strings.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/variable_builtin.h"
#include "core/variable_global.h"
#include "net/debug_records.h"
#include "net/debug_state.h"
#include "net/debug_views.h"
#include "net/debugger.h"
#include "platform/platform_state.h"
#include "runner/event/event.h"
#include "runner/load/game_file.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/object/object_type.h"

// Left all null until the runner fills it at start-up; Debug_WriteGameStructure then sends a bare
// u32 0 for each section whose writer is unset.
DebugGameSource g_DebugGameSource;

namespace {

// Tags: four letters read from the most significant byte down.
constexpr uint32_t kTagVersion = 0x5645525Fu;    // VER_
constexpr uint32_t kTagCode = 0x434F4445u;       // CODE
constexpr uint32_t kTagObjects = 0x4F424A5Fu;    // OBJ_
constexpr uint32_t kTagScripts = 0x53435254u;    // SCRT
constexpr uint32_t kTagNames = 0x46554E43u;      // FUNC
constexpr uint32_t kTagCreation = 0x43434F44u;   // CCOD
constexpr uint32_t kTagTimelines = 0x544D4C4Eu;  // TMLN
// The record's version word, sent right after the VER_ tag and followed by the platform number.
constexpr uint32_t kStructureVersion = 9;
// Event types 0 to 14; a handler keyed to any other type is left out of the objects section.
constexpr int kEventTypes = 15;

// The bytecode as it is without breakpoints (a held game keeps them written in), padded to whole words.
void WriteBytecode(DebugReply& reply, const VMBuffer& vm) {
  // Whole words first, then any 1 to 3 leftover bytes padded with zeros; for a size of 10, two
  // words and then 2 bytes plus 2 zero bytes go out, 12 bytes in all.
  const int words = vm.size / 4;
  for (int i = 0; i < words; ++i) {
    auto* address = reinterpret_cast<uint32_t*>(vm.start + 4 * i);
    uint32_t word = 0;
    std::memcpy(&word, address, 4);
    // A word equal to the breakpoint marker is swapped back only when VM::GetBreakpoint knows that
    // address; otherwise it is sent as it stands.
    if (word == VM_BREAKPOINT_WORD)
      if (const VMBreakpoint* b = VM::GetBreakpoint(address)) word = b->savedWord;
    reply.U32(word);
  }
  const int tail = vm.size % 4;
  if (tail != 0) {
    uint8_t last[4] = {0, 0, 0, 0};
    // The tail is copied into a zeroed word so that the padding bytes never come from past the end
    // of the buffer.
    std::memcpy(last, vm.start + 4 * words, static_cast<size_t>(tail));
    reply.Raw(last, 4);
  }
}

void WriteCodeSection(DebugReply& reply) {
  DebugCount blocks(reply);
  // Blocks go in list order from g_pFirstCode, and every block gets an entry with index and name,
  // including those sent with size 0.
  for (const CCode* code = g_pFirstCode; code != nullptr; code = code->m_pNext, ++blocks.count) {
    reply.U32(static_cast<uint32_t>(code->m_index));
    reply.Text(code->m_pName);
    const VMBuffer* vm = code->m_pVM;
    // Code that starts inside another block's bytecode is sent with that block.
    if (code->m_entryOffset != 0 || vm == nullptr || vm->start == nullptr || vm->size <= 0) {
      // A size of 0 and no bytecode also covers a block with no buffer, no start pointer or a
      // non-positive size.
      reply.U32(0);
      continue;
    }
    reply.U32(static_cast<uint32_t>(vm->size));
    WriteBytecode(reply, *vm);
  }
  // Logs the block count and the reply's size so far, which includes everything written before
  // this section.
  rel_csol->Output("%d code buffers added (%d)\n", static_cast<int>(blocks.count), reply.Size());
}

void WriteObjectsSection(DebugReply& reply) {
  DebugCount objects(reply);
  // Objects go in the object hash's own iteration order; each is counted once its entry is fully
  // written.
  for (auto* node = g_ObjectHash.First(); node != nullptr; node = g_ObjectHash.Next(node), ++objects.count) {
    CObjectTW* object = node->m_pObj;
    reply.U32(static_cast<uint32_t>(object->m_ID));
    reply.U32(object->m_Flags);
    reply.U32(static_cast<uint32_t>(object->m_spriteindex));
    reply.U32(static_cast<uint32_t>(object->m_maskindex));
    reply.U32(static_cast<uint32_t>(object->m_depth));
    reply.U32(static_cast<uint32_t>(object->m_parent));
    reply.Text(object->m_pName);
    // The object's own handlers (not those it inherits), by type, each type's in event-number order.
    std::vector<std::pair<int, const CEvent*>> byType[kEventTypes];
    CObjectEventMap& events = object->m_eventsMap;
    for (int i = 0; i < events.Size(); ++i) {
      if (!events.Used(i)) continue;
      const CEvent* event = events.Elements()[i].v;
      const int type = EventKeyType(events.Elements()[i].k);
      // Drops empty slots' null handlers, handlers owned by another object (inherited ones), and
      // types outside 0 to 14.
      if (event == nullptr || event->m_OwnerObjectID != object->m_ID || type < 0 || type >= kEventTypes) continue;
      byType[type].emplace_back(EventKeyNumber(events.Elements()[i].k), event);
    }
    for (auto& list : byType) {
      // Event numbers compare as unsigned, so a negative number sorts after every non-negative one
      // in its type's list.
      std::sort(list.begin(), list.end(),
                [](const auto& a, const auto& b) { return static_cast<uint32_t>(a.first) < static_cast<uint32_t>(b.first); });
      // Every one of the 15 types gets its own count, even when it is 0, so each object always
      // carries 15 lists in type order.
      DebugCount count(reply);
      for (const auto& [number, event] : list) {
        reply.U32(static_cast<uint32_t>(number));
        Debug_WriteCodeEntry(reply, event->m_pCode);
        // The handler's code name, or null when it has no code block; the code entry above then
        // reads 0xFFFFFFFF and all ones.
        reply.Text(event->m_pCode != nullptr ? event->m_pCode->m_pName : nullptr);
        ++count.count;
      }
    }
  }
}

void WriteScriptsSection(DebugReply& reply) {
  DebugCount scripts(reply);
  // Empty script slots are skipped and not counted, so an entry's position need not match its slot
  // in Script_Main_items.
  for (int i = 0; i < Script_Main_items.count; ++i) {
    const CScript* script = Script_Main_items.items[i];
    if (script == nullptr) continue;
    const CCode* code = script->m_pCode;
    if (code == nullptr || code->m_index < 0) {
      // A script without usable code is sent as -1 alone, with neither code reference following
      // it.
      reply.S32(-1);
    } else {
      reply.U32(static_cast<uint32_t>(code->m_index));
      // Start and entry references share the index in the high word; index 5 with entry offset
      // 0x20 gives 0x500000000 and 0x500000020.
      const uint64_t start = static_cast<uint64_t>(code->m_index) << 32;
      reply.U64(start);
      reply.U64(start + static_cast<uint32_t>(code->m_entryOffset));
    }
    // Names come from Script_Main_names when that table exists, by the same slot, and otherwise
    // from the script itself.
    reply.Text(Script_Main_names != nullptr ? Script_Main_names[i] : script->m_pName);
    ++scripts.count;
  }
}

// The globals by the id the runtime state sends them under (their slot on the global object): the names the
// game declares, then any other the global object holds. Each name sent is known from then on.
void WriteGlobalNames(DebugReply& reply) {
  // Gathers the globals with a set of slots already written, so a slot reached both by declared
  // name and by the property walk is sent only once.
  struct Globals {
    DebugReply* reply;
    DebugCount count;
    std::set<int> sent;
    void Add(int slot, const char* name) {
      // Negative slots (a name the global object cannot place), null names and repeated slots are
      // dropped without being counted.
      if (slot < 0 || name == nullptr || !sent.insert(slot).second) return;
      reply->S32(slot);
      reply->Text(name);
      Debug_RememberGlobalName(slot);
      ++count.count;
    }
  } globals{&reply, DebugCount(reply), {}};
  // Declared names first; with a global object each is sent under its slot there, without one
  // under its position in the name table.
  for (int i = 0; i < g_VarNamesGlobal.m_capacity; ++i) {
    const char* name = g_VarNamesGlobal.Get(i);
    if (name == nullptr) continue;
    globals.Add(g_pGlobal != nullptr ? Code_Variable_Find_Slot_From_Name(g_pGlobal, name) : i, name);
  }
  // Then every other set property of the global object, as Debug_ForEachProperty yields them;
  // slots already sent are skipped by Add.
  if (g_pGlobal != nullptr)
    Debug_ForEachProperty(
        g_pGlobal, [](int slot, const char* name, const RValue*, void* c) { static_cast<Globals*>(c)->Add(slot, name); },
        &globals);
}

void WriteInstanceVariableNames(DebugReply& reply) {
  DebugCount names(reply);
  for (int i = 0; i < g_VarNamesInstance.m_capacity; ++i) {
    const char* name = g_VarNamesInstance.Get(i);
    if (name == nullptr) continue;
    // Instance variable names go under VARIABLE_USER_ID_BASE plus their position in the name
    // table; empty positions are skipped, leaving gaps in the ids.
    reply.S32(VARIABLE_USER_ID_BASE + i);
    reply.Text(name);
    ++names.count;
  }
}

void WriteLocalNames(DebugReply& reply) {
  // No local-name tables means a function count of 0 and nothing else in this part.
  const int functions = g_localVariableNamesForFunctions != nullptr ? g_numFunctionsForLocalVars : 0;
  reply.U32(static_cast<uint32_t>(functions));
  for (int f = 0; f < functions; ++f) {
    const CLocalVariableNames& table = g_localVariableNamesForFunctions[f];
    reply.Text(table.pName);
    // A function with no names array or a non-positive count still gets its name and a count of 0.
    const int count = table.ppNames != nullptr && table.count > 0 ? table.count : 0;
    reply.U32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
      // Locals are numbered from twice VARIABLE_USER_ID_BASE by position within their own
      // function, so different functions reuse the same ids.
      reply.S32(2 * VARIABLE_USER_ID_BASE + i);
      reply.Text(table.ppNames[i]);
    }
  }
}

// The data file's string table: where it lies in the file (an offset, never an address), then its texts.
void WriteStringTable(DebugReply& reply) {
  const bool loaded = g_ppQJString != nullptr && g_pQJStringImage != nullptr;
  // The table pointer minus the image start gives its offset in the file; with either pointer
  // unset, offset 0 and no texts follow.
  reply.U64(loaded ? static_cast<uint64_t>(reinterpret_cast<const uint8_t*>(g_ppQJString) - g_pQJStringImage) : 0);
  const int count = loaded ? g_nQJString : 0;
  reply.U32(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) reply.Text(VM_StringText(i));
}

}  // namespace

void Debug_WriteCodeEntry(DebugReply& reply, const CCode* code) {
  // No block, or a negative index, is sent as u32 0xFFFFFFFF then u64 all ones.
  if (code == nullptr || code->m_index < 0) {
    reply.U32(0xFFFFFFFFu);
    reply.U64(~uint64_t{0});
    return;
  }
  reply.U32(static_cast<uint32_t>(code->m_index));
  // Index 3 with entry offset 0x40 gives the reference 0x0000000300000040.
  reply.U64((static_cast<uint64_t>(code->m_index) << 32) | static_cast<uint32_t>(code->m_entryOffset));
}

const char* Debug_InstanceName(int32_t id) {
  // The id is widened to 64 bits before subtracting, so no id can overflow; id
  // VARIABLE_USER_ID_BASE + 3 reads entry 3.
  const int64_t entry = static_cast<int64_t>(id) - VARIABLE_USER_ID_BASE;
  if (g_ppDebugInstNames == nullptr || g_pDBGFileBuffer == nullptr || entry < 0 || entry >= g_nDebugInstNames)
    return nullptr;
  uint32_t at = 0;
  // Each table entry is a 4-byte offset into the debug file, read with memcpy so an unaligned
  // entry is fine; offset 0 means no name.
  std::memcpy(&at, reinterpret_cast<const uint8_t*>(g_ppDebugInstNames) + 4 * entry, 4);
  return at != 0 ? ImageTextAt(g_pDBGFileBuffer, g_DBGFileLength, at) : nullptr;
}

void AddFunctionNames(DebugReply& reply) {
  // Built-in function names in table order, preceded by their count; a reader takes positions as
  // ids.
  reply.U32(static_cast<uint32_t>(the_numb));
  for (int i = 0; i < the_numb; ++i) reply.Text(the_functions[i].name);
  // Under g_isVorn the built-in variables, and below the string table, are left out entirely, with
  // not even a count.
  if (!g_isVorn) {
    reply.U32(static_cast<uint32_t>(builtin_numb));
    for (int i = 0; i < builtin_numb; ++i) reply.Text(builtin_variables[i].f_name);
  }
  WriteGlobalNames(reply);
  WriteInstanceVariableNames(reply);
  WriteLocalNames(reply);
  if (!g_isVorn) WriteStringTable(reply);
}

void Debug_WriteGameStructure(DebugReply& reply) {
  reply.U32(DEBUG_PACKET_MAGIC);
  // The size word is reserved just after the magic and patched last, once every section is
  // written.
  const int size = reply.Placeholder();
  reply.U32(eNC_GameStructure);
  reply.U32(kTagVersion);
  reply.U32(kStructureVersion);
  // The platform number follows the version and precedes the first section tag.
  reply.U32(static_cast<uint32_t>(Wexo_GetPlatform_DoWork()));
  reply.U32(kTagCode);
  WriteCodeSection(reply);
  reply.U32(kTagObjects);
  WriteObjectsSection(reply);
  reply.U32(kTagScripts);
  WriteScriptsSection(reply);
  reply.U32(kTagNames);
  AddFunctionNames(reply);
  reply.U32(kTagCreation);
  // A set writer fills the whole section, count included; unset, a bare count of 0 stands in its
  // place.
  if (g_DebugGameSource.writeCreationCode != nullptr)
    g_DebugGameSource.writeCreationCode(reply);
  else
    reply.U32(0);
  reply.U32(kTagTimelines);
  if (g_DebugGameSource.writeTimelines != nullptr)
    g_DebugGameSource.writeTimelines(reply);
  else
    reply.U32(0);
  // The size written is the reply's total byte count at this point.
  reply.Patch(size, static_cast<uint32_t>(reply.Size()));
}

void Debug_SendGameStructure(DbgSocket* socket) {
  IBuffer* buffer = socket->GetUserData();
  // A socket without a buffer for its user data sends nothing at all.
  if (buffer == nullptr) return;
  DebugReply reply(buffer);
  Debug_WriteGameStructure(reply);
  rel_csol->Output("Debug_SendGameStructure: packet size %d\n", reply.Size());
  // The whole record goes out in a single write once it is complete.
  socket->Write(reply.Data(), reply.Size());
}
