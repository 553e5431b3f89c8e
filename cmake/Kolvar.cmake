# Project-wide compile settings and the helpers every folder's CMakeLists.txt uses.

add_library(kolvar_options INTERFACE)
target_compile_options(kolvar_options INTERFACE -Wall -Wextra -Wpedantic
  # Level 2 flags handles that only compare a dead address, never dereference it.
  $<$<CXX_COMPILER_ID:GNU>:-Wuse-after-free=1>)
if(KOLVAR_WERROR)
  target_compile_options(kolvar_options INTERFACE -Werror)
endif()
if(KOLVAR_SANITIZE)
  target_compile_options(kolvar_options INTERFACE -fsanitize=${KOLVAR_SANITIZE} -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(kolvar_options INTERFACE -fsanitize=${KOLVAR_SANITIZE})
endif()
# In the fuzz build every library gives the fuzzer its coverage, not only the target's own file.
if(KOLVAR_FUZZ)
  target_compile_options(kolvar_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
# Debug information is most of a test binary's size; compressed, a build tree takes a third of the
# disk, and the symbolizers read it as before.
if(CMAKE_BUILD_TYPE MATCHES "Debug|RelWithDebInfo")
  target_link_options(kolvar_options INTERFACE -Wl,--compress-debug-sections=zlib)
endif()
target_include_directories(kolvar_options INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})

# Where the executables and their resources land, so that the client finds
# <directory of the executable>/resources.
set(KOLVAR_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin)
set(KOLVAR_RESOURCES_DIR ${KOLVAR_OUTPUT_DIR}/resources)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KOLVAR_OUTPUT_DIR})
file(MAKE_DIRECTORY ${KOLVAR_RESOURCES_DIR})

function(kolvar_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kolvar_add_library(name [HEADER_ONLY] SOURCES ... DEPS ...)
function(kolvar_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC kolvar_options ${ARG_DEPS})
endfunction()

# kolvar_add_test(name SOURCES ... DEPS ... [LABELS ...])
# One GoogleTest executable, its cases registered with CTest. In the tsan build only tests
# labelled "threads" are made.
function(kolvar_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(KOLVAR_THREAD_TESTS_ONLY AND NOT "threads" IN_LIST ARG_LABELS)
    # Defined but never built or registered, so folders may still set its properties.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE kolvar_options ${ARG_DEPS} GTest::gtest GTest::gmock
                          GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY KOLVAR_THREAD_TESTS ${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE kolvar_options ${ARG_DEPS} GTest::gtest GTest::gmock
                        GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${KOLVAR_OUTPUT_DIR}
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# kolvar_add_benchmark(name SOURCES ... DEPS ...)
function(kolvar_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE kolvar_options ${ARG_DEPS} benchmark::benchmark
                        benchmark::benchmark_main)
endfunction()

# kolvar_add_fuzz_target(name SOURCES ... DEPS ... CORPUS dir)
# In the fuzz build: a libFuzzer executable build/fuzz/fuzz/fuzz_<name>, seeded from
# fuzz/corpus/<name>. In the other builds: the same entry point driven by a plain main over every
# file of the corpus, registered as a test.
function(kolvar_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target fuzz_${name})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(KOLVAR_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY KOLVAR_FUZZ_TARGETS ${target})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE kolvar_options ${ARG_DEPS})
  else()
    # The threads-only build defines the runner (folders may set its properties) but never
    # builds or registers it.
    if(KOLVAR_THREAD_TESTS_ONLY)
      set(exclude EXCLUDE_FROM_ALL)
    else()
      set(exclude)
    endif()
    add_executable(${target} ${exclude} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/CorpusMain.cpp)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${target} PRIVATE kolvar_options ${ARG_DEPS})
    if(NOT KOLVAR_THREAD_TESTS_ONLY)
      add_test(NAME fuzz_corpus.${name} COMMAND ${target} ${corpus})
      set_tests_properties(fuzz_corpus.${name} PROPERTIES LABELS fuzz)
    endif()
  endif()
endfunction()

# Aggregate targets for the reduced builds: the fuzz preset builds only fuzz_all, the tsan preset
# only threads_all.
function(kolvar_finish_aggregates)
  get_property(fuzz GLOBAL PROPERTY KOLVAR_FUZZ_TARGETS)
  get_property(threads GLOBAL PROPERTY KOLVAR_THREAD_TESTS)
  add_custom_target(fuzz_all)
  add_custom_target(threads_all)
  if(fuzz)
    add_dependencies(fuzz_all ${fuzz})
  endif()
  if(threads)
    add_dependencies(threads_all ${threads})
  endif()
endfunction()
