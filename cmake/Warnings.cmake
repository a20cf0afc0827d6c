# Warnings on for the project's own targets, sanitizers and fuzzing flags for all.
set(YRRA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The simulation must give the same results on every build: no fused multiply-adds.
add_compile_options(-ffp-contract=off)

if(YRRA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(YRRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(YRRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "YRRA_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Undefined behaviour ends the run like a crash, so that libFuzzer keeps the input.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(yrra_warnings target)
  target_compile_options(${target} PRIVATE ${YRRA_WARNINGS})
endfunction()
