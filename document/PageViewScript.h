#pragma once

#include "document/PageSizes.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWebEngineScript>

namespace tessaly {

// What a document view shows around the drawing: every page a white sheet
// with a thin shadow on a neutral grey canvas, centred, with a gap between
// sheets, all scaled by the window's zoom. The script defines
// `tessalyView` in the application world (run the calls below there); its
// rules are for the screen only and step aside while the page is printed
// or measured for export (plain), so exports stay as they were.
class PageViewScript
{
public:
    static QWebEngineScript script();
    // The name of firstLayoutScript's script.
    static constexpr const char *FirstLayoutName = "tessaly-first-layout";
    // The page's own script for one load: the sheets' sizes and the zoom,
    // so that the first frame showing them is laid out at the window's
    // zoom and turn, not at 100 % then moved (the sheets are hidden until then).
    static QWebEngineScript firstLayoutScript(const QList<PageSizes::Page> &pages, double zoom, int rotation = 0);

    // The calls the window makes, as script text.
    // Gives the sheets their sizes (CSS pixels at zoom 1, in page order)
    // and the area of the drawing each shows.
    static QString setPages(const QList<PageSizes::Page> &pages);
    // Adds a page (its text as the drawing's XHTML holds it, with its
    // declared size, or none to measure it) after the last sheet; answers
    // the number of sheets, or -1 when the text is not one page.
    static QString appendPage(const QByteArray &page, const PageSizes::Page &size);
    // Lays out at the zoom, keeping the point under anchor (view pixels)
    // where it was.
    static QString setZoom(double zoom, const QPointF &anchor);
    // Turns every sheet by degrees clockwise (0, 90, 180, 270), the view
    // only; the page in view stays in view.
    static QString setRotation(int degrees);
    // Presentation on: only the sheet at index shows, on black, and
    // goToPage changes it; off: every sheet, scrolled to that one.
    static QString setPresenting(bool presenting, int index);
    // The index (from 0) of the page shown in the upper part of the view.
    static QString currentPage();
    // Scrolls the page's sheet to the top of the view.
    static QString goToPage(int index);
    // Scrolls the whole sheet into view (after a fit).
    static QString showWholePage(int index);
};

} // namespace tessaly
