// Built where there is no libxcb.
#include "XcbScreenColormap.h"

namespace brontal {

void UseScreenColormap(WId) {}

}  // namespace brontal
