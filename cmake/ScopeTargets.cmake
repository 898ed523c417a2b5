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

# scope_test(<name> [LIBS targets...] [ENV VAR=VALUE]): one GoogleTest program from every .cpp in the
# calling folder; each test case becomes its own ctest entry. The offscreen platform and the fixture
# and build folders come from the test support library.
function(scope_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} scope_testsupport GTest::gtest GTest::gmock)
  scope_warnings(${name})
  include(GoogleTest)
  if(ARG_ENV)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES ENVIRONMENT "${ARG_ENV}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()
