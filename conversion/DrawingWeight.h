#pragma once

#include <QString>
#include <QtGlobal>

namespace tessaly {

// How much reading a drawing is likely to cost, so that an archive can
// start its longest drawings first: about the bytes libcdr will go through.
// A zip-based drawing (CorelDRAW X4 and later) keeps its records deflated,
// often ten to twenty times smaller than they are, beside page pictures
// libcdr never reads; it weighs the inflated size of what is under
// content/, as its zip directory gives it. Any other file, or a zip whose
// directory cannot be read, weighs its size.
//
// Only the zip directory is read. A name that is not a regular file (a
// FIFO, a device, a folder) or cannot be opened weighs nothing, and opening
// it cannot block.
class DrawingWeight
{
public:
    static qint64 of(const QString &path);
};

} // namespace tessaly
