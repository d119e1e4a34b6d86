/*
 * Builds the script text with which a view handles selected text, and reads back what the page
 * answers. The mouse script is made to be injected at document creation, while the other two are
 * expressions to run when wanted. The line script walks the text nodes of each sheet directly
 * under body, gathers their selected parts by line element, and answers with JSON entries. linesOf
 * turns these into ReadingOrder lines, so the key names (page, frame, line, text, box, angle) must
 * agree on both sides.
 */
#include "document/TextSelectionScript.h"

#include "document/ViewScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessaly {

namespace {

// Page coordinates are those of the sheet's content before the view turned
// it: the turning group's (PageViewScript), else the sheet's own. Going
// through the screen takes out whatever lies between (zoom, turn, layout).
constexpr const char *SelectedLinesSource = R"JS(
(function () {
    'use strict';
    var selection = window.getSelection();
    if (!selection || selection.rangeCount === 0 || selection.isCollapsed)
        return '[]';
    var ranges = [];
    for (var r = 0; r < selection.rangeCount; ++r)
        ranges.push(selection.getRangeAt(r));

    function selectedPart(node) {
        var part = '';
        ranges.forEach(function (range) {
            if (!range.intersectsNode(node))
                return;
            var start = node === range.startContainer ? range.startOffset : 0;
            var end = node === range.endContainer ? range.endOffset : node.length;
            if (end > start)
                part += node.data.substring(start, end);
        });
        return part;
    }

    // The text element's child that holds the node when it is a line of its
    // own (a tspan with a y), else the text element: one line.
    function lineElementOf(node, text) {
        var element = node.parentNode;
        while (element !== text && element.parentNode !== text)
            element = element.parentNode;
        return element !== text && element.hasAttribute('y') ? element : text;
    }

    function lineIndexOf(line, text) {
        if (line === text)
            return 0;
        var lines = Array.prototype.filter.call(text.children, function (child) {
            return child.hasAttribute('y');
        });
        return lines.indexOf(line);
    }

    function pageBox(element, m) {
        var box;
        try {
            box = element.getBBox();
        } catch (e) {
            return [0, 0, 0, 0];
        }
        var xs = [], ys = [];
        [[box.x, box.y], [box.x + box.width, box.y], [box.x, box.y + box.height],
         [box.x + box.width, box.y + box.height]].forEach(function (p) {
            xs.push(m.a * p[0] + m.c * p[1] + m.e);
            ys.push(m.b * p[0] + m.d * p[1] + m.f);
        });
        var left = Math.min.apply(null, xs), top = Math.min.apply(null, ys);
        return [left, top, Math.max.apply(null, xs) - left, Math.max.apply(null, ys) - top];
    }

    var lines = [];
    var sheets = document.querySelectorAll('body > svg');
    Array.prototype.forEach.call(sheets, function (sheet, page) {
        var base = sheet.querySelector(':scope > g[data-tessaly-turn]') || sheet;
        var baseToScreen = base.getScreenCTM();
        if (!baseToScreen)
            return;
        var screenToPage = baseToScreen.inverse();
        var frames = new Map();
        var entries = new Map();
        var walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            var text = node.parentNode.closest ? node.parentNode.closest('text') : null;
            if (!text || !sheet.contains(text))
                continue;
            var part = selectedPart(node);
            if (!part)
                continue;
            var line = lineElementOf(node, text);
            var entry = entries.get(line);
            if (!entry) {
                if (!frames.has(text))
                    frames.set(text, frames.size);
                var textToScreen = text.getScreenCTM();
                var m = textToScreen ? screenToPage.multiply(textToScreen) : screenToPage;
                entry = { page: page, frame: frames.get(text), line: lineIndexOf(line, text), text: '',
                          box: pageBox(line, m), angle: Math.atan2(m.b, m.a) * 180 / Math.PI };
                entries.set(line, entry);
                lines.push(entry);
            }
            entry.text += part;
        }
    });
    return JSON.stringify(lines);
})()
)JS";

// A press starts a selection of its own even on selected text, where the
// engine would drag that text away (Shift extends it, as anywhere); nothing
// on a page is ever dragged out of it.
constexpr const char *MouseSource = R"JS(
(function () {
    'use strict';
    document.addEventListener('mousedown', function (event) {
        if (event.button === 0 && !event.shiftKey)
            window.getSelection().removeAllRanges();
    }, true);
    document.addEventListener('dragstart', function (event) {
        event.preventDefault();
    }, true);
})();
)JS";

} // namespace

QWebEngineScript TextSelectionScript::script()
{
    // The listeners are registered on the document in the capture phase, so they run before
    // handlers on the element pressed. DocumentCreation puts them in place before the page's
    // content is there to be pressed.
    return ViewScript::make(QStringLiteral("tessaly-text-selection"), QString::fromLatin1(MouseSource),
                            QWebEngineScript::DocumentCreation);
}

QString TextSelectionScript::selectAll()
{
    // Selecting the children of body takes in every sheet at once. The closing "true" gives the
    // expression a plain value, as selectAllChildren itself returns undefined.
    return QStringLiteral("window.getSelection().selectAllChildren(document.body), true");
}

// The script's value is a string: '[]' when nothing is selected, else the entries in document
// order. Several text nodes of one line share an entry, their parts joined. Frames count from 0
// within each sheet, over the text elements the selection touches. If "Hello world" is one node
// selected from offset 3 to 8, the entry's text is "lo wo", but its box is that of the whole line.
QString TextSelectionScript::selectedLines()
{
    // The box is the upright rectangle around the line's four mapped corners, and the angle comes
    // from the matrix: with a = 0 and b = 1, atan2(1, 0) gives 90 degrees. A sheet without a
    // screen matrix is left out. fromLatin1 takes one byte for one character, so the script text
    // has to stay ASCII.
    return QString::fromLatin1(SelectedLinesSource);
}

QList<ReadingOrder::Line> TextSelectionScript::linesOf(const QVariant &answer)
{
    QList<ReadingOrder::Line> lines;
    // Anything that does not parse, or is not an array at the top, gives an empty array here and
    // so no lines. Within an entry, a missing number reads as 0 and a missing text as empty.
    const QJsonDocument json = QJsonDocument::fromJson(answer.toString().toUtf8());
    for (const QJsonValue &value : json.array()) {
        const QJsonObject entry = value.toObject();
        const QJsonArray box = entry.value(QLatin1String("box")).toArray();
        // A line is placed by its box. Without this test the absent numbers would read as 0 and
        // put the line at the page's corner.
        if (box.size() != 4)
            continue;
        ReadingOrder::Line line;
        line.page = entry.value(QLatin1String("page")).toInt();
        line.frame = entry.value(QLatin1String("frame")).toInt();
        line.line = entry.value(QLatin1String("line")).toInt();
        line.text = entry.value(QLatin1String("text")).toString();
        line.box = QRectF(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble());
        line.angle = entry.value(QLatin1String("angle")).toDouble();
        lines.append(line);
    }
    return lines;
}

} // namespace tessaly
