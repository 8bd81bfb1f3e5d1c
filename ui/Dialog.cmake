# The alarm and chime settings dialog.
add_library(brontal_dialog STATIC
  DialogLayout.cpp
  GroupFrame.cpp
  PathText.cpp
  PlayPicture.cpp
  SpinEdit.cpp
  TForm2.cpp
)
set_target_properties(brontal_dialog PROPERTIES AUTOMOC ON)
target_link_libraries(brontal_dialog PUBLIC brontal_qt Qt6::Widgets)
brontal_warnings(brontal_dialog)
