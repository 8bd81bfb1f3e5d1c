#pragma once
// An engine over surfaces of a test's own, every other port a fake: for the
// rigs that hold the frames the engine composes band by band against whole
// frames, on painted surfaces or on the program's own pictures and presenter.
#include "tests/support/Fakes.h"
#include "tests/support/StyledFormats.h"

namespace brontal::test {

using EngineOver = EngineOn<StyledFormats>;

}  // namespace brontal::test
