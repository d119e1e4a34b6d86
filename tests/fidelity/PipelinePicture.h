#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QImage>
#include <QList>
#include <QString>

namespace tessaly::test {

// A drawing description through the whole pipeline: our CorelDRAW writer,
// libcdr and the page writer, then librsvg painting each page at 72 dots per
// inch on white, outlines raised to one pixel as every picture output does.
class PipelinePicture
{
public:
    // One picture per page; empty with *error set when a step fails.
    static QList<QImage> paintPages(const cdrgen::Drawing &drawing, QString *error);
};

} // namespace tessaly::test
