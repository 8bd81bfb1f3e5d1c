# Installing the clock. It keeps its settings files beside its executable, so
# the program gets a folder of its own that its user can write to (by default
# the prefix is ~/.local), with a launcher on the PATH, a desktop entry for the
# application menu and the icon in the hicolor theme:
#   <prefix>/lib/brontal/brontal                        the program (and later its .ini files)
#   <prefix>/bin/brontal                                link to it
#   <prefix>/share/applications/brontal.desktop         desktop entry
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/brontal.png
install(TARGETS brontal RUNTIME DESTINATION lib/brontal)

# The launcher and the desktop entry name the program by the prefix given at
# install time (cmake --install --prefix may differ from the configured one).
install(CODE "set(brontal_build_dir \"${CMAKE_CURRENT_BINARY_DIR}\")")
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${root}/bin")
  message(STATUS "Installing: ${root}/bin/brontal")
  file(CREATE_LINK "../lib/brontal/brontal" "${root}/bin/brontal" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${root}/bin/brontal")

  set(entry "${brontal_build_dir}/brontal.desktop")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Brontal
GenericName=Desktop clock
Comment=A small round desktop clock
Exec=${CMAKE_INSTALL_PREFIX}/lib/brontal/brontal
Icon=brontal
Terminal=false
Categories=Utility;Clock;
StartupWMClass=brontal
")
  file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
]])

file(GLOB brontal_icons ${PROJECT_SOURCE_DIR}/assets/icons/brontal-*.png)
foreach(icon IN LISTS brontal_icons)
  string(REGEX MATCH "brontal-([0-9]+)\\.png$" _ "${icon}")
  install(FILES ${icon} DESTINATION share/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps RENAME brontal.png)
endforeach()
