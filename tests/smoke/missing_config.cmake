# A copy of the executable in an empty folder (no scope.exml beside or above it) must say so and
# end with a non-zero exit code.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${SCOPE} DESTINATION ${WORK}/bin)
get_filename_component(exe ${SCOPE} NAME)
execute_process(COMMAND ${XVFB_RUN} -a ${WORK}/bin/${exe} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "started without a configuration file (exit code 0)")
endif()
string(FIND "${err}${out}" "the exml file is missing." found)
if(found EQUAL -1)
  message(FATAL_ERROR "no missing-file message; output: ${err}${out}")
endif()
