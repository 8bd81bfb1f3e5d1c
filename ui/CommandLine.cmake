# The command line, read before the toolkit starts. Plain C++.
add_library(brontal_commandline STATIC CommandLine.cpp)
target_include_directories(brontal_commandline PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brontal_commandline PUBLIC brontal_settings)
target_compile_definitions(brontal_commandline PRIVATE BRONTAL_VERSION="${PROJECT_VERSION}")
brontal_warnings(brontal_commandline)
target_link_libraries(brontal PRIVATE brontal_commandline)
