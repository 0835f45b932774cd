# Compiler flags shared by every target.
# -ffp-contract=off keeps single-precision results independent of the optimiser (no fused multiply-add).
add_compile_options(-Wall -Wextra -ffp-contract=off)
option(MX_WERROR "Treat compiler warnings as errors (./test.sh sets it)" OFF)
if(MX_WERROR)
  add_compile_options(-Werror)
endif()

if(MX_SANITIZE)
  if(MX_SANITIZE STREQUAL "thread")
    set(_mx_san -fsanitize=thread)
  else()
    set(_mx_san -fsanitize=${MX_SANITIZE} -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  endif()
  # Line tables and function names only (-g1): enough for the sanitizers' reports to name file and line,
  # at a fraction of the objects' size and compile time of full debug information.
  add_compile_options(${_mx_san} -O1 -g1)
  add_link_options(${_mx_san})
endif()

# A fuzzing tree: every object carries libFuzzer's coverage instrumentation; the fuzz targets link the fuzzer.
if(MX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  string(APPEND CMAKE_C_FLAGS " -fsanitize=fuzzer-no-link")
  string(APPEND CMAKE_CXX_FLAGS " -fsanitize=fuzzer-no-link")
endif()
