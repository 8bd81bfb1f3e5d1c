#include "ProgramLine.h"

#include <errno.h>

namespace brontal {

std::string_view CommandName() {
    const char* name = program_invocation_short_name;
    return name != nullptr && *name != '\0' ? name : "brontal";
}

std::string ProgramLine(std::string_view program, std::string_view text) {
    std::string line = std::string(program) + ": ";
    for (const char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
    while (line.ends_with(' ')) line.pop_back();
    const bool stopped = line.ends_with("。") || line.ends_with("！") || line.ends_with("？") || line.ends_with('.') ||
                         line.ends_with('!') || line.ends_with('?');
    if (!stopped) line += "。";
    return line + "\n";
}

void WriteProgramLine(std::string_view text, std::FILE* out) {
    const std::string line = ProgramLine(CommandName(), text);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

}  // namespace brontal
