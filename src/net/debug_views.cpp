/*
 * Writes the debugger's detailed views of runtime state into DebugReply: instances' built-in
 * fields and properties, data structures, buffers, arrays and script objects, each read from a
 * DebugRequest that lists the items wanted. Every request handler first reads a count and returns
 * with nothing written when request.Count rejects it, then echoes each requested id before its
 * contents, or a not-found marker. Paging is bounded: at most 50 entries per structure, 400 grid
 * cells, 1024 buffer bytes or 10 array rows per item. ForEachProperty is shared by instances,
 * script objects and the global-name walk through Debug_ForEachProperty, so they skip the same
 * unset and internal slots.
 */
#include "net/debug_views.h"

#include <cstring>

#include "code/variable_access.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"
#include "core/variable_builtin.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_grid.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_priority.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "data/ds_value.h"
#include "net/debug_references.h"
#include "runner/instance/instance.h"
#include "runner/load/game_flags.h"

namespace {

constexpr uint32_t kMissing = 0xFFFFFFFFu;
constexpr uint32_t kMostEntries = 50;
constexpr int kMostGridCells = 400;
constexpr uint32_t kBufferPage = 1024;
constexpr uint32_t kMostRows = 10;

enum DebugDsKind : uint32_t { kList = 0, kMap = 1, kStack = 2, kQueue = 3, kPriority = 4, kGrid = 5 };

// The entries a view sends from `start`: at most 50; a negative start sends all of at most 50, else none.
uint32_t EntriesFrom(int32_t start, uint32_t size, uint32_t* first) {
  *first = 0;
  // With 30 entries a start of -1 sends all 30, but with 80 it sends none; a start of 60 on 80
  // entries sends 20 from index 60.
  if (start < 0) return size <= kMostEntries ? size : 0;
  *first = static_cast<uint32_t>(start);
  if (*first >= size) return 0;
  const uint32_t left = size - *first;
  return left < kMostEntries ? left : kMostEntries;
}

// The values of a contiguous run (list, queue from its head, priority queue) or of a stack from its top.
void WriteSize(DebugReply& reply, int size, int32_t start, uint32_t* first, uint32_t* sent) {
  *sent = EntriesFrom(start, static_cast<uint32_t>(size), first);
  reply.U32(static_cast<uint32_t>(size));
  // The full size goes first and the count actually sent second, so a reader can page through
  // larger structures.
  reply.U32(*sent);
}

void WriteMap(DebugReply& reply, const CDS_Map& map, int32_t start) {
  uint32_t first = 0, sent = 0;
  WriteSize(reply, map.Size(), start, &first, &sent);
  const Hash<MapStore>& table = map.Table();
  MapNode* node = table.First();
  // Maps have no positions; the first entries are skipped by walking the hash's iteration order,
  // so paging holds only while the map is unchanged.
  for (uint32_t i = 0; i < first && node != nullptr; ++i) node = table.Next(node);
  for (uint32_t i = 0; i < sent; ++i) {
    if (node == nullptr) {
      // The walk ran out before the announced count; it logs and stops, writing no further
      // entries.
      rel_csol->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", map.Size(),
                       static_cast<int>(first), static_cast<int>(i));
      return;
    }
    Debug_WriteRValue(reply, &node->m_pObj->m_key);
    Debug_WriteRValue(reply, &node->m_pObj->m_value);
    node = table.Next(node);
  }
}

// A grid sends columns: one (the start's), or every column of a grid of at most 400 cells for a negative
// start.
void WriteGrid(DebugReply& reply, const CDS_Grid& grid, int32_t start) {
  const int width = grid.GetWidth(), height = grid.GetHeight();
  reply.U32(static_cast<uint32_t>(width));
  reply.U32(static_cast<uint32_t>(height));
  int from = 0, columns = 0;
  if (start < 0) {
    // A 20 by 20 grid (400 cells) sends all 20 columns, while a 20 by 21 grid sends none; the
    // product is taken in 64 bits.
    columns = static_cast<int64_t>(width) * height <= kMostGridCells ? width : 0;
  } else if (static_cast<uint32_t>(start) < static_cast<uint32_t>(width)) {
    from = start;
    columns = 1;
  }
  reply.U32(static_cast<uint32_t>(columns));
  for (int x = from; x < from + columns; ++x)
    for (int y = 0; y < height; ++y) Debug_WriteRValue(reply, grid.Cell(x, y));
}

void WriteStructure(DebugReply& reply, uint32_t kind, uint32_t index, int32_t start) {
  // An index above 0x7FFFFFFF becomes handle -1 rather than wrapping to some other negative
  // handle.
  const int handle = index > 0x7FFFFFFFu ? -1 : static_cast<int>(index);
  uint32_t first = 0, sent = 0;
  switch (kind) {
    case kList:
      if (const CDS_List* list = DsList_Get(handle)) {
        WriteSize(reply, list->Size(), start, &first, &sent);
        for (uint32_t i = 0; i < sent; ++i)
          Debug_WriteRValue(reply, list->GetValue(static_cast<int>(first + i)));
        return;
      }
      break;
    case kMap:
      if (const CDS_Map* map = DsMap_Get(handle)) {
        WriteMap(reply, *map, start);
        return;
      }
      break;
    case kStack:
      if (const CDS_Stack* stack = DsStack_Get(handle)) {
        WriteSize(reply, stack->Size(), start, &first, &sent);
        // The stack's values lie below its top in one array.
        for (uint32_t i = 0; i < sent; ++i) Debug_WriteRValue(reply, stack->Top() - (first + i));
        return;
      }
      break;
    case kQueue:
      if (const CDS_Queue* queue = DsQueue_Get(handle)) {
        WriteSize(reply, queue->Size(), start, &first, &sent);
        // The queue's values follow its head in one array.
        for (uint32_t i = 0; i < sent; ++i) Debug_WriteRValue(reply, queue->Head() + (first + i));
        return;
      }
      break;
    case kPriority:
      if (const CDS_Priority* priority =
              DsTable_Get(Function_Data_Structures::theprio, Function_Data_Structures::prionumb, handle)) {
        WriteSize(reply, priority->Size(), start, &first, &sent);
        for (uint32_t i = 0; i < sent; ++i) {
          Debug_WriteRValue(reply, priority->ValueAt(static_cast<int>(first + i)));
          // Each priority-queue value is followed by its priority, sent as f64.
          reply.F64(REAL_RValue(priority->PriorityAt(static_cast<int>(first + i))));
        }
        return;
      }
      break;
    case kGrid:
      if (const CDS_Grid* grid =
              DsTable_Get(Function_Data_Structures::thegrids, Function_Data_Structures::gridnumb, handle)) {
        WriteGrid(reply, *grid, start);
        return;
      }
      break;
    default:
      break;
  }
  // An unknown kind or a handle that finds no structure sends only 0xFFFFFFFF, with no size.
  reply.U32(kMissing);
}

// The stored value at a position, or null when the position is outside the structure (compared unsigned).
RValue* EntryAt(uint32_t kind, int handle, uint32_t position, uint32_t row) {
  // Casting the size to unsigned means any position fails on a negative size.
  auto inside = [position](int size) { return position < static_cast<uint32_t>(size); };
  switch (kind) {
    case kList: {
      CDS_List* list = DsList_Get(handle);
      return list != nullptr && inside(list->Size()) ? list->GetValue(static_cast<int>(position)) : nullptr;
    }
    case kMap: {
      CDS_Map* map = DsMap_Get(handle);
      if (map == nullptr || !inside(map->Size())) return nullptr;
      MapNode* node = map->Table().First();
      // For maps the position counts along iteration order, as in WriteMap, and it is the value,
      // never the key, that is returned.
      for (uint32_t i = 0; i < position && node != nullptr; ++i) node = map->Table().Next(node);
      return node != nullptr ? &node->m_pObj->m_value : nullptr;
    }
    case kStack: {
      CDS_Stack* stack = DsStack_Get(handle);
      return stack != nullptr && inside(stack->Size()) ? stack->Top() - position : nullptr;
    }
    case kQueue: {
      CDS_Queue* queue = DsQueue_Get(handle);
      return queue != nullptr && inside(queue->Size()) ? queue->Head() + position : nullptr;
    }
    case kPriority: {
      CDS_Priority* priority =
          DsTable_Get(Function_Data_Structures::theprio, Function_Data_Structures::prionumb, handle);
      return priority != nullptr && inside(priority->Size())
                 ? const_cast<RValue*>(priority->ValueAt(static_cast<int>(position)))
                 : nullptr;
    }
    case kGrid: {
      CDS_Grid* grid =
          DsTable_Get(Function_Data_Structures::thegrids, Function_Data_Structures::gridnumb, handle);
      // For grids the position is the column and row the row, both checked against the grid's
      // dimensions.
      if (grid == nullptr || !inside(grid->GetWidth()) || row >= static_cast<uint32_t>(grid->GetHeight()))
        return nullptr;
      return grid->Cell(static_cast<int>(position), static_cast<int>(row));
    }
    default:
      return nullptr;
  }
}

// Each set property of an object: its slot array, then its slot map; unset cells and internal slots are
// skipped.
template <typename F>
void ForEachProperty(QJObjectBase* obj, F fn) {
  const auto visit = [&](int slot, const RValue* value) {
    // Only the kind bits are tested, so an unset value is skipped whatever flags it also carries.
    if ((value->kind & MASK_KIND_RVALUE) == VALUE_UNSET) return;
    const char* name = Code_Variable_Slot_Name(obj, slot);
    // Names starting with "[[" are skipped as internal slots, as are slots without a name.
    if (name == nullptr || std::strncmp(name, "[[", 2) == 0) return;
    fn(slot, name, value);
  };
  if (obj->m_slots != nullptr)
    for (uint32_t slot = 0; slot < obj->m_numSlots; ++slot)
      visit(static_cast<int>(slot), &obj->m_slots[slot]);
  if (CSlotMap* map = obj->m_slotMap)
    for (int e = 0; e < map->Size(); ++e)
      if (map->Used(e)) visit(map->Elements()[e].k, map->Elements()[e].v);
}

// The instance record's built-in fields in order: u32, f32 or s32, read by name (array index for alarms).
struct InstanceField {
  const char* name;
  char type;  // 'u', 'f' or 's'
};
constexpr InstanceField kBeforeAlarms[] = {
    {"id", 'u'},
    {"object_index", 'u'},
    {"x", 'f'},
    {"y", 'f'},
    {"direction", 'f'},
    {"friction", 'f'},
    {"gravity", 'f'},
    {"gravity_direction", 'f'},
    {"hspeed", 'f'},
    {"vspeed", 'f'},
    {"speed", 'f'},
    {"xprevious", 'f'},
    {"yprevious", 'f'},
    {"sprite_index", 'u'},
    {"image_alpha", 'f'},
    {"image_angle", 'f'},
    {"image_blend", 'u'},
    {"image_index", 'f'},
    {"image_number", 'u'},
    {"image_speed", 'f'},
    {"image_xscale", 'f'},
    {"image_yscale", 'f'},
};
constexpr InstanceField kAfterAlarms[] = {
    {"path_index", 'u'},
    {"path_position", 'f'},
    {"path_positionprevious", 'f'},
    {"path_endaction", 'u'},
    {"path_scale", 'f'},
    {"path_speed", 'f'},
    {"path_orientation", 'f'},
    {"xstart", 'f'},
    {"ystart", 'f'},
    {"persistent", 'u'},
    {"depth", 'f'},
    {"visible", 'u'},
    {"mask_index", 's'},
    {"solid", 'u'},
    {"bbox_top", 's'},
    {"bbox_bottom", 's'},
    {"bbox_left", 's'},
    {"bbox_right", 's'},
    {"sprite_width", 'f'},
    {"sprite_height", 'f'},
    {"sprite_xoffset", 'f'},
    {"sprite_yoffset", 'f'},
    // The physics block.
    {"phy_active", 'u'},
    {"phy_fixed_rotation", 'u'},
    {"phy_angular_velocity", 'f'},
    {"phy_linear_velocity_x", 'f'},
    {"phy_linear_velocity_y", 'f'},
    {"phy_speed_x", 'f'},
    {"phy_speed_y", 'f'},
    {"phy_position_x", 'f'},
    {"phy_position_y", 'f'},
    {"phy_rotation", 'f'},
    {"phy_bullet", 'u'},
    {"phy_com_x", 'f'},
    {"phy_com_y", 'f'},
    {"phy_dynamic", 'u'},
    {"phy_kinematic", 'u'},
    {"phy_inertia", 'f'},
    {"phy_mass", 'f'},
    {"phy_sleeping", 'u'},
    {"timeline_index", 'u'},
    {"timeline_running", 'u'},
    {"timeline_speed", 'f'},
    {"timeline_position", 'f'},
    {"timeline_loop", 'u'},
};

// A built-in variable's number as a script reads it; 0 when it is not registered or is not a number.
double BuiltIn(CInstance* inst, const char* name, int arrayIndex) {
  const int id = Variable_BuiltIn_Find(name);
  RValue value = g_undefined;
  // An unknown name or a failed read gives 0 before anything needs freeing.
  if (id < 0 || !Variable_GetValue_Direct(inst, id, arrayIndex, &value)) return 0;
  const uint32_t kind = value.kind & MASK_KIND_RVALUE;
  // Booleans and integers count as numbers; strings and every other kind give 0.
  const double number = kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64
                            ? REAL_RValue(&value)
                            : 0;
  FREE_RValue(&value);
  return number;
}

void WriteField(DebugReply& reply, CInstance* inst, const InstanceField& field, int arrayIndex) {
  const double v = BuiltIn(inst, field.name, arrayIndex);
  if (field.type == 'f') {
    reply.F32(static_cast<float>(v));
    return;
  }
  // Whole numbers: -1 is sent as 0xFFFFFFFF in an unsigned field; out-of-range numbers are clamped.
  const double clamped = v != v ? 0 : v < -2147483648.0 ? -2147483648.0 : v > 4294967295.0 ? 4294967295.0 : v;
  const int64_t whole = static_cast<int64_t>(clamped);
  reply.U32(static_cast<uint32_t>(whole));
}

}  // namespace

void Debug_ForEachProperty(QJObjectBase* obj, DebugPropertyVisit visit, void* context) {
  ForEachProperty(
      obj, [&](int slot, const char* name, const RValue* value) { visit(slot, name, value, context); });
}

void Debug_WriteInstance(DebugReply& reply, CInstance* inst) {
  for (const InstanceField& field : kBeforeAlarms) WriteField(reply, inst, field, ARRAY_INDEX_NO_INDEX);
  // The alarms sit between the two lists, one u32 per alarm index from 0 to
  // INSTANCE_ALARM_COUNT-1.
  for (int alarm = 0; alarm < INSTANCE_ALARM_COUNT; ++alarm) WriteField(reply, inst, {"alarm", 'u'}, alarm);
  for (const InstanceField& field : kAfterAlarms) WriteField(reply, inst, field, ARRAY_INDEX_NO_INDEX);
  // Under g_isVorn the layer is appended as f32 after the last listed field.
  if (g_isVorn) WriteField(reply, inst, {"layer", 'f'}, ARRAY_INDEX_NO_INDEX);
  // The property count is reserved before the properties and patched with the number actually
  // written.
  const int at = reply.Placeholder();
  uint32_t count = 0;
  ForEachProperty(inst, [&](int slot, const char*, const RValue* value) {
    // Properties go as 100000 plus their slot, then the value; names are not sent here.
    reply.S32(100000 + slot);
    Debug_WriteRValue(reply, value);
    ++count;
  });
  reply.Patch(at, count);
}

void Debug_WriteInstances(DebugReply& reply, DebugRequest& request) {
  const uint32_t count = request.U32();
  // Each listed id takes 4 request bytes, which is what request.Count is given.
  if (!request.Count(count, 4)) return;
  reply.U32(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = request.U32();
    reply.U32(id);
    // Ids above 0x7FFFFFFF are treated as not found, sent as the echoed id then 0.
    CInstance* inst = id > 0x7FFFFFFFu ? nullptr : CInstance::ms_ID2Instance.Find(static_cast<int32_t>(id));
    if (inst == nullptr) {
      reply.U32(0);
      continue;
    }
    reply.U32(1);
    Debug_WriteInstance(reply, inst);
  }
}

void Debug_WriteDataStructures(DebugReply& reply, DebugRequest& request) {
  const uint32_t count = request.U32();
  // Each entry is 12 request bytes: kind, index and start.
  if (!request.Count(count, 12)) return;
  reply.U32(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t kind = request.U32(), index = request.U32();
    const int32_t start = request.S32();
    reply.U32(kind);
    reply.U32(index);
    // A negative start is echoed as 0 even though WriteStructure still treats it as a request for
    // everything.
    reply.U32(start < 0 ? 0 : static_cast<uint32_t>(start));
    WriteStructure(reply, kind, index, start);
  }
}

void Debug_ChangeDataStructure(DebugReply& reply, DebugRequest& request) {
  const uint32_t kind = request.U32(), index = request.U32(), position = request.U32(), row = request.U32();
  const uint32_t valueKind = request.U32();
  RValue value = g_undefined;
  if (valueKind == VALUE_STRING) {
    const char* text = request.Text();
    // Any other value kind is read as the 8 raw bytes of a real.
    if (text == nullptr) return;  // cut short: no reply
    QJCreateString(&value, text);
  } else {
    value.kind = VALUE_REAL;
    const uint64_t bits = request.U64();
    std::memcpy(&value.val, &bits, sizeof value.val);
  }
  const int handle = index > 0x7FFFFFFFu ? -1 : static_cast<int>(index);
  // A request read past its end writes nothing and replies 0, as does a position outside the
  // structure.
  RValue* entry = request.Bad() ? nullptr : EntryAt(kind, handle, position, row);
  // The stored value is replaced through DsValue_Copy; the temporary, string included, is freed
  // just after.
  if (entry != nullptr) DsValue_Copy(entry, &value);
  FREE_RValue(&value);
  reply.U32(entry != nullptr ? 1 : 0);
}

void Debug_WriteBuffers(DebugReply& reply, DebugRequest& request) {
  const int32_t count = request.S32();
  // A negative count is rejected before it is cast; each entry is 8 request bytes.
  if (count < 0 || !request.Count(static_cast<uint32_t>(count), 8)) return;
  reply.U32(static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = request.S32();
    const uint32_t page = request.U32();
    reply.U32(static_cast<uint32_t>(id));
    IBuffer* buffer = GetIBuffer(id);
    if (buffer == nullptr) {
      reply.U32(kMissing);
      continue;
    }
    const uint32_t size =
        buffer->m_Size > 0 && buffer->m_pData != nullptr ? static_cast<uint32_t>(buffer->m_Size) : 0;
    // Beyond the buffer the offset moves back to the start of its last page.
    uint64_t offset = static_cast<uint64_t>(page) * kBufferPage;
    // A 3000-byte buffer at page 5 gives offset 5120, moved back to 2048, and 952 bytes; at page 1
    // it gives offset 1024 and 1024 bytes.
    if (offset >= size) offset = size == 0 ? 0 : (size - 1) / kBufferPage * kBufferPage;
    const uint32_t bytes = static_cast<uint32_t>(size - offset < kBufferPage ? size - offset : kBufferPage);
    // The buffer's own size, type, alignment and position come before the page, unchanged even
    // when its data is unset.
    reply.U32(static_cast<uint32_t>(buffer->m_Size));
    reply.U32(static_cast<uint32_t>(buffer->m_Type));
    reply.U32(static_cast<uint32_t>(buffer->m_Alignment));
    reply.U32(static_cast<uint32_t>(buffer->m_Position));
    reply.U32(static_cast<uint32_t>(offset));
    reply.U32(bytes);
    if (bytes > 0) reply.Raw(buffer->m_pData + offset, static_cast<int>(bytes));
  }
}

void Debug_WriteArrays(DebugReply& reply, DebugRequest& request) {
  const uint32_t count = request.U32();
  if (!request.Count(count, 12)) return;
  reply.U32(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t id = request.U64();
    const int32_t start = request.S32();
    reply.U64(id);
    const RefDynamicArrayOfRValue* array = Debug_FindArray(id);
    const uint32_t rows = array != nullptr && array->length > 0 ? static_cast<uint32_t>(array->length) : 0;
    // At most 10 rows from the first; a negative first row sends all of at most 10, else none.
    uint32_t first = 0, sent = 0;
    if (start < 0) {
      // With 25 rows a negative start sends none and a start of 20 sends rows 20 to 24; 8 rows
      // with a negative start are all sent.
      sent = rows <= kMostRows ? rows : 0;
    } else if (static_cast<uint32_t>(start) < rows) {
      first = static_cast<uint32_t>(start);
      sent = rows - first < kMostRows ? rows - first : kMostRows;
    }
    reply.U32(rows);
    reply.U32(first);
    reply.U32(sent);
    for (uint32_t r = first; r < first + sent; ++r) {
      const DynamicArrayOfRValue& row = array->m_Array[r];
      const int length = row.arr != nullptr && row.length > 0 ? row.length : 0;
      reply.U32(static_cast<uint32_t>(length));
      // Each row's values are all sent, with no limit on its length.
      for (int c = 0; c < length; ++c) Debug_WriteRValue(reply, &row.arr[c]);
    }
  }
}

void Debug_WriteScriptObjects(DebugReply& reply, DebugRequest& request) {
  const uint32_t count = request.U32();
  if (!request.Count(count, 8)) return;
  reply.U32(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t id = request.U64();
    reply.U64(id);
    QJObjectBase* obj = Debug_FindObject(id);
    if (obj == nullptr) {
      reply.U32(0);
      continue;
    }
    reply.U32(1);
    const int at = reply.Placeholder();
    uint32_t properties = 0;
    // Script objects send property names instead of slot ids, each followed by its value.
    ForEachProperty(obj, [&](int, const char* name, const RValue* value) {
      reply.Text(name);
      Debug_WriteRValue(reply, value);
      ++properties;
    });
    reply.Patch(at, properties);
  }
}
