# Build helpers: one library per source folder, one test executable per library.
#
# Libraries are static; with CHESS_SHARED (the `layers` preset) every area is a shared library
# linked with --no-undefined, so code that uses an area its DEPS do not name fails to link.

if(CHESS_SHARED)
  set(CHESS_LIBRARY_TYPE SHARED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  set(CHESS_LIBRARY_TYPE STATIC)
endif()

set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g")  # assertions stay on

# Calls into shared libraries are bound when a program loads (full RELRO), not at the first call
# of each, most of which would land in the client's first frame.
add_link_options(LINKER:-z,now)

add_library(chess_options INTERFACE)
target_compile_options(chess_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(CHESS_WERROR)
  target_compile_options(chess_options INTERFACE -Werror)
endif()

if(CHESS_SANITIZE)
  add_compile_options(-fsanitize=${CHESS_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${CHESS_SANITIZE})
  if(CHESS_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # asio's fences: GCC warns that TSan does not model them. With TSan's instrumentation GCC 12
    # also reports false array bounds in std::vector::insert.
    target_compile_options(chess_options INTERFACE -Wno-tsan -Wno-array-bounds -Wno-stringop-overflow
                           -Wno-stringop-overread)
  endif()
endif()
if(CHESS_FUZZ)
  # Coverage for every library the fuzzers reach; the fuzz executables add the driver. clang 14
  # cannot emit UBSan's function-type check for split coroutine bodies.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

set_property(GLOBAL PROPERTY CHESS_AREAS "")

# chess_area(NAME [DEPS libs...] [TEST_DEPS libs...] [SOURCES extra...])
# Called from src/<dir>/CMakeLists.txt: builds the folder's *.cpp into NAME and the tests under
# tests/<dir>/ into NAME_tests (label NAME). DEPS names every library whose headers the folder's
# code includes, all of them lower layers (README, Layout); TEST_DEPS adds what only the tests
# include. The tests may include what the folder's code does: they link NAME, DEPS, TEST_DEPS and
# tests/support.
function(chess_area NAME)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources ${A_SOURCES})
  if(sources)
    add_library(${NAME} ${CHESS_LIBRARY_TYPE} ${sources})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    if(CHESS_SHARED)
      # Only the areas named here satisfy the link: their headers' usage requirements pass on to
      # users, their symbols do not. Outside libraries (Lua, asio, ...) pass on as usual.
      target_link_libraries(${NAME} PRIVATE ${A_DEPS} chess_options)
      foreach(dep IN LISTS A_DEPS)
        if(dep MATCHES "::|^chess_")
          target_link_libraries(${NAME} PUBLIC ${dep})
          continue()
        endif()
        target_include_directories(${NAME} INTERFACE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
        target_include_directories(${NAME} SYSTEM INTERFACE
                                   $<TARGET_PROPERTY:${dep},INTERFACE_SYSTEM_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${NAME} INTERFACE $<TARGET_PROPERTY:${dep},INTERFACE_COMPILE_DEFINITIONS>)
      endforeach()
      target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
    else()
      target_link_libraries(${NAME} PUBLIC ${A_DEPS} PRIVATE chess_options)
    endif()
    set_property(GLOBAL APPEND PROPERTY CHESS_AREAS ${NAME})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
    target_link_libraries(${NAME} INTERFACE ${A_DEPS})
  endif()

  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${rel}/*.cpp)
  if(tests AND NOT CHESS_FUZZ)
    add_executable(${NAME}_tests ${tests})
    target_link_libraries(${NAME}_tests PRIVATE ${NAME} ${A_DEPS} ${A_TEST_DEPS} chess_test_support
                          GTest::gmock_main chess_options)
    gtest_discover_tests(${NAME}_tests DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                         PROPERTIES LABELS ${NAME})
  endif()
endfunction()

# chess_all: every area, for what needs the whole client (the executable's start-up and its
# end-to-end tests, fuzz and bench runners); chess_layers builds every area's library.
function(chess_define_all)
  get_property(areas GLOBAL PROPERTY CHESS_AREAS)
  add_library(chess_all INTERFACE)
  target_link_libraries(chess_all INTERFACE ${areas})
  add_custom_target(chess_layers)
  add_dependencies(chess_layers ${areas} net_proto resources_tables)
endfunction()

# chess_fuzz(NAME SOURCE file DEPS libs...): a libFuzzer target under the fuzz preset; otherwise
# a runner that replays fuzz/corpus/NAME/ as a regression test.
function(chess_fuzz NAME)
  cmake_parse_arguments(F "" "SOURCE" "DEPS" ${ARGN})
  if(CHESS_FUZZ)
    add_executable(fuzz_${NAME} ${F_SOURCE})
    target_compile_options(fuzz_${NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${NAME} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${NAME} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${NAME})
    if(EXISTS ${corpus})
      add_test(NAME fuzz_replay_${NAME} COMMAND fuzz_${NAME} ${corpus})
      set_tests_properties(fuzz_replay_${NAME} PROPERTIES LABELS fuzz)
    endif()
  endif()
  target_link_libraries(fuzz_${NAME} PRIVATE ${F_DEPS} chess_options)
endfunction()

# chess_bench(NAME SOURCE file DEPS libs...)
function(chess_bench NAME)
  cmake_parse_arguments(B "" "SOURCE" "DEPS" ${ARGN})
  if(CHESS_BENCH)
    add_executable(bench_${NAME} ${B_SOURCE})
    target_link_libraries(bench_${NAME} PRIVATE ${B_DEPS} benchmark::benchmark_main chess_options)
  endif()
endfunction()
