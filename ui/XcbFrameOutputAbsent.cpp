// Built where there is no libxcb: Qt paints the frame on every display.
#include "XcbFrameOutput.h"
#include "XcbWindowMove.h"

namespace brontal {

std::unique_ptr<XcbFrameOutput> XcbFrameOutput::ForThisDisplay() { return nullptr; }
XcbFrameOutput::~XcbFrameOutput() = default;
bool XcbFrameOutput::suits(WId) { return false; }
bool XcbFrameOutput::put(WId, const QImage&, bool) { return false; }
bool XcbMoveWindow(WId, int, int) { return false; }
class XcbMoveReports::Filter {};
XcbMoveReports::XcbMoveReports(std::function<bool(WId, int, int)>) {}
XcbMoveReports::~XcbMoveReports() = default;

}  // namespace brontal
