/*
 * Holds the script that lays a drawing's pages out as sheets in the web view, and builds the calls
 * into it as text. The script keeps the page list, zoom, turn and presentation state in the page;
 * setPages, appendPage, setZoom and setRotation all end in one layout pass that sets each sheet's
 * size and viewBox from that state. firstLayoutScript leaves the initial state in
 * window.tessalyFirstLayout before the document is shown, and script() picks it up once the
 * elements exist. The call builders test for window.tessalyView first, so a call made before the
 * script has run does nothing.
 */
#include "document/PageViewScript.h"

#include "document/ViewScript.h"
#include "document/ZoomModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointF>
#include <QStringList>

namespace tessaly {

namespace {

// The pages are the svg elements directly in the body. A sheet takes its
// size from custom properties, so that only the screen rules apply it; the
// viewBox that scales the page's content with the sheet is the page's area
// as declared (the web view's own layout may have changed the attribute),
// and the attribute as it was comes back when plain.
constexpr const char *Source = R"JS(
(function () {
    'use strict';
    var gap = %1;
    var pages = [];
    var zoom = 1;
    var rotation = 0; // quarter turns clockwise, in degrees: the view's only
    var presenting = false; // one sheet at a time, on black
    var presented = 0;

    var style = document.createElementNS('http://www.w3.org/1999/xhtml', 'style');
    style.textContent =
        '@media screen {' +
        ' html { background: #8c8c8c; }' +
        ' html body { margin: 0; box-sizing: border-box;' +
        '   padding: var(--tessaly-gap) var(--tessaly-gap) 0 var(--tessaly-gap);' +
        '   width: max-content; min-width: 100%; }' +
        ' html body > svg { display: block; background: #ffffff;' +
        '   margin: 0 auto var(--tessaly-gap) auto; box-shadow: 0 1px 4px rgba(0, 0, 0, 0.5);' +
        '   width: var(--tessaly-width); height: var(--tessaly-height); }' +
        ' html body > hr { display: none; }' +
        ' html.tessaly-presenting { background: #000000; overflow: hidden; }' +
        ' html.tessaly-presenting body > svg:not([data-tessaly-presented]) { display: none; }' +
        ' html.tessaly-presenting body > svg { box-shadow: none; }' +
        '}';
    (document.head || document.documentElement).appendChild(style);

    function pageEntry(element, size) {
        var original = element.getAttribute('viewBox');
        if (!size) {
            // Not declared: the page as laid out, showing what it shows.
            var box = element.getBoundingClientRect();
            size = [box.width / zoom, box.height / zoom,
                    original || '0 0 ' + box.width / zoom + ' ' + box.height / zoom];
        }
        return { element: element, width: size[0], height: size[1], area: size[2], viewBox: original };
    }

    // A page's text as the drawing's XHTML holds it, read as the body of an
    // XHTML text with the same namespaces.
    var bodyStart = '<body xmlns="http://www.w3.org/1999/xhtml" xmlns:svg="http://www.w3.org/2000/svg"' +
        ' xmlns:xlink="http://www.w3.org/1999/xlink">';
    function parsedPage(markup) {
        var parsed = new DOMParser().parseFromString(bodyStart + markup + '</body>', 'application/xhtml+xml');
        var root = parsed.documentElement;
        if (!root || root.localName !== 'body' || parsed.getElementsByTagName('parsererror').length)
            return null;
        return Array.prototype.slice.call(root.childNodes);
    }

    function sheets() {
        return Array.prototype.slice.call(document.querySelectorAll('body > svg'));
    }

    // The area a turned page shows: its content turned about the origin
    // (rotate(90) takes x, y to -y, x), so the viewBox is the area turned.
    function turnedArea(area) {
        var a = String(area).trim().split(/[\s,]+/).map(Number);
        var x = a[0], y = a[1], w = a[2], h = a[3];
        switch (rotation) {
        case 90: return [-(y + h), x, h, w].join(' ');
        case 180: return [-(x + w), -(y + h), w, h].join(' ');
        case 270: return [y, -(x + w), h, w].join(' ');
        default: return area;
        }
    }

    // The content of a turned sheet sits in a group that turns it; the
    // group is made the first time the sheet turns and stays (untransformed
    // when upright), so the text stays in the drawing's order.
    function turnContent(page) {
        if (!page.turner) {
            if (!rotation)
                return;
            page.turner = document.createElementNS('http://www.w3.org/2000/svg', 'g');
            page.turner.setAttribute('data-tessaly-turn', '');
            while (page.element.firstChild)
                page.turner.appendChild(page.element.firstChild);
            page.element.appendChild(page.turner);
        }
        if (rotation)
            page.turner.setAttribute('transform', 'rotate(' + rotation + ')');
        else
            page.turner.removeAttribute('transform');
    }

    function layOut() {
        document.documentElement.style.setProperty('--tessaly-gap', gap * zoom + 'px');
        var sideways = rotation % 180 !== 0;
        pages.forEach(function (page) {
            var width = sideways ? page.height : page.width;
            var height = sideways ? page.width : page.height;
            page.element.style.setProperty('--tessaly-width', width * zoom + 'px');
            page.element.style.setProperty('--tessaly-height', height * zoom + 'px');
            page.element.setAttribute('viewBox', turnedArea(page.area));
            turnContent(page);
        });
        // Outlines are widened for the new scale (the hairline rule).
        window.dispatchEvent(new Event('resize'));
    }

    function present(index) {
        presented = Math.max(0, Math.min(index, pages.length - 1));
        pages.forEach(function (page, i) {
            if (presenting && i === presented)
                page.element.setAttribute('data-tessaly-presented', '');
            else
                page.element.removeAttribute('data-tessaly-presented');
        });
        window.scrollTo(0, 0);
    }

    window.tessalyView = {
        setPages: function (sizes) {
            pages = sheets().map(function (element, index) {
                return pageEntry(element, sizes[index]);
            });
            layOut();
            return pages.length;
        },
        // Adds a page after the last one, behind a separator as in the
        // drawing's text; the scrolling stays. The page count, or -1 when
        // the text is not one page.
        appendPage: function (markup, size) {
            var nodes = parsedPage(markup);
            var sheet = nodes && nodes.filter(function (node) {
                return node.nodeType === Node.ELEMENT_NODE && node.localName === 'svg';
            });
            if (!sheet || sheet.length !== 1)
                return -1;
            var body = document.body;
            body.appendChild(document.createElementNS('http://www.w3.org/1999/xhtml', 'hr'));
            body.appendChild(document.createTextNode('\n'));
            var element = null;
            nodes.forEach(function (node) {
                var copy = document.importNode(node, true);
                body.appendChild(copy);
                if (node === sheet[0])
                    element = copy;
            });
            pages.push(pageEntry(element, size));
            layOut();
            return pages.length;
        },
        // Every length scales with the zoom, so the canvas point under the
        // anchor moves from (scroll + anchor) to (scroll + anchor) × ratio
        // (ZoomModel::scrollKeepingAnchor); the scroll follows it.
        setZoom: function (value, anchorX, anchorY) {
            var ratio = value / zoom;
            var x = (window.scrollX + anchorX) * ratio - anchorX;
            var y = (window.scrollY + anchorY) * ratio - anchorY;
            zoom = value;
            layOut();
            window.scrollTo(x, y);
            return [window.scrollX, window.scrollY];
        },
        // Turns every sheet (0, 90, 180 or 270 degrees clockwise), keeping
        // the page in view at the top.
        setRotation: function (degrees) {
            var current = this.currentPage();
            rotation = ((degrees % 360) + 360) % 360;
            layOut();
            this.goToPage(current);
            return rotation;
        },
        // Presentation: only the sheet at index shows, alone on black;
        // goToPage then changes the sheet shown.
        setPresenting: function (on, index) {
            presenting = !!on;
            document.documentElement.classList.toggle('tessaly-presenting', presenting);
            present(index);
            if (!presenting)
                this.goToPage(index);
            return presented;
        },
        currentPage: function () {
            if (presenting)
                return presented;
            // Scrolled to the end, the last page is the one in view even
            // when it is too short to reach the top.
            var root = document.documentElement;
            if (pages.length && window.scrollY > 0 && window.scrollY + window.innerHeight >= root.scrollHeight - 2)
                return pages.length - 1;
            var line = window.innerHeight / 3;
            var current = 0;
            pages.forEach(function (page, index) {
                if (page.element.getBoundingClientRect().top <= line)
                    current = index;
            });
            return current;
        },
        goToPage: function (index) {
            var page = pages[Math.max(0, Math.min(index, pages.length - 1))];
            if (!page)
                return false;
            if (presenting) {
                present(index);
                return true;
            }
            var top = page.element.getBoundingClientRect().top + window.scrollY - gap * zoom;
            window.scrollTo(window.scrollX, Math.max(0, top));
            return true;
        },
        // Scrolls so that the whole sheet is in view, as far as it fits:
        // its top below the gap, centred across (or from its left edge).
        showWholePage: function (index) {
            var page = pages[Math.max(0, Math.min(index, pages.length - 1))];
            if (!page)
                return false;
            var box = page.element.getBoundingClientRect();
            var margin = Math.max(gap * zoom, (window.innerWidth - box.width) / 2);
            window.scrollTo(Math.max(0, box.left + window.scrollX - margin),
                            Math.max(0, box.top + window.scrollY - gap * zoom));
            return true;
        }
    };

    // The layout the window asked for before the load: the sheets come up
    // at the window's zoom in the first frame that shows them.
    var first = window.tessalyFirstLayout;
    if (first) {
        zoom = first.zoom;
        rotation = first.rotation || 0;
        window.tessalyView.setPages(first.sizes);
    }
    if (document.adoptedStyleSheets)
        document.adoptedStyleSheets = [];
})();
)JS";

// Runs as the document is created, before any of it is shown: the sheets
// stay hidden until the page view has laid them out.
constexpr const char *FirstLayoutSource = R"JS(
window.tessalyFirstLayout = { sizes: [%1], zoom: %2, rotation: %3 };
try {
    var hidden = new CSSStyleSheet();
    hidden.replaceSync('@media screen { body > svg { visibility: hidden; } }');
    document.adoptedStyleSheets = [hidden];
} catch (e) {
}
)JS";

// Fixed notation with a point in every locale: an exponent never appears, and a decimal comma
// would split one script argument into two. Two thirds becomes 0.6667, so values are exact to four
// decimals only.
QString number(double value)
{
    return QString::number(value, 'f', 4);
}

// A page's size and area as the script takes them.
QString sizeArray(const PageSizes::Page &page)
{
    const QRectF box = page.viewBox;
    // The viewBox goes as one quoted string because the script writes it back as an attribute. A
    // page of 794 × 1123 showing 210 × 297 units gives [794.0000,1123.0000,'0.0000 0.0000 210.0000
    // 297.0000'].
    return QStringLiteral("[%1,%2,'%3 %4 %5 %6']")
        .arg(number(page.size.width()), number(page.size.height()), number(box.x()), number(box.y()),
             number(box.width()), number(box.height()));
}

} // namespace

// Runs at DocumentReady because it collects the body's svg elements, which must exist by then.
// With a first layout present it sizes the sheets and only then drops the style that hides them;
// the other way round, they would show unsized. Without one the page list stays empty until
// setPages is called, and goToPage answers false, though a zoom set meanwhile is kept and applied.
QWebEngineScript PageViewScript::script()
{
    // arg() replaces the gap's %1, so a percent sign directly followed by a digit must not appear
    // elsewhere in the script; the modulo operators there have a space after them. fromLatin1
    // reads byte by byte, so text the script puts into the page should stay plain ASCII.
    return ViewScript::make(QStringLiteral("tessaly-page-view"),
                            QString::fromLatin1(Source).arg(ZoomModel::SheetGap), QWebEngineScript::DocumentReady);
}

// Goes in together with script(): the style set here hides the sheets on screen until that script
// has run. rotation must already be 0, 90, 180 or 270, because the first layout takes it as it is,
// while setRotation brings other multiples of 90 into that range. Where the browser cannot build
// the style sheet, the catch leaves the sheets visible and the layout values still count.
QWebEngineScript PageViewScript::firstLayoutScript(const QList<PageSizes::Page> &pages, double zoom, int rotation)
{
    QStringList sizes;
    for (const PageSizes::Page &page : pages)
        sizes.append(sizeArray(page));
    // The first arg() fills %1 and %2 in one pass, and the second fills the %3 that is left.
    return ViewScript::make(
        QString::fromLatin1(FirstLayoutName),
        QString::fromLatin1(FirstLayoutSource).arg(sizes.join(QLatin1Char(',')), number(zoom)).arg(rotation),
        QWebEngineScript::DocumentCreation);
}

// Sizes are matched to the body's svg elements by position, so the list must be in document order.
// Extra entries are ignored, and a sheet without an entry is measured as laid out, divided by the
// zoom. Answers the number of sheets found, or -1 when the script is not there.
QString PageViewScript::setPages(const QList<PageSizes::Page> &pages)
{
    QStringList sizes;
    for (const PageSizes::Page &page : pages)
        sizes.append(sizeArray(page));
    return QStringLiteral("window.tessalyView ? tessalyView.setPages([%1]) : -1").arg(sizes.join(QLatin1Char(',')));
}

// The script parses the text as XHTML and checks it before touching the document, so text that is
// not well formed, or that has no svg or several at its top level, answers -1 and adds nothing.
// Otherwise a separator and all the nodes are appended, and the layout pass gives the new sheet
// the current zoom and turn.
QString PageViewScript::appendPage(const QByteArray &page, const PageSizes::Page &size)
{
    // The text reaches the script as a JSON string, which is also a script
    // string literal: nothing in a drawing can end it early.
    const QByteArray array = QJsonDocument(QJsonArray{QString::fromUtf8(page)}).toJson(QJsonDocument::Compact);
    // The array's compact text is ["..."]; dropping the first and last character leaves the quoted
    // string.
    const QString literal = QString::fromUtf8(array.sliced(1, array.size() - 2));
    // Both values must go in by one arg() call: it does not look at inserted text again, so a %2
    // in the drawing's own text stays as it is. Chained calls would replace it. With null the
    // script measures the page and divides by the zoom: 1200 pixels at zoom 1.5 are recorded as
    // 800.
    return QStringLiteral("window.tessalyView ? tessalyView.appendPage(%1, %2) : -1")
        .arg(literal, size.size.isEmpty() ? QStringLiteral("null") : sizeArray(size));
}

// The zoom must be above zero, since the next call divides by it. The script works out the new
// scroll before the layout changes: from zoom 1 to 2, with the scroll at 300 and the anchor at
// 100, it is (300 + 100) × 2 - 100 = 700. It answers the scroll reached, which the browser may
// have limited at the canvas edges.
QString PageViewScript::setZoom(double zoom, const QPointF &anchor)
{
    return QStringLiteral("window.tessalyView && tessalyView.setZoom(%1, %2, %3)")
        .arg(number(zoom), number(anchor.x()), number(anchor.y()));
}

// The script notes the page in view before the layout moves everything, then goes back to it. A
// quarter turn swaps a sheet's width and height and turns its viewBox about the origin: 0 0 210
// 297 at 90 degrees becomes -297 0 297 210. The content is turned to match by a group made on the
// first turn. Degrees outside the range are wrapped, so -90 becomes 270.
QString PageViewScript::setRotation(int degrees)
{
    return QStringLiteral("window.tessalyView ? tessalyView.setRotation(%1) : -1").arg(degrees);
}

// Switching on marks the sheet at index, hides the others by style and scrolls to the origin.
// Switching off removes the mark first, so that all sheets have their places again when it scrolls
// to index. Answers the index after limiting it to the pages there are.
QString PageViewScript::setPresenting(bool presenting, int index)
{
    return QStringLiteral("window.tessalyView ? tessalyView.setPresenting(%1, %2) : -1")
        .arg(presenting ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(index);
}

// Outside a presentation this is the last page whose top is at or above a third of the view's
// height: in a view 900 high, with tops at -500 and 250, the second page, index 1. Within two
// pixels of the end of the scroll it is the last page, however short. The answer 0 can also mean
// that the script is not there.
QString PageViewScript::currentPage()
{
    return QStringLiteral("window.tessalyView ? tessalyView.currentPage() : 0");
}

// Across, the margin is half the spare width but at least the gap: a sheet 600 wide in a view of
// 1000 gets 200 on its left, and one wider than the view starts a gap from the left edge. It needs
// the sheets at their final zoom, so it belongs after setZoom.
QString PageViewScript::showWholePage(int index)
{
    return QStringLiteral("window.tessalyView && tessalyView.showWholePage(%1)").arg(index);
}

// The index is limited to the pages there are: with three pages, 7 goes to the last and -1 to the
// first. The sheet's top comes to rest one gap below the view's top and the sideways scroll stays.
// During a presentation it swaps the sheet shown instead.
QString PageViewScript::goToPage(int index)
{
    return QStringLiteral("window.tessalyView && tessalyView.goToPage(%1)").arg(index);
}

} // namespace tessaly
