#pragma once
// The program's icon at every size it is drawn at, for the clock window, its
// dialogs and message boxes, and the window manager's lists.
#include <QIcon>

namespace brontal {

QIcon ProgramIcon();

}  // namespace brontal
