#pragma once
// Runs a handler that is not an event of its own (the window's creation and
// destruction) as an event through the application's dispatch, so an error
// it raises is shown in the same error box as the errors of every other
// handler, from the one place that catches them.
#include <functional>

namespace brontal {

void CallHandler(const std::function<void()>& handler);

}  // namespace brontal
