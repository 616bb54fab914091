# Every header of ours compiles on its own: one generated translation unit per header that
# includes only it, built as an object library with our warnings. A header that leans on what
# its includer happened to include first fails here. Only written again when the header list
# changes, so an unchanged header costs nothing on the next build.
function(eightway_header_check name root)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.h)
  set(units "")
  foreach(h ${headers})
    string(MAKE_C_IDENTIFIER ${h} id)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}/${id}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${h}\"\n")
    list(APPEND units ${unit})
  endforeach()
  add_library(${name} OBJECT ${units})
  eightway_warnings(${name})
  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
