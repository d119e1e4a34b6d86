// tessaly-bench-bare-parse FILE.cdr...: libcdr's parse of each drawing into
// a drawing interface that does nothing, in a process that links nothing
// but libcdr and librevenge. The floor for a whole program: what any
// converter of these drawings must at least spend, start-up included.
// Exit status 0 when every drawing parsed.

#include "bench/NullDrawingInterface.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

int main(int argc, char *argv[])
{
    int failures = 0;
    for (int index = 1; index < argc; ++index) {
        librevenge::RVNGFileStream input(argv[index]);
        tessaly::bench::NullDrawingInterface nothing;
        bool parsed = false;
        try {
            parsed = libcdr::CDRDocument::parse(&input, &nothing);
        } catch (...) {
            parsed = false;
        }
        failures += parsed ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
