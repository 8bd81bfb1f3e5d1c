#pragma once
#include <cstdint>

namespace brontal {

// The items of the clock's context menu, by their component names.
enum class MenuItem : std::uint8_t {
    K1, K2, K3, K4, K5, K6, K7, K8, K9, K10, K11, K12, K13, K14, K15, K16, K17,
    K18, K19, K20, K21, K22, N1, N2, Close1,
};

// The check marks of the menu; the window's real menu implements it.
class MenuTicks {
public:
    virtual ~MenuTicks() = default;
    virtual void setChecked(MenuItem item, bool checked) = 0;
};

}  // namespace brontal
