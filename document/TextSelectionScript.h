#pragma once

#include "document/ReadingOrder.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWebEngineScript>

namespace tessaly {

// The calls a document view makes about the text selected in its pages, as
// script text to run in the page (any world: they only read and set the
// document's selection). The page writer sets each text object as one
// text element whose lines are its tspans with a y of their own (a text
// element without them is one line); the script reports every such line
// the selection touches, with only its selected part, and where it shows
// on its page (the view's zoom and turn taken out), so that ReadingOrder,
// not the order of the markup, decides what comes first.
class TextSelectionScript
{
public:
    // What the page does with the mouse while text is selected: a press
    // starts a new selection, even on selected text, and nothing is dragged
    // away. Installed with the page view's scripts.
    static QWebEngineScript script();
    // Selects the text of every page.
    static QString selectAll();
    // Answers the selected lines as a JSON text (linesOf reads it).
    static QString selectedLines();
    // The lines of selectedLines' answer; none when it is no such answer.
    static QList<ReadingOrder::Line> linesOf(const QVariant &answer);
};

} // namespace tessaly
