# The build installed with `cmake --install` into a scratch prefix, then both installed
# configurations started from it under Xvfb: each comes up in its own configuration and finds every
# shipped file inside <prefix>/share/scope.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/shipped_data.cmake)
foreach(program scope scope-astronomy)
  set(run ${WORK}/${program})
  file(MAKE_DIRECTORY ${run}/runtime)
  file(CHMOD ${run}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      SCOPE_QUIT_AFTER_MS=2500 SCOPE_SMOKE_DIR=${run}/out
      XDG_CONFIG_HOME=${run}/config XDG_DATA_HOME=${run}/data XDG_CACHE_HOME=${run}/cache
      XDG_RUNTIME_DIR=${run}/runtime QT_QPA_PLATFORM=xcb
      ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${WORK}/prefix/bin/${program}
    RESULT_VARIABLE rc
    TIMEOUT 50)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed ${program} ended with ${rc}")
  endif()
  file(STRINGS ${run}/out/report.txt title REGEX "^title ")
  set(astronomy_title FALSE)
  if(title MATCHES "Astro")
    set(astronomy_title TRUE)
  endif()
  set(astronomy_program FALSE)
  if(program STREQUAL "scope-astronomy")
    set(astronomy_program TRUE)
  endif()
  if(NOT astronomy_title STREQUAL astronomy_program)
    message(FATAL_ERROR "the installed ${program} started in the other configuration: ${title}")
  endif()
  check_shipped_data(${run}/out/report.txt ${WORK}/prefix/share/scope)
endforeach()
