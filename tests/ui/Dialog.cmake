# Tests of the alarm and chime dialog, on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(dialog_tests
  QtTestMain.cpp
  DialogPiecesTest.cpp
  SpinEditTest.cpp
  TForm2Test.cpp
)
target_include_directories(dialog_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(dialog_tests PRIVATE brontal_dialog brontal_system Qt6::Widgets Qt6::Test GTest::gtest)
brontal_warnings(dialog_tests)
gtest_discover_tests(dialog_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The dialog on its own, for screenshots; not part of the program.
add_executable(dialog_demo EXCLUDE_FROM_ALL DialogDemo.cpp)
target_link_libraries(dialog_demo PRIVATE brontal_dialog brontal_system Qt6::Widgets)
brontal_warnings(dialog_demo)

# The standard dialogs in the desktop's language, under a Traditional Chinese locale.
add_executable(translation_tests TranslationsTest.cpp)
target_include_directories(translation_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(translation_tests PRIVATE brontal_dialog brontal_application brontal_system Qt6::Widgets GTest::gtest)
brontal_warnings(translation_tests)
gtest_discover_tests(translation_tests)
