# scope_source_timestamp(<var> <format>): the time of the sources, in <format> (UTC):
# SOURCE_DATE_EPOCH where the packager sets it, else the last commit's time, else the top
# CMakeLists.txt's. A stamp of the configure time would change the compile definitions, recompile and
# relink every program each time an unchanged tree is configured again (scripts/build does, each run).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE SCOPE_SOURCES_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # A commit or checkout configures again (the build does it by itself), so that the stamp
    # follows the sources without scripts/build configuring on every run.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_dir AND EXISTS ${git_dir}/logs/HEAD)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
    endif()
  endif()
endif()

function(scope_source_timestamp var format)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP stamp "${format}" UTC)
  elseif(SCOPE_SOURCES_EPOCH MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${SCOPE_SOURCES_EPOCH})
    string(TIMESTAMP stamp "${format}" UTC)
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt stamp "${format}" UTC)
  endif()
  set(${var} "${stamp}" PARENT_SCOPE)
endfunction()
