#pragma once
// SDL reports failures as a text in a thread-local buffer; the player passes
// that text on as it stands.
#include <string>

namespace brontal {

// SDL's last error text, or a fixed text where SDL left none.
std::string SdlErrorText();

// Throws PlayerError with SdlErrorText().
[[noreturn]] void ThrowSdlError();
// Throws AudioDeviceError with SdlErrorText(): SDL's audio or its device, not
// the sound, is at fault.
[[noreturn]] void ThrowSdlDeviceError();

}  // namespace brontal
