#pragma once
// Turns a case's description into a GoogleTest parameter name.
#include <cctype>
#include <string>
#include <string_view>

namespace brontal::test {

inline std::string CaseName(std::string_view description) {
    std::string name;
    for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace brontal::test
