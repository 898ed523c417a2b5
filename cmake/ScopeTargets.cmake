# Helpers that keep each folder's CMakeLists.txt to a line or two.

function(scope_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SCOPE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Precompiled headers: the outside headers most files include, parsed once for the whole build instead
# of once per file (a test file spent about half of its compile reading them). Only outside headers,
# which change with a package update, never our own, so that editing a header of ours rebuilds as
# before. Three of them, each built once by a host target and reused by every target of its kind:
#   std     - the standard library, for the libraries below ui/. Qt stays out of them: its keyword
#             macros (slots, signals, emit) would rewrite plain C++ that happens to use those names,
#             and a model library should not see widget headers.
#   widgets - std, Qt Core, Gui and Widgets, for ui/ libraries and the application.
#   test    - widgets, GoogleTest, OpenCV's core and the test helpers' headers, for test programs.
# One per kind rather than one per target: building a header set costs as much as a dozen files.
set(SCOPE_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <map>
  <memory> <mutex> <optional> <string> <vector>)
set(SCOPE_PCH_WIDGETS ${SCOPE_PCH_STD} <QApplication> <QByteArray> <QDialog> <QImage> <QLabel> <QLineEdit>
  <QMdiArea> <QMdiSubWindow> <QObject> <QPainter> <QPushButton> <QString> <QVBoxLayout> <QWidget>)
set(SCOPE_PCH_TEST ${SCOPE_PCH_WIDGETS} <gtest/gtest.h> <QDir> <QTemporaryDir> <filesystem> <random>
  <opencv2/core.hpp> <opencv2/imgproc.hpp>)

# A host: an object library of one empty file whose only product is the precompiled header. It links
# what its users link (Qt brings -fPIC and the Qt defines), because a header is used only by compiles
# with matching flags; -Winvalid-pch with -Werror fails the build where one is not.
function(_scope_pch_host host)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled header that other targets reuse.\n")
  add_library(${host} OBJECT ${source})
  target_link_libraries(${host} PRIVATE ${ARG_LIBS})
  scope_warnings(${host})
  target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
endfunction()

# Test programs are optimized less (-O1) than the code they test: a test file's compile is mostly the
# optimizer working through the expanded assertion macros, and -O1 takes a quarter to a third off it.
# The libraries under test keep the build's own level; Debug keeps its -O0.
function(scope_test_optimization target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
endfunction()

if(SCOPE_PCH)
  _scope_pch_host(scope_pch_std HEADERS ${SCOPE_PCH_STD} LIBS Qt6::Core)
  _scope_pch_host(scope_pch_widgets HEADERS ${SCOPE_PCH_WIDGETS} LIBS Qt6::Widgets)
  _scope_pch_host(scope_pch_test HEADERS ${SCOPE_PCH_TEST} LIBS Qt6::Widgets GTest::gtest opencv_imgproc)
  scope_test_optimization(scope_pch_test)
endif()

# scope_precompile(<target> std|widgets|test): the target reuses that kind's precompiled header.
function(scope_precompile target kind)
  if(NOT SCOPE_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM scope_pch_${kind})
  # GCC 12 reports out-of-bounds reads and writes inside inlined libstdc++ string code in two test
  # files when the standard library comes from a precompiled header; without one they compile cleanly.
  if(kind STREQUAL "test" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
  # A file compiled with options of its own (-O3, other maths flags) reads the headers itself.
  # (EVAL: a deferred call reads its arguments when it runs, after this function's variables are gone.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _scope_skip_pch_for_own_options [[${target}]] ${kind})")
endfunction()

# The -O options among a target's own compile options (generator expressions included).
function(_scope_optimization_options target out)
  get_target_property(options ${target} COMPILE_OPTIONS)
  set(levels "")
  foreach(option IN LISTS options)
    if(option MATCHES "(^|:)-O")
      list(APPEND levels "${option}")
    endif()
  endforeach()
  set(${out} "${levels}" PARENT_SCOPE)
endfunction()

function(_scope_skip_pch_for_own_options target kind)
  # GCC takes the optimisation level the shared header was made with for every file that includes
  # it, whatever the command line says: a target of another level (the pixel libraries' -O3) would
  # silently compile at the build's -O2, so it reads the headers itself.
  _scope_optimization_options(${target} own)
  _scope_optimization_options(scope_pch_${kind} shared)
  if(NOT own STREQUAL shared)
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# scope_library(<name> [DEPS targets...]): a static library from every .cpp in the calling folder
# (a ui/ subfolder builds a library of its own); headers are included relative to src/.
function(scope_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  scope_warnings(${name})
  if("Qt6::Widgets" IN_LIST ARG_DEPS)
    scope_precompile(${name} widgets)
  else()
    scope_precompile(${name} std)
  endif()
  set_property(GLOBAL APPEND PROPERTY SCOPE_LIBRARIES ${name})
  # Which library a folder builds, for programs that link by the headers they include (fuzz/).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY SCOPE_LIBRARY_OF_${folder} ${name})
endfunction()

# scope_test(<name> [LIBS targets...] [ENV VAR=VALUE...] [SLOW suites...]): one GoogleTest program
# from every .cpp in the calling folder; each test suite becomes one ctest entry, "<name>.<suite>"
# (see ScopeTestSuites.cmake). SLOW names the suites that take more than about a second: they carry
# the label "slow" (`ctest -LE slow` leaves them out) and start first. The offscreen platform and the
# fixture and build folders come from the test support library.
function(scope_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV;SLOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} scope_testsupport GTest::gtest GTest::gmock)
  scope_warnings(${name})
  scope_test_optimization(${name})
  scope_precompile(${name} test)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(NAME [==[${name}]==])
set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(ENV [==[${ARG_ENV}]==])
set(SLOW [==[${ARG_SLOW}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/ScopeTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
