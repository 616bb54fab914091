# Precompiled headers: nearly every file parses the standard library, fmt, glm and the object
# model's core, and every test GoogleTest and gmock, again. Each set is compiled once per build
# directory, in a stub target, and the other targets reuse it (gcc refuses a header precompiled
# with other options, and -Winvalid-pch turns that into an error instead of a silent slow build).
# The fuzz build goes without, so a file that leans on the precompiled set for an include it
# does not write still fails somewhere.
option(EIGHTWAY_PCH "Precompile the headers nearly every file includes" ON)
if(EIGHTWAY_FUZZ)
  set(EIGHTWAY_PCH OFF)
endif()

set(EIGHTWAY_PCH_HEADERS
    <algorithm> <cmath> <cstdint> <functional> <memory> <string> <string_view> <typeindex>
    <unordered_map> <variant> <vector> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <platform/core/component.h> <platform/core/game_object.h> <platform/core/log.h> <platform/core/reflect.h>)
set(EIGHTWAY_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# gcc 12 inlines libstdc++'s string code differently when its headers come precompiled and then
# reports out-of-bounds copies in "text" + std::string that cannot happen (its known false
# positives of these flow warnings), which no plain build shows. Bounds are checked at run time
# by the sanitizer build.
set(EIGHTWAY_PCH_OPTIONS "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(EIGHTWAY_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()

if(EIGHTWAY_PCH)
  set(stub ${CMAKE_BINARY_DIR}/eightway_pch_stub.cpp)
  file(WRITE ${stub} "// compiles the precompiled headers\n")
  add_library(eightway_pch OBJECT ${stub})
  target_include_directories(eightway_pch PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(eightway_pch PRIVATE glm::glm fmt::fmt)
  eightway_warnings(eightway_pch)
  target_compile_options(eightway_pch PRIVATE ${EIGHTWAY_PCH_OPTIONS})
  target_precompile_headers(eightway_pch PRIVATE ${EIGHTWAY_PCH_HEADERS})

  add_library(eightway_pch_test OBJECT ${stub})
  target_include_directories(eightway_pch_test PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(eightway_pch_test PRIVATE glm::glm fmt::fmt GTest::gtest GTest::gmock)
  eightway_warnings(eightway_pch_test)
  target_compile_options(eightway_pch_test PRIVATE ${EIGHTWAY_PCH_OPTIONS} ${EIGHTWAY_TEST_OPTIONS})
  target_precompile_headers(eightway_pch_test PRIVATE ${EIGHTWAY_PCH_TEST_HEADERS} ${EIGHTWAY_PCH_HEADERS})
endif()

# kind: LIB for libraries and programs, TEST for test programs.
function(eightway_pch target kind)
  if(NOT EIGHTWAY_PCH)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${EIGHTWAY_PCH_OPTIONS})
  if(kind STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM eightway_pch_test)
  else()
    target_precompile_headers(${target} REUSE_FROM eightway_pch)
  endif()
endfunction()
