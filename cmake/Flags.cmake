# Compiler flags shared by every target.
# -ffp-contract=off keeps single-precision results independent of the optimiser (no fused multiply-add).
add_compile_options(-Wall -Wextra -ffp-contract=off)

if(MX_SANITIZE)
  if(MX_SANITIZE STREQUAL "thread")
    set(_mx_san -fsanitize=thread)
  else()
    set(_mx_san -fsanitize=${MX_SANITIZE} -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  endif()
  add_compile_options(${_mx_san} -O1 -g)
  add_link_options(${_mx_san})
endif()
