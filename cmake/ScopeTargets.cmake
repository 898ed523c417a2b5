# Helpers that keep each folder's CMakeLists.txt to a line or two.

function(scope_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SCOPE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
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
  set_property(GLOBAL APPEND PROPERTY SCOPE_LIBRARIES ${name})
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
