# Installing the clock. The program gets a folder of its own: installed for
# one user (by default the prefix is ~/.local) its settings files go beside
# it; where its user cannot write that folder (a system-wide install, the
# Debian package) they go to the user's config folder. With it come a
# launcher on the PATH, a desktop entry for the application menu and the icon
# in every size of the hicolor theme (packaging/ adds the manual page and the
# AppStream metainfo):
#   <prefix>/lib/brontal/brontal                        the program (and, for one user, its .ini files)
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

  # One entry file for each install root, so that installs to two prefixes at
  # once (a package being made while another install runs) do not mix.
  string(MD5 root_key "${root}")
  set(entry "${brontal_build_dir}/desktop-entries/${root_key}/brontal.desktop")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Brontal
GenericName=Desktop clock
Comment=A small round desktop clock
Exec=${CMAKE_INSTALL_PREFIX}/lib/brontal/brontal
Icon=brontal
Terminal=false
Categories=Utility;Clock;
Keywords=clock;time;alarm;chime;
StartupWMClass=brontal
")
  file(INSTALL "${entry}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
  file(REMOVE_RECURSE "${brontal_build_dir}/desktop-entries/${root_key}")
]])

file(GLOB brontal_icons ${PROJECT_SOURCE_DIR}/assets/icons/brontal-*.png)
foreach(icon IN LISTS brontal_icons)
  string(REGEX MATCH "brontal-([0-9]+)\\.png$" _ "${icon}")
  install(FILES ${icon} DESTINATION share/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps RENAME brontal.png)
endforeach()
