#pragma once

#include <QtGlobal>

namespace tessaly {

// What one drawing may cost the worker that reads it (ConversionWorker):
// the wall clock per drawing, counted by the parent from the moment it asks,
// and the worker's address space. Painting the pages of a drawing gets the
// same clock again, counted from its own start.
struct ConversionLimits
{
    int wallClockMilliseconds = 120 * 1000;
    // Address space of the worker. Ignored in sanitizer builds, whose
    // shadow memory needs far more address space than memory.
    qint64 memoryBytes = qint64(4) * 1024 * 1024 * 1024;
};

} // namespace tessaly
