#pragma once
// Where the clock keeps its two files: beside the running executable.
#include <string>
#include <string_view>

namespace brontal {

inline constexpr std::string_view kSettingsFileName = "Brontal.ini";
inline constexpr std::string_view kCharaFileName = "Quivenly.ini";

// The directory of the running executable, symbolic links resolved, ending
// with "/". Throws std::system_error when the system does not tell it.
std::string ExecutableDirectory();

// ExecutableDirectory() followed by the file name.
std::string SettingsFilePath();
std::string CharaFilePath();

}  // namespace brontal
