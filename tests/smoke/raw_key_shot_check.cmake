# The manual's pictures are never drawn with raw text keys: the screenshots tool, started from a
# folder without the translation tables, must refuse the histogram dialog, name a key it drew raw
# and leave no picture behind.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin ${WORK}/home)
file(COPY ${TOOL} DESTINATION ${WORK}/bin)
get_filename_component(name ${TOOL} NAME)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{HOME} ${WORK}/home)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
execute_process(COMMAND ${WORK}/bin/${name} histogram-dialog ${WORK}/shot.png
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "the tool kept a picture drawn without translations")
endif()
if(NOT err MATCHES "ids_hiscount")
  message(FATAL_ERROR "the tool's refusal names no raw key: ${err}")
endif()
if(EXISTS ${WORK}/shot.png)
  message(FATAL_ERROR "the refused picture was left behind")
endif()
file(REMOVE_RECURSE ${WORK})
