# Second starts of the real program while a first runs, each in a runtime folder of its own:
# - a second start hands its files over and ends with code 0 before it builds anything, once the
#   first answered that it took them; a relative name means the second start's folder; the first
#   opens the file (started while it is still starting) and goes on running until its own close;
# - a runtime folder too long for a socket path still lets the hand-over through;
# - a first instance that hangs (stopped) never answers: the second start ends in bounded time with
#   a failure code and says which file was not opened, and the first, resumed, does not open it
#   behind that message.
file(REMOVE_RECURSE ${WORK})
string(REPEAT "l" 100 long)
foreach(dir runtime runtime-hung runtime-${long})
  file(MAKE_DIRECTORY ${WORK}/${dir})
  file(CHMOD ${WORK}/${dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
file(MAKE_DIRECTORY ${WORK}/other)
file(COPY_FILE ${PICTURE} ${WORK}/other/relonly.png)
set(script [=[
# Ready once the first holds the lock: it listens right after taking it.
wait_for_lock() {
  i=0
  while [ $i -lt 600 ]; do
    ls "$1"/*.lock >/dev/null 2>&1 && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
first() { # runtime folder, report folder
  XDG_RUNTIME_DIR="$1" SCOPE_SMOKE_DIR="$2" SCOPE_QUIT_AFTER_MS=4000 SCOPE_TRACE_FILE="$2-trace.txt" "$PROGRAM" &
  pid=$!
  wait_for_lock "$1" || echo "no lock in $1" >> "$WORK/codes.txt"
}

first "$WORK/runtime" "$WORK/usual"
(cd "$WORK/other" && XDG_RUNTIME_DIR="$WORK/runtime" "$PROGRAM" relonly.png)
relative=$?
XDG_RUNTIME_DIR="$WORK/runtime" SCOPE_TRACE_FILE="$WORK/second.txt" "$PROGRAM" "$WORK/nothing.doc"
second=$?
wait $pid
first_rc=$?
echo "first=$first_rc second=$second relative=$relative" >> "$WORK/codes.txt"

first "$WORK/runtime-$LONG" "$WORK/long"
XDG_RUNTIME_DIR="$WORK/runtime-$LONG" "$PROGRAM" "$WORK/other/relonly.png"
second=$?
wait $pid
echo "long first=$? second=$second" >> "$WORK/codes.txt"

first "$WORK/runtime-hung" "$WORK/hung"
kill -STOP $pid
XDG_RUNTIME_DIR="$WORK/runtime-hung" SCOPE_QUIT_AFTER_MS=500 "$PROGRAM" "$WORK/other/relonly.png" 2> "$WORK/hung-second.txt"
second=$?
kill -CONT $pid
wait $pid
echo "hung first=$? second=$second" >> "$WORK/codes.txt"
]=])
file(WRITE ${WORK}/run.sh "${script}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WORK=${WORK} PROGRAM=${PROGRAM} LONG=${long}
    XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data XDG_CACHE_HOME=${WORK}/cache
    QT_QPA_PLATFORM=xcb
    ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" sh ${WORK}/run.sh
  RESULT_VARIABLE rc
  TIMEOUT 170)
file(READ ${WORK}/codes.txt codes)
if(NOT codes MATCHES "first=0 second=0 relative=0" OR NOT codes MATCHES "long first=0 second=0"
   OR NOT codes MATCHES "hung first=0 second=[1-9]" OR codes MATCHES "no lock")
  message(FATAL_ERROR "exit codes: ${codes} (xvfb-run ${rc})")
endif()
file(STRINGS ${WORK}/second.txt second)
list(GET second -1 last)
if(NOT last STREQUAL "startup single-instance")
  message(FATAL_ERROR "the second start went on past the instance check: ${second}")
endif()
file(STRINGS ${WORK}/usual-trace.txt first)
list(FIND first "shutdown profile-flush" done)
if(done LESS 0)
  message(FATAL_ERROR "the first instance did not shut down in order: ${first}")
endif()
# The files handed over opened in the first instance's window, with their picture.
foreach(run usual long)
  file(STRINGS ${WORK}/${run}/report.txt windows REGEX "^window ")
  if(NOT windows MATCHES "window 1 [^;]*relonly.png")
    message(FATAL_ERROR "${run}: the handed-over file did not open: ${windows}")
  endif()
endforeach()
# The stopped first never answered: the second said what was not opened, and the first did not open
# it after all.
file(READ ${WORK}/hung-second.txt said)
if(NOT said MATCHES "does not answer" OR NOT said MATCHES "other/relonly.png")
  message(FATAL_ERROR "the second start did not say what it could not hand over: ${said}")
endif()
file(STRINGS ${WORK}/hung/report.txt windows REGEX "^window ")
if(windows MATCHES "relonly")
  message(FATAL_ERROR "the resumed first opened a file whose sender had given up: ${windows}")
endif()
