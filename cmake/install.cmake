# What `cmake --install` lays out, and the Debian package CPack makes from the
# same rules. The programs and everything they find through "%app_path%"
# (skins, languages, beeps, help, splash) stay together in one program
# folder, as the build lays them out in build/apps; the commands on the
# path are links into it, since the programs find that folder through the
# resolved path of their own executable.
include(GNUInstallDirs)

set(SONALIN_APP_DIR lib/sonalin CACHE STRING
    "The program folder below the prefix: the programs and their data")
set(SONALIN_HOMEPAGE "https://sonalin.org" CACHE STRING "The project's web address, for the AppStream data")
set(app_id org.sonalin.Sonalin)
set(built_app_folder ${PROJECT_BINARY_DIR}/apps)

set(programs sonalin sonalin-commands sonalin-cli)
install(TARGETS ${programs} RUNTIME DESTINATION ${SONALIN_APP_DIR})
install(DIRECTORY ${built_app_folder}/skins ${built_app_folder}/help DESTINATION ${SONALIN_APP_DIR})
install(DIRECTORY ${built_app_folder}/ DESTINATION ${SONALIN_APP_DIR}
        FILES_MATCHING PATTERN "*.lng" PATTERN "*.wav" PATTERN "splash.bmp"
        PATTERN "CMakeFiles" EXCLUDE PATTERN "skins" EXCLUDE PATTERN "help" EXCLUDE)
foreach(program ${programs})
  file(RELATIVE_PATH target /${CMAKE_INSTALL_BINDIR} /${SONALIN_APP_DIR}/${program})
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
endforeach()

# The recorder in the desktop's application menus, with its sign and its
# software-centre description.
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/pictures/logo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${app_id}.svg)
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/${app_id}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonalin)
set(CPACK_PACKAGE_VENDOR "Sonalin")
set(CPACK_PACKAGE_CONTACT "Sonalin developers <dev@sonalin.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "voice recorder for Linux handhelds and desktops")
set(CPACK_PACKAGE_DESCRIPTION "Records voice notes (MP3 or PCM WAV) and telephone calls, extends
ADPCM and GSM WAV notes in their own format, plays WAV, MP3, Musepack and Ogg
Vorbis with seeking, and keeps notes in folders on internal memory and cards.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY sonalin)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SONALIN_HOMEPAGE})
# The shared libraries' packages come from dpkg-shlibdeps; the programs the
# recorder starts by name come on top: xdg-email and xdg-open. Any font
# fontconfig finds draws the skins; the tests draw them with DejaVu.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "modemmanager")
include(CPack)
