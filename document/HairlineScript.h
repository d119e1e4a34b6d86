#pragma once

#include <QWebEngineScript>

namespace tessaly {

// CorelDRAW shows every outline at least one device pixel wide at any zoom;
// the pages keep the drawing's own widths. This script, run in every
// document view, finds the outlines thinner than one device pixel at the
// current zoom and draws them that wide on screen, again whenever the zoom
// changes. Printing (the viewer's PDF) keeps the drawing's widths.
class HairlineScript
{
public:
    static QWebEngineScript script();
};

} // namespace tessaly
