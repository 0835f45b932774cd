# Each folder under src/ is one object library (mx_<folder>); together they form the library meteorax_runtime
# (static, or shared in the sanitizer trees: MX_SHARED_RUNTIME) that the executable, the tests and the
# benchmarks link. Sources are found by recursive glob, so adding a file to a folder or to one of its
# subfolders (src/runner/load/, ...) needs no edit here.
function(mx_module folder)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
  list(FILTER _srcs EXCLUDE REGEX "/${folder}/main\\.cpp$")
  if(NOT _srcs)
    return()
  endif()
  add_library(mx_${folder} OBJECT ${_srcs})
  target_include_directories(mx_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(mx_${folder} PUBLIC ${MX_EXTERNAL_LIBS})
  set_property(GLOBAL APPEND PROPERTY MX_MODULES mx_${folder})
endfunction()
