# The one place that decides the environment of every CTest entry whose program may open an OpenGL context:
# the GL and window suites, the benchmarks' smoke runs and the fuzz replays that draw.
#
# Such a program renders on Mesa's software rasteriser with few rasteriser threads, since ctest runs many
# test processes at once; llvmpipe would otherwise start one thread per core, and on a machine with many
# cores the leak checker's exit scan then faults. llvmpipe also keeps some pointers to its live objects at
# unaligned places: the leak checker looks there too, or it reports those objects as leaked whenever no stale
# aligned copy happens to lie in the heap. The checker's own record of dynamic thread-local blocks can hold a
# stale range once the driver's libraries have been loaded (its scan then faults at exit, after every test
# passed); without that record it still reaches those blocks through the thread's pointers to them.
#
# MX_GL_TEST_ENVIRONMENT=1 marks the environment as given. ./test.sh sets MX_REQUIRE_GL_TEST_ENVIRONMENT,
# and then a program that opens a context without the mark ends at once with a message
# (host_gl::CheckTestEnvironment): an entry added without this environment fails by name.
set(MX_GL_TEST_ENVIRONMENT LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=2
    LSAN_OPTIONS=use_unaligned=1:intercept_tls_get_addr=0 MX_GL_TEST_ENVIRONMENT=1)
# A real window: SDL's video start-up also keeps a D-Bus connection for the life of the process.
set(MX_WINDOW_TEST_ENVIRONMENT ${MX_GL_TEST_ENVIRONMENT})
list(FILTER MX_WINDOW_TEST_ENVIRONMENT EXCLUDE REGEX "^LSAN_OPTIONS=")
list(APPEND MX_WINDOW_TEST_ENVIRONMENT
     LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/window_lsan.supp:use_unaligned=1:intercept_tls_get_addr=0)

# scripts/shuffled-tests runs the test programs outside CTest and reads the same environment from here; the
# host suite's leak-check cases read both, to show that a leak is still reported under each.
list(JOIN MX_GL_TEST_ENVIRONMENT "\n" _mx_gl_env_lines)
file(WRITE ${PROJECT_BINARY_DIR}/gl-test-environment "${_mx_gl_env_lines}\n")
list(JOIN MX_WINDOW_TEST_ENVIRONMENT "\n" _mx_window_env_lines)
file(WRITE ${PROJECT_BINARY_DIR}/window-test-environment "${_mx_window_env_lines}\n")

# mx_gl_test_environment(<out-var> [WINDOW]): the environment list for such an entry.
function(mx_gl_test_environment out)
  if("WINDOW" IN_LIST ARGN)
    set(${out} ${MX_WINDOW_TEST_ENVIRONMENT} PARENT_SCOPE)
  else()
    set(${out} ${MX_GL_TEST_ENVIRONMENT} PARENT_SCOPE)
  endif()
endfunction()

# mx_gl_tests(<test>...): gives entries added with add_test the GL test environment.
function(mx_gl_tests)
  set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT "${MX_GL_TEST_ENVIRONMENT}")
endfunction()

# mx_source_opens_gl(<source> <out-var>): whether a benchmark or fuzz target's source opens a context (it
# uses the headless renderer or the host's context seam). The check in host_gl::CheckTestEnvironment
# catches any program this misses.
function(mx_source_opens_gl source out)
  file(STRINGS ${source} _hits REGEX "headless_renderer\\.h|HostGL_Open|gl_fixture\\.h")
  if(_hits)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
