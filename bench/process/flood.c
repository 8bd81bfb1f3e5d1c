/* Connects to a Unix socket and hangs up, in a loop, as fast as it can.
   usage: flood ADDRESS SECONDS ANSWERS
   ADDRESS is a path, or an abstract name written with a leading '@'; with
   ANSWERS 1 it reads one byte before it hangs up. Prints the connections
   made. Built and run by front-flood.py. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    const size_t size = strlen(argv[1]);
    if (size >= sizeof address.sun_path) return 2;
    memcpy(address.sun_path, argv[1], size);
    const int abstract = argv[1][0] == '@';
    if (abstract) address.sun_path[0] = 0;
    const socklen_t length = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + size + (abstract ? 0 : 1));
    const time_t end = time(NULL) + atoi(argv[2]);
    const int answers = atoi(argv[3]);
    long made = 0;
    while (time(NULL) < end) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 1;
        if (connect(fd, (const struct sockaddr *)&address, length) == 0) {
            ++made;
            char byte;
            if (answers && read(fd, &byte, 1) < 0) perror("read");
        }
        close(fd);
    }
    printf("%ld\n", made);
    return 0;
}
