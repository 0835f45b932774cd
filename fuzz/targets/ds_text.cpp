// The ds text form of every container kind, current and older generations: a container is made, the text
// is read into it (legacy flag from the input), written back out, and everything is destroyed.
#include "code/error.h"
#include "data/ds_handles.h"
#include "fuzz_builtins.h"
#include "fuzz_target.h"

namespace {

struct Kind {
  const char* create;
  const char* read;
  const char* write;
};

const Kind kKinds[] = {
    {"ds_stack_create", "ds_stack_read", "ds_stack_write"},
    {"ds_queue_create", "ds_queue_read", "ds_queue_write"},
    {"ds_list_create", "ds_list_read", "ds_list_write"},
    {"ds_map_create", "ds_map_read", "ds_map_write"},
    {"ds_priority_create", "ds_priority_read", "ds_priority_write"},
    {"ds_grid_create", "ds_grid_read", "ds_grid_write"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartBuiltins();
  g_fSuppressErrors = true;
  FuzzInput input(data, size);
  const uint8_t control = input.Byte();
  const Kind& kind = kKinds[control % 6];
  const bool legacy = (control / 6) & 1;
  const std::string text = input.RestText();

  const double handle = kind.create == kKinds[5].create
                            ? FuzzCallNumber(kind.create, {MakeReal(2), MakeReal(2)})
                            : FuzzCallNumber(kind.create, {});
  FuzzCallNumber(kind.read, {MakeReal(handle), MakeString(text.c_str()), MakeReal(legacy)});
  RValue written = FuzzCall(kind.write, {MakeReal(handle)});
  FREE_RValue(&written);
  FreeAllDataStructures();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
