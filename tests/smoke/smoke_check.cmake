# Runs the program once under Xvfb and checks what it reported about its window and its shutdown.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    SCOPE_QUIT_AFTER_MS=2500 SCOPE_SMOKE_CAMERA=1 SCOPE_SMOKE_DIR=${WORK}/out SCOPE_TRACE_FILE=${WORK}/trace.txt
    XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data XDG_CACHE_HOME=${WORK}/cache
    XDG_RUNTIME_DIR=${WORK}/runtime QT_QPA_PLATFORM=xcb
    ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${PROGRAM}
  RESULT_VARIABLE rc
  TIMEOUT 100)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program ended with ${rc}")
endif()

function(expect_line file regex what)
  file(STRINGS ${file} hits REGEX "${regex}")
  if(NOT hits)
    message(FATAL_ERROR "missing in ${file}: ${what} (${regex})")
  endif()
endfunction()

set(report ${WORK}/out/report.txt)
if(NOT EXISTS ${report})
  message(FATAL_ERROR "the program wrote no window report")
endif()
expect_line(${report} "^visible 1$" "visible main window")
expect_line(${report} "^mdi-tabbed 1$" "tabbed MDI area")
expect_line(${report} "^menu [1-9][0-9]* " "menus with items")
file(STRINGS ${report} menus REGEX "^menu ")
list(LENGTH menus menu_count)
if(menu_count LESS 13)
  message(FATAL_ERROR "only ${menu_count} menus")
endif()
expect_line(${report} "^toolbar [1-9][0-9]+$" "main toolbar buttons")
foreach(pane 21 22 23)
  expect_line(${report} "^pane pane${pane} 1 " "docking pane ${pane}")
endforeach()
expect_line(${report} "^statuspane 122 " "idle status pane")
expect_line(${report} "^hotkeys 1 1$" "both global hot keys on the X display")
include(${CMAKE_CURRENT_LIST_DIR}/shipped_data.cmake)
check_shipped_data(${report} "${DATA_FOLDER}")
# The simulated camera opened from the Camera menu shows live video; Capture Image opens its picture
# (many distinct values, not a constant colour) with the frame's metadata in a second window.
expect_line(${report} "^camera-window 1$" "live camera window with frames")
expect_line(${report} "^snapshot [1-9][0-9]*x[1-9][0-9]* ([89]|[1-9][0-9]+) metadata [1-9][0-9]*$"
            "snapshot window with the camera picture and its metadata")

# Every simulated camera delivers frames at full resolution: a count over a second, or until two have
# come on a busy machine (a generous floor, not a speed goal; bench/bench_sim_camera_live.cpp
# measures the speed). The times go to the log.
file(STRINGS ${report} startup REGEX "^startup-ms ")
message(STATUS "start-up to the main window: ${startup}")
file(STRINGS ${report} first_frames REGEX "^camera-first-frame ")
message(STATUS "time from choosing a camera to its first frame: ${first_frames}")
foreach(entry 0 1 2)
  file(STRINGS ${report} counted REGEX "^camera-frames ${entry} ")
  if(NOT counted)
    message(FATAL_ERROR "simulated camera ${entry} delivered no frames")
  endif()
  message(STATUS "${counted}")
  string(REGEX MATCH "^camera-frames ${entry} ([0-9]+) " _ "${counted}")
  if(CMAKE_MATCH_1 LESS 2)
    message(FATAL_ERROR "simulated camera ${entry}: frames stopped arriving (${counted})")
  endif()
endforeach()

# Shutdown steps in their order, after the whole start-up.
file(STRINGS ${WORK}/trace.txt trace)
list(FIND trace "startup command-line" last_startup)
if(last_startup LESS 0)
  message(FATAL_ERROR "start-up did not reach its end: ${trace}")
endif()
set(expected main-window-destroyed save-queue measure-settings folder-browser image-file-options exit-settings
    color-composite capture-library magnification recent-files edf-dispatcher updater profile-flush)
set(previous -1)
foreach(step IN LISTS expected)
  list(FIND trace "shutdown ${step}" at)
  if(at LESS_EQUAL previous)
    message(FATAL_ERROR "shutdown step ${step} missing or out of order: ${trace}")
  endif()
  set(previous ${at})
endforeach()

if(NOT EXISTS ${WORK}/out/mainwindow.png)
  message(FATAL_ERROR "no screenshot")
endif()
get_filename_component(shot_dir ${SCREENSHOT} DIRECTORY)
file(MAKE_DIRECTORY ${shot_dir})
file(COPY_FILE ${WORK}/out/mainwindow.png ${SCREENSHOT})
