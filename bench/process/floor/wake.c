// Wakes at the start of every wall-clock second and does nothing: what one
// wakeup a second costs a process on this machine.
#include <poll.h>
#include <time.h>

int main(void) {
    for (;;) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        poll(0, 0, (int)(1000 - now.tv_nsec / 1000000) + 2);
    }
}
