# Shared build settings, applied per target.

function(corvane_target_options target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra>
    $<$<BOOL:${CORVANE_WERROR}>:-Werror>)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

if(CORVANE_FUZZ)
  # Coverage for libFuzzer in every library the targets link, not only in the entry points.
  # A UBSan report ends the run like any other crash.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Test programs of a sanitizer build carry their LeakSanitizer suppressions and UBSan options.
function(corvane_sanitizer_defaults target)
  if(CORVANE_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  endif()
endfunction()

# corvane_library(name SOURCES ... [LIBS ...] [PUBLIC_INCLUDE dir])
function(corvane_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;LIBS" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  corvane_target_options(${name})
endfunction()

# corvane_test(name SOURCES ... LIBS ... [ENV ...] [LABELS ...])
# GoogleTest program registered with CTest; tests run with the working directory set to tests/data.
function(corvane_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  corvane_sanitizer_defaults(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE CORVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  corvane_target_options(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${A_ENV}"
    TIMEOUT 600)
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()

# corvane_bench(name SOURCES ... LIBS ...)
function(corvane_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  corvane_target_options(${name})
endfunction()

# corvane_fuzz(name SOURCE file LIBS ... CORPUS dir)
# With clang and CORVANE_FUZZ it is a libFuzzer program; otherwise a replay program that feeds every
# file of the corpus to the entry point, registered with CTest.
function(corvane_fuzz name)
  cmake_parse_arguments(A "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  if(CORVANE_FUZZ)
    add_executable(${name} ${A_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_executable(${name} ${A_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    corvane_sanitizer_defaults(${name})
    add_test(NAME ${name} COMMAND ${name} ${A_CORPUS})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  corvane_target_options(${name})
  file(APPEND ${PROJECT_BINARY_DIR}/fuzz/corpora.txt "${name}=${A_CORPUS}\n")
endfunction()
