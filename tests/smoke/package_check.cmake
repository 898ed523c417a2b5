# Builds the Debian package, has lintian check it (no error, no warning: what it reports is what a
# Debian user's tools would hold against the package), unpacks it into a scratch root and checks it
# as a user's machine would see it: the files it holds, the run-time dependencies worked out from the linked libraries, the
# desktop entries and AppStream data (validated by their own tools), the file types (compiled by
# update-mime-database), and both installed configurations starting on the installed data alone,
# without writing anything under the install prefix.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/root)

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run_or_fail("cpack" ${CPACK} -G DEB -B ${WORK}/out --config ${BUILD}/CPackConfig.cmake)
file(GLOB debs ${WORK}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package, found: ${debs}")
endif()
message(STATUS "package: ${debs}")

# Lintian's own profile for Debian; an override needs its reason written beside it in the package.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-level ">=warning" --tag-display-limit 0 ${debs}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian found faults in the package (${rc}):\n${out}\n${err}")
endif()
message(STATUS "lintian: no error, no warning")

run_or_fail("dpkg-deb -f" dpkg-deb -f ${debs} Package Depends Recommends)
set(control "${run_output}")
message(STATUS "${control}")
# Worked out from the libraries the program links, not listed by hand.
foreach(library libqt6widgets6 libopencv-imgproc libcfitsio libtiff libavformat libsane1 libluajit)
  string(FIND "${control}" "${library}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${library}:\n${control}")
  endif()
endforeach()
# The manual needs a PDF viewer: one is recommended, any that provides pdf-viewer will do.
if(NOT control MATCHES "\nRecommends: [^\n]*evince[^\n]*\\| pdf-viewer")
  message(FATAL_ERROR "the package recommends no PDF viewer:\n${control}")
endif()

run_or_fail("dpkg-deb -x" dpkg-deb -x ${debs} ${WORK}/root)
set(root ${WORK}/root/usr)
set(expected
  bin/scope bin/scope-astronomy
  share/scope/scope.exml share/scope/scope-astronomy.exml share/scope/scope.key share/scope/scope.dye
  share/scope/scope.dis share/scope/scope.distab share/scope/lang/en/app.lang
  share/applications/com.scopeimaging.Lumivora.desktop share/applications/com.scopeimaging.LumivoraAstro.desktop
  share/metainfo/com.scopeimaging.Lumivora.metainfo.xml share/metainfo/com.scopeimaging.LumivoraAstro.metainfo.xml
  share/mime/packages/com.scopeimaging.Lumivora.xml
  share/icons/hicolor/scalable/apps/com.scopeimaging.Lumivora.svg
  share/scope/help/en.pdf share/man/man1/scope.1.gz share/man/man1/scope-astronomy.1.gz
  share/doc/lumivora/copyright share/doc/lumivora/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/com.scopeimaging.Lumivora.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${root}/${path})
    message(FATAL_ERROR "the package lacks usr/${path}")
  endif()
endforeach()
file(GLOB templates ${root}/share/scope/mso/*.docx)
if(NOT templates)
  message(FATAL_ERROR "the package holds no report templates")
endif()
# Nothing of the build's own: no private key, no test program, nothing outside /usr.
file(GLOB_RECURSE everything RELATIVE ${WORK}/root ${WORK}/root/*)
foreach(path IN LISTS everything)
  if(NOT path MATCHES "^usr/" OR path MATCHES "private|\\.pem$|/test_|gtest")
    message(FATAL_ERROR "the package should not hold ${path}")
  endif()
endforeach()

run_or_fail("desktop-file-validate" desktop-file-validate
  ${root}/share/applications/com.scopeimaging.Lumivora.desktop
  ${root}/share/applications/com.scopeimaging.LumivoraAstro.desktop)
run_or_fail("appstreamcli validate" appstreamcli validate --no-net
  ${root}/share/metainfo/com.scopeimaging.Lumivora.metainfo.xml
  ${root}/share/metainfo/com.scopeimaging.LumivoraAstro.metainfo.xml)

# The file types compile, and the program's own extensions map to them.
file(COPY /usr/share/mime/packages/freedesktop.org.xml DESTINATION ${root}/share/mime/packages)
run_or_fail("update-mime-database" update-mime-database ${root}/share/mime)
file(READ ${root}/share/mime/globs2 globs)
foreach(entry "video/x-ser:\\*\\.ser" "application/x-scope-tft:\\*\\.tft" "application/x-scope-measurements:\\*\\.msm"
              "application/fits:\\*\\.fits")
  if(NOT globs MATCHES "${entry}")
    message(FATAL_ERROR "no file type for ${entry} in the compiled MIME database")
  endif()
endforeach()
file(REMOVE ${root}/share/mime/packages/freedesktop.org.xml)
file(GLOB mime_outputs LIST_DIRECTORIES true ${root}/share/mime/*)
foreach(path IN LISTS mime_outputs)
  if(NOT path MATCHES "/packages$")
    file(REMOVE_RECURSE ${path})
  endif()
endforeach()

# Both configurations start from the installed tree alone; the tree is the same afterwards.
file(GLOB_RECURSE before LIST_DIRECTORIES true ${WORK}/root/*)
execute_process(COMMAND ${CMAKE_COMMAND} -DXVFB_RUN=${XVFB_RUN} -DPROGRAM=${root}/bin/scope
                        -DDATA_FOLDER=${root}/share/scope -DWORK=${WORK}/microscope -DSCREENSHOT=${WORK}/microscope.png -P ${SMOKE_DIR}/smoke_check.cmake
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed microscope configuration failed its start-up check")
endif()
file(STRINGS ${WORK}/microscope/out/report.txt title REGEX "^title ")
if(NOT title MATCHES "Lumivora" OR title MATCHES "Astro")
  message(FATAL_ERROR "the installed program did not start in the microscope configuration: ${title}")
endif()
file(STRINGS ${WORK}/microscope/out/report.txt menus REGEX "^menu ")
if(menus MATCHES "mnu_|ids_")
  message(FATAL_ERROR "the installed program found no translations: ${menus}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DXVFB_RUN=${XVFB_RUN} -DPROGRAM=${root}/bin/scope-astronomy
                        -DDATA_FOLDER=${root}/share/scope -DWORK=${WORK}/astronomy "-DFILES=${FILES}" -P ${SMOKE_DIR}/astronomy_config.cmake
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed astronomy configuration failed its start-up check")
endif()
file(GLOB_RECURSE after LIST_DIRECTORIES true ${WORK}/root/*)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the program wrote under its install prefix")
endif()
