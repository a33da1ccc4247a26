# `cmake --install`: the game binary and the level checker in bin/, its data (hand-written
# text plus generated models, textures and sounds) in share/zirpel-trox/Data, and the
# desktop integration: menu entry, AppStream metainfo, hicolor icons and the manual page.
# The installed command copies the data into the player's own folder and runs there
# (see README).
include(GNUInstallDirs)

set(ZT_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/zirpel-trox)
set(ZT_APP_ID org.zirpeltrox.ZirpelTrox)

# The installed binary finds its data relative to itself, so any prefix or DESTDIR works.
file(RELATIVE_PATH zt_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ZT_INSTALL_DATA})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/app/Launcher.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS ZT_VERSION="${PROJECT_VERSION}" ZT_DATA_FROM_BIN="${zt_data_from_bin}")

# Generated assets for the install come from a stage of their own: the game folder may
# hold what playing wrote there (unlocks, saved maps, logs), which must not be shipped.
set(ZT_STAGE ${PROJECT_BINARY_DIR}/install-stage)
add_custom_command(OUTPUT ${ZT_STAGE}/.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZT_STAGE}
  COMMAND zt-content ${ZT_STAGE}/content
  COMMAND zt-content --icons ${ZT_STAGE}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${ZT_STAGE}/.stamp
  DEPENDS zt-content
  COMMENT "Generating the installed assets and icons")
add_custom_target(install_stage ALL DEPENDS ${ZT_STAGE}/.stamp)

install(TARGETS zirpel-trox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The level checker goes beside the game: a designer runs it on the installed data too.
if(TARGET zt-check)
  install(TARGETS zt-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Data/ DESTINATION ${ZT_INSTALL_DATA}/Data)
install(DIRECTORY ${ZT_STAGE}/content/Data/ DESTINATION ${ZT_INSTALL_DATA}/Data)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${ZT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${ZT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${ZT_STAGE}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZT_APP_ID}.png)
endforeach()
install(FILES ${ZT_STAGE}/icons/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZT_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zirpel-trox.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
