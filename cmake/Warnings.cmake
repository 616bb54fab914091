# Our own targets get strict warnings; third-party headers are included as SYSTEM.
function(eightway_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror
    -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
