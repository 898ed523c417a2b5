# The astronomy configuration built beside the microscope one (build/astronomy/scope with its own
# sealed scope.exml) starts in astronomy mode: its window carries the astronomy product name.
# Given FILES (a list), it is started with them on its command line and each must open in a window
# of its own that shows its picture. It finds every shipped file (inside DATA_FOLDER when given).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
if(NOT EXISTS ${PROGRAM})
  message(FATAL_ERROR "the build made no astronomy configuration: ${PROGRAM}")
endif()
string(REPLACE "|" ";" files "${FILES}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    SCOPE_QUIT_AFTER_MS=2500 SCOPE_SMOKE_DIR=${WORK}/out
    XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data XDG_CACHE_HOME=${WORK}/cache
    XDG_RUNTIME_DIR=${WORK}/runtime QT_QPA_PLATFORM=xcb
    ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${PROGRAM} ${files}
  RESULT_VARIABLE rc
  TIMEOUT 50)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the astronomy configuration ended with ${rc}")
endif()
file(STRINGS ${WORK}/out/report.txt title REGEX "^title ")
if(NOT title MATCHES "Astro")
  message(FATAL_ERROR "not in astronomy mode: ${title}")
endif()
message(STATUS "astronomy configuration: ${title}")
include(${CMAKE_CURRENT_LIST_DIR}/shipped_data.cmake)
check_shipped_data(${WORK}/out/report.txt "${DATA_FOLDER}")

file(STRINGS ${WORK}/out/report.txt windows REGEX "^window ")
foreach(path IN LISTS files)
  get_filename_component(name ${path} NAME)
  set(found FALSE)
  foreach(w IN LISTS windows)
    string(FIND "${w}" "${name}" at)
    if(w MATCHES "^window 1 " AND NOT at EQUAL -1)
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${name} named on the command line did not open with its picture: ${windows}")
  endif()
endforeach()
if(files)
  message(STATUS "windows: ${windows}")
endif()
