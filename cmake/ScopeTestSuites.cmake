# Run by ctest (through a test include file written by scope_test): lists the test suites of one
# GoogleTest program and adds one ctest entry per suite. A program pays its start-up (loading some
# hundred shared libraries, the offscreen QApplication) once per entry, so a suite of cases costs one
# start instead of one per case. The list is read again whenever the program is newer than it.
#
# Expects: PROGRAM, NAME (prefix of the entries), WORKDIR, LIST_FILE, ENV (a ;-list, may be empty),
# SLOW (suites labelled "slow"; they are also started first).

if(NOT EXISTS "${PROGRAM}")
  add_test("${NAME}_NOT_BUILT" "${NAME}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${LIST_FILE}" OR "${PROGRAM}" IS_NEWER_THAN "${LIST_FILE}")
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "${PROGRAM} --gtest_list_tests failed: ${result}")
    add_test("${NAME}_LIST_FAILED" "${PROGRAM}" --gtest_list_tests)
    return()
  endif()
  # Suite lines start in the first column and end in a dot (a type-parameterised one is followed by
  # a comment); case lines are indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${LIST_FILE}" "set(suites [==[${suites}]==])\n")
endif()

include("${LIST_FILE}")
foreach(suite IN LISTS suites)
  set(test "${NAME}.${suite}")
  add_test("${test}" "${PROGRAM}" "--gtest_filter=${suite}.*")
  set(labels "${NAME}")
  set(cost 1)
  list(FIND SLOW "${suite}" slow_at)
  if(NOT slow_at EQUAL -1)
    list(APPEND labels slow)
    set(cost 100)
  endif()
  # A suite whose every case was skipped (a missing outside tool) ends with 77 and is reported as
  # skipped; one that failed is a failure, whatever else it printed. The time limit only catches a
  # hang: the longest suites take three minutes with every core busy.
  set_tests_properties("${test}" PROPERTIES
    WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 900 LABELS "${labels}" COST ${cost} SKIP_RETURN_CODE 77)
  if(ENV)
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${ENV}")
  endif()
endforeach()
