# The fuzz build (-DEIGHTWAY_FUZZ=ON, clang only, in a build directory of its own): every
# library is built with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage,
# and only tests/fuzz is added, so building its targets builds just the libraries they use.
if(EIGHTWAY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "EIGHTWAY_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
