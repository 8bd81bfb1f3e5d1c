#pragma once
// The program's lines on the standard error output, written one way: the
// program's name, a colon, the text on one line (its line breaks made
// spaces) and a full stop, the Chinese 。, unless the text ends with a full
// stop, a question or an exclamation mark already. The program's own texts
// are Traditional Chinese; what they quote of the system (an error's
// reason, a path) stays as it came.
#include <cstdio>
#include <string>
#include <string_view>

namespace brontal {

// The program's name as it was started (the file name of its command).
std::string_view CommandName();

// "<program>: <text>。\n"
std::string ProgramLine(std::string_view program, std::string_view text);

// Writes ProgramLine(CommandName(), text) to `out` and flushes it.
void WriteProgramLine(std::string_view text, std::FILE* out = stderr);

}  // namespace brontal
