if(EIGHTWAY_SANITIZE)
  add_compile_definitions(EIGHTWAY_ASSERTS=1)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sanitizer build's level (CMAKE_BUILD_TYPE=Sanitize, as ./dev builds it): -O1, which the
# sanitizers are made for, and line tables only compile in about half the time of -O2 -g and keep
# every check; reports still name file and line. NDEBUG as in Release: our asserts are switched on
# above, the libraries' stay as they ship.
set(CMAKE_C_FLAGS_SANITIZE "-O1 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 -g1 -DNDEBUG")
# Test code itself runs little: -Og compiles it about a third faster again.
set(EIGHTWAY_TEST_OPTIONS $<$<CONFIG:Sanitize>:-Og>)
