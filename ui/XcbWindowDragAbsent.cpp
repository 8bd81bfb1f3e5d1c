// Built where there is no libxcb: the clock window follows the pointer itself.
#include "XcbWindowDrag.h"

namespace brontal {

void WaitUntilWindowAt(WId, QPoint) {}
bool StartWindowManagerMove(WId, QPoint) { return false; }

}  // namespace brontal
