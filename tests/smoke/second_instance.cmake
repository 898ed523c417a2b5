# A second start of the real program while the first runs: it hands over to the first and ends with
# code 0 before it builds anything, and the first goes on running until its own close.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(script [=[
SCOPE_QUIT_AFTER_MS=4000 SCOPE_TRACE_FILE="$WORK/first.txt" "$PROGRAM" &
first=$!
sleep 1.5
SCOPE_TRACE_FILE="$WORK/second.txt" "$PROGRAM" "$WORK/nothing.doc"
second=$?
wait $first
first_rc=$?
echo "first=$first_rc second=$second" > "$WORK/codes.txt"
]=])
file(WRITE ${WORK}/run.sh "${script}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env WORK=${WORK} PROGRAM=${PROGRAM}
    XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data XDG_CACHE_HOME=${WORK}/cache
    XDG_RUNTIME_DIR=${WORK}/runtime QT_QPA_PLATFORM=xcb
    ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" sh ${WORK}/run.sh
  RESULT_VARIABLE rc
  TIMEOUT 50)
file(READ ${WORK}/codes.txt codes)
if(NOT codes MATCHES "first=0 second=0")
  message(FATAL_ERROR "exit codes: ${codes} (xvfb-run ${rc})")
endif()
file(STRINGS ${WORK}/second.txt second)
list(GET second -1 last)
if(NOT last STREQUAL "startup single-instance")
  message(FATAL_ERROR "the second start went on past the instance check: ${second}")
endif()
file(STRINGS ${WORK}/first.txt first)
list(FIND first "shutdown profile-flush" done)
if(done LESS 0)
  message(FATAL_ERROR "the first instance did not shut down in order: ${first}")
endif()
