#pragma once
// The real local clock and file test behind the engine's interfaces.
#include "clock/EnginePorts.h"

namespace brontal {

class SystemClock final : public WallClock {
public:
    LocalTime now() override;
};

class PosixFileProbe final : public FileProbe {
public:
    bool isRegularFile(const std::string& path) override;
};

}  // namespace brontal
