#include "StartupMemory.h"

#include <QTimer>
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brontal {

void ReturnStartupMemorySoon() {
#if defined(__GLIBC__)
    // After the first paints and the accessibility bridge's first exchange
    // with the session bus, whose temporaries are freed pages by then too.
    QTimer::singleShot(std::chrono::seconds(2), [] { ::malloc_trim(0); });
#endif
}

}  // namespace brontal
