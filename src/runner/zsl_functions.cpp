#include "runner/zsl_functions.h"

#include "code/math_functions.h"
#include "data/buffer_functions.h"
#include "data/ds_functions.h"
#include "data/file_functions.h"
#include "resource/resource_functions.h"

void InitZSLFunctions() {
  InitMathFunctions();
  InitFileFunctions();
  InitResourceFunctions();
  InitDataStructuresFunctions();
  InitBufferFunctions();
}
