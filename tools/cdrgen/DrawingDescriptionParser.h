#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <QString>

#include <functional>

namespace tessaly::cdrgen {

// Reads the line-based drawing description of tessaly-cdrgen (see
// descriptionHelp() for the language). Pictures named by "image" lines are
// loaded through the given loader so the parser itself never touches files.
class DrawingDescriptionParser
{
public:
    // Returns false and sets *error on failure; the error names the line number.
    using ImageLoader = std::function<bool(const QString &fileName, Image *image, QString *error)>;

    explicit DrawingDescriptionParser(ImageLoader loader);

    bool parse(const QString &description, Drawing *drawing, QString *error) const;

    static QString descriptionHelp();

    // Binary PPM (P6, maxval 255): the simplest 24-bit picture format to produce.
    static bool readPpm(const QByteArray &bytes, Image *image, QString *error);

private:
    ImageLoader m_loader;
};

} // namespace tessaly::cdrgen
