# One static library per source folder; every .cpp in it belongs to it, so a new file needs
# no CMake edit. A folder with no sources yet still yields a (empty) library.
function(eightway_library name dir)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  endif()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  eightway_warnings(${name})
  eightway_pch(${name} LIB)
  target_link_libraries(${name} PUBLIC ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# A test program per test folder, linked only against what it needs, so a half-built
# subsystem elsewhere never stops another's tests from building.
function(eightway_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  eightway_warnings(${name})
  target_compile_options(${name} PRIVATE ${EIGHTWAY_TEST_OPTIONS})
  eightway_pch(${name} TEST)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE EIGHTWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             EIGHTWAY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600
                       WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
