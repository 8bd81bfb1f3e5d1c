// Built where there is no libxcb: Qt paints the frame on every display.
#include "XcbFrameOutput.h"

namespace brontal {

std::unique_ptr<XcbFrameOutput> XcbFrameOutput::ForThisDisplay() { return nullptr; }
XcbFrameOutput::~XcbFrameOutput() = default;
bool XcbFrameOutput::suits(WId) { return false; }
bool XcbFrameOutput::put(WId, const QImage&) { return false; }

}  // namespace brontal
