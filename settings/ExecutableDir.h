#pragma once
// The running executable's folder and the two files' names. Whether the files
// lie there is SettingsFolder's choice.
#include <string>
#include <string_view>

namespace brontal {

inline constexpr std::string_view kSettingsFileName = "Brontal.ini";
inline constexpr std::string_view kCharaFileName = "Quivenly.ini";

// The directory of the running executable, symbolic links resolved, ending
// with "/". Throws std::system_error when the system does not tell it.
std::string ExecutableDirectory();

// ExecutableDirectory() followed by the file name: the files beside the program.
std::string SettingsFilePath();
std::string CharaFilePath();

}  // namespace brontal
