# Shared build settings and the helpers every folder's CMakeLists.txt uses.

# Warnings and floating point apply to our own code only.
set(TV_WARNINGS -Wall -Wextra)
set(TV_FLOAT -ffp-contract=off -fno-fast-math)

if(TV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TV_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # A report stops the run: a fuzz run that only printed it would pass.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# A compiler cache, where one is installed, makes rebuilds in several checkouts cheap.
find_program(TV_CCACHE ccache)
if(TV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${TV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TV_CCACHE})
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Runs a folder's CMakeLists.txt in every sub-folder that has one, in name order.
# A folder that gains a CMakeLists.txt makes the next build configure again.
function(tv_add_subdirectories)
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(child ${list} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

function(tv_target_defaults target)
  target_compile_options(${target} PRIVATE ${TV_WARNINGS} ${TV_FLOAT})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# tv_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(tv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  tv_target_defaults(${name})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
  if(A_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_DEPS})
  endif()
endfunction()

# tv_program(name SOURCES ... DEPS ...)
function(tv_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  tv_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# tv_test(name SOURCES ... DEPS ... [LABELS unit gl ...] [ENV VAR=value ...] [TIMEOUT s])
# One GoogleTest executable; each test case becomes a CTest test carrying the labels.
function(tv_test name)
  if(TV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  tv_target_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} tv_test_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TV_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # gtest_discover_tests splits a property value that is a list, so ENVIRONMENT holds one
  # variable; the others reach the test's main as arguments, which sets them before any test.
  set(env_args "")
  foreach(var IN LISTS A_ENV)
    list(APPEND env_args "--tv-env=${var}")
  endforeach()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    EXTRA_ARGS ${env_args}
    PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "TV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
  # The same splitting would keep only the first of several labels; a script run after the
  # discovery sets them all on the discovered tests.
  # Tests on the sound card run in real time: they run alone, so a loaded machine cannot starve
  # the mixer they measure.
  set(serial FALSE)
  if("audio" IN_LIST A_LABELS)
    set(serial TRUE)
  endif()
  set(properties ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${A_LABELS}]==] RUN_SERIAL ${serial})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
endfunction()

# tv_fuzz(name SOURCES ... DEPS ... [CORPUS dir] [SEEDER target] [SECONDS n])
# In a fuzz build: a libFuzzer binary and a CTest test (label fuzz) that runs it briefly.
# In every other build: the same entry point linked to a driver that replays the corpus,
# so the target always compiles and its seeds are checked by the normal test run.
# A SEEDER is a program that writes more seeds into the folder it is given, before each run.
function(tv_fuzz name)
  cmake_parse_arguments(A "" "CORPUS;SECONDS;SEEDER" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS 10)
  endif()
  add_executable(${name} ${A_SOURCES})
  tv_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set(corpus "")
  if(A_CORPUS)
    set(corpus ${A_CORPUS})
  endif()
  if(TV_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    set(seeder "")
    if(A_SEEDER)
      add_dependencies(fuzzers ${A_SEEDER})
      set(seeder $<TARGET_FILE:${A_SEEDER}>)
    endif()
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              ${PROJECT_SOURCE_DIR}/fuzz/run-fuzzer $<TARGET_FILE:${name}> ${work} ${A_SECONDS} "${corpus}" ${seeder})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  else()
    target_link_libraries(${name} PRIVATE tv_fuzz_replay)
    if(A_SEEDER)
      set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
      add_test(NAME ${name}.replay
        COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && \"$2\" \"$1\" && \"$3\" \"$1\" $4"
                sh ${seeds} $<TARGET_FILE:${A_SEEDER}> $<TARGET_FILE:${name}> "${corpus}")
      set_tests_properties(${name}.replay PROPERTIES LABELS unit TIMEOUT 120)
    elseif(corpus)
      add_test(NAME ${name}.replay COMMAND ${name} ${corpus})
      set_tests_properties(${name}.replay PROPERTIES LABELS unit TIMEOUT 120)
    endif()
  endif()
endfunction()

if(NOT TV_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
else()
  add_custom_target(fuzzers)
endif()

# tv_glob_library(name DIRS dir... [DEPS ...] [PRIVATE_DEPS ...])
# A static library of every .cpp below the given folders (relative to the calling folder). While
# the folders hold no sources yet it is an interface library, so dependents link it already.
function(tv_glob_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(SORT sources)
  if(sources)
    tv_library(${name} SOURCES ${sources} DEPS ${A_DEPS} PRIVATE_DEPS ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(A_DEPS)
      target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
  endif()
endfunction()
