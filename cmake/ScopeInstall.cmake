# Install rules in the Linux layout: the program in bin/ (the astronomy configuration is a link named
# scope-astronomy, whose name picks its configuration file), shared data in share/scope/, and the
# desktop's entries, icons, file types and AppStream data in their freedesktop folders. The program
# finds share/scope/ from its own folder, so it also runs from any prefix; it writes nothing there.
include(GNUInstallDirs)

set(SCOPE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/scope)
set(SCOPE_APP_ID com.scopeimaging.Lumivora)
set(SCOPE_ASTRONOMY_APP_ID com.scopeimaging.LumivoraAstro)
set(desktop_src ${PROJECT_SOURCE_DIR}/resources/desktop)

install(TARGETS scope RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK scope ${CMAKE_BINARY_DIR}/install/scope-astronomy SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/scope-astronomy DESTINATION ${CMAKE_INSTALL_BINDIR})

# Shipped data: translations, report templates, the default dye list, the splash and the sealed
# configurations with their key record (the private key that sealed them stays in the build folder).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/lang/ DESTINATION ${SCOPE_DATA_DIR}/lang
        FILES_MATCHING PATTERN "*.lang")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/mso/ DESTINATION ${SCOPE_DATA_DIR}/mso
        FILES_MATCHING PATTERN "*.docx" PATTERN "*.xlsx")
install(FILES ${PROJECT_SOURCE_DIR}/resources/scope.dye ${PROJECT_SOURCE_DIR}/resources/scope.distab
              ${CMAKE_BINARY_DIR}/bin/scope.dis ${CMAKE_BINARY_DIR}/bin/scope.exml ${CMAKE_BINARY_DIR}/bin/scope.key
        DESTINATION ${SCOPE_DATA_DIR})
install(FILES ${CMAKE_BINARY_DIR}/astronomy/scope.exml DESTINATION ${SCOPE_DATA_DIR} RENAME scope-astronomy.exml)

# The updates' public key (PEM) is the release's own: a packager names it; without one no download
# verifies and none is kept.
set(SCOPE_UPDATE_KEY "" CACHE FILEPATH "Public key (PEM) that signs the program's updates, installed beside the data")
if(SCOPE_UPDATE_KEY)
  install(FILES ${SCOPE_UPDATE_KEY} DESTINATION ${SCOPE_DATA_DIR} RENAME scope.update.pem)
endif()

# Desktop integration.
install(FILES ${desktop_src}/${SCOPE_APP_ID}.desktop ${desktop_src}/${SCOPE_ASTRONOMY_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_src}/${SCOPE_APP_ID}.metainfo.xml ${desktop_src}/${SCOPE_ASTRONOMY_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_src}/${SCOPE_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${SCOPE_APP_ID}.xml)
install(FILES ${desktop_src}/scope.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SCOPE_APP_ID}.svg)

set(icon_sizes 16 22 24 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_outputs)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_outputs ${icon_dir}/${size}x${size}/apps/${SCOPE_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:icontool> ${desktop_src}/scope.svg ${icon_dir} ${SCOPE_APP_ID} ${icon_sizes}
  DEPENDS icontool ${desktop_src}/scope.svg
  COMMENT "Drawing the program's icon at the theme's sizes"
  VERBATIM)
add_custom_target(scope_icons ALL DEPENDS ${icon_outputs})
install(DIRECTORY ${icon_dir} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page (scope-astronomy's is a link to scope's), the copyright file and the changelog, in
# Debian's layout: gzipped without name and time stamp, so that the package's bytes do not depend on
# when it was built.
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/lumivora)
set(man_src ${PROJECT_SOURCE_DIR}/resources/man/scope.1)
set(changelog_src ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
set(gzipped ${CMAKE_BINARY_DIR}/install/scope.1.gz ${CMAKE_BINARY_DIR}/install/changelog.gz)
add_custom_command(OUTPUT ${gzipped}
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\" && gzip -9n -c \"$3\" > \"$4\"" sh
          ${man_src} ${CMAKE_BINARY_DIR}/install/scope.1.gz ${changelog_src} ${CMAKE_BINARY_DIR}/install/changelog.gz
  DEPENDS ${man_src} ${changelog_src}
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(scope_package_docs ALL DEPENDS ${gzipped})
file(CREATE_LINK scope.1.gz ${CMAKE_BINARY_DIR}/install/scope-astronomy.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/scope.1.gz ${CMAKE_BINARY_DIR}/install/scope-astronomy.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/install/changelog.gz ${PROJECT_SOURCE_DIR}/resources/debian/copyright
        DESTINATION ${package_doc_dir})
