#pragma once

#include <QString>
#include <QtGlobal>

namespace tessaly {

// The memory and processor-time limits under which drawings from strangers
// are read, and the words for a drawing that met one. The worker gets them
// from ConversionWorker; the thumbnailer, which file managers run
// unattended on every drawing, puts them on itself before it reads.
//
// Memory is limited as address space (RLIMIT_AS): an allocation past it fails
// at once rather than pushing the machine into swap. Sanitizer builds keep
// no address-space limit, because their shadow memory needs far more address
// space than memory. Processor time (RLIMIT_CPU) ends a reader that loops.
class ProcessLimits
{
public:
    // True when this build cannot run under an address-space limit.
    static bool addressSpaceIsShadowed();

    // Limits this process; true when applied. Memory is a no-op in sanitizer
    // builds (and reports false).
    static bool limitAddressSpace(qint64 bytes);
    // The soft limit sends SIGXCPU after `seconds` of processor time; the
    // hard limit, `graceSeconds` later, kills.
    static bool limitProcessorTime(int seconds, int graceSeconds);
    // For a worker child between fork and exec (async-signal-safe calls
    // only): it dies with the thread that started it, so a parent killed
    // outright leaves no orphan parsing on; it writes no core file, so a
    // crash leaves nothing in the folder it ran in; and its address space is
    // limited to `addressSpace` bytes (0: no limit).
    static void limitWorkerChild(qint64 addressSpace);
    // The address space to give a worker for a memory limit: 0 where this
    // build cannot run under one.
    static qint64 workerAddressSpace(qint64 memoryBytes) { return addressSpaceIsShadowed() ? 0 : memoryBytes; }

    // Raises the soft processor-time limit to the hard one, so that what is
    // left to do (writing a finished result) is not cut off by SIGXCPU.
    static void liftProcessorTimeLimit();

    // "4 GB", "256 MB": a size as the messages below write it.
    static QString sizeText(qint64 bytes);
    // "120 s", "0.5 s".
    static QString secondsText(qint64 milliseconds);

    // The sentences for a drawing stopped at a limit; they follow the
    // drawing's name where the caller prints it.
    static QString tooLargeText(qint64 memoryBytes);
    static QString tookTooLongText(qint64 milliseconds);
    static QString tookTooMuchProcessorTimeText(int seconds);
    // A reader that died with a signal: a crash, or memory running out where
    // nothing could report it. memoryBytes 0: no memory limit applied.
    static QString readerStoppedText(qint64 memoryBytes);
};

} // namespace tessaly
