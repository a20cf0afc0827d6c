# One static library per subsystem folder. Sources are picked up from the
# folder itself so that adding a class is adding its files.
function(yrra_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;DIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(d ${ARG_DIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    # A subsystem that has no code yet still gives its name to the link lines.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  yrra_warnings(${name})
endfunction()

# One test program per subsystem test folder; every .cpp in it is a test source.
# SHUFFLE_SKIP: a gtest filter of tests left out of the shuffled run, for a
# leak that is known and not mended yet. TIMEOUT: seconds after which each
# test is ended, for a folder whose faults would hang a test rather than fail it.
function(yrra_test_folder name)
  cmake_parse_arguments(ARG "" "SHUFFLE_SKIP;TIMEOUT" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/HeadlessDrivers.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} yrra_testsupport yrra_writers GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE YRRA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  yrra_warnings(${name})
  include(GoogleTest)
  set(timeout_properties "")
  if(ARG_TIMEOUT)
    set(timeout_properties PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  # Test names carry the case name, never a dump of the parameter's bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${timeout_properties})
  # The whole program once more in one process, in a random order: state that
  # leaks from one test into another through globals shows here.
  # A fixed seed keeps the order the same from run to run, so that a failure can be replayed.
  set(shuffle_filter "")
  if(ARG_SHUFFLE_SKIP)
    set(shuffle_filter "--gtest_filter=-${ARG_SHUFFLE_SKIP}")
  endif()
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle --gtest_random_seed=1 ${shuffle_filter})
  set_tests_properties(${name}.shuffled PROPERTIES LABELS shuffled)
endfunction()

# A libFuzzer target: built only with YRRA_FUZZ on.
function(yrra_fuzzer name src)
  if(NOT YRRA_FUZZ)
    return()
  endif()
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(yrra_fuzzers ${name})
endfunction()
