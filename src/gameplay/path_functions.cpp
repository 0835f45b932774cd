#include "gameplay/path_functions.h"

#include "code/builtin_args.h"
#include "runner/instance.h"

MX_BUILTIN(F_PathStart) {
  const int path = ArgInt32(argc, args, 0);
  const float speed = ArgFloat(argc, args, 1);
  const int endAction = ArgInt32(argc, args, 2);
  const bool absolute = ArgBool(argc, args, 3);
  if (self != nullptr) self->Assign_Path(path, speed, 1.0f, 0.0f, !absolute, endAction);
}

MX_BUILTIN(F_PathEnd) {
  if (self != nullptr) self->Assign_Path(-1, 0.0f, 1.0f, 0.0f, false, 0);
}
