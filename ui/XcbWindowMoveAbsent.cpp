// Built where there is no libxcb: the clock window follows the pointer itself.
#include "XcbWindowMove.h"

namespace brontal {

bool WaitUntilWindowAt(WId, QPoint) { return false; }
bool StartWindowManagerMove(WId, QPoint) { return false; }

}  // namespace brontal
