/*
 * Keeps the viewer's keyboard commands in one list and answers questions about it. table builds
 * the list on the first call and hands out the same one afterwards; keysFor picks the keys of one
 * action by name, and allKeyTexts runs each key through keyText to spell it for the help. The
 * list's order therefore decides the order of the spelled keys.
 */
#include "platform/Shortcuts.h"

#include <cstring>

namespace tessaly {

namespace {

// Covers Ctrl with one key; entries with Shift or Alt spell out their combination in the table.
QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

} // namespace

// The entries are a function-local static, whose initialisation is thread-safe, so the first call
// may come from any thread.
const QList<Shortcuts::Entry> &Shortcuts::table()
{
    // Written out rather than QKeySequence::StandardKey: a standard key can
    // be empty on a desktop (Save As under a bare window manager), and
    // then the help would promise a key that does nothing. Fit Page and
    // Fit Width are Evince's keys.
    static const QList<Entry> entries{
        {"actionOpen", QStringLiteral("Open"), {ctrl(Qt::Key_O)}},
        {"actionClose", QStringLiteral("Close the window"), {ctrl(Qt::Key_W)}},
        {"actionSaveAsSVG", QStringLiteral("Save as SVG"), {ctrl(Qt::Key_S)}},
        {"actionSaveAsPDF", QStringLiteral("Save as PDF"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {"actionPrint", QStringLiteral("Print"), {ctrl(Qt::Key_P)}},
        {"actionProperties", QStringLiteral("Properties of the drawing"), {QKeySequence(Qt::ALT | Qt::Key_Return)}},
        {"actionQuit", QStringLiteral("Quit"), {ctrl(Qt::Key_Q)}},
        {"actionCopy", QStringLiteral("Copy the selected text, in reading order"), {ctrl(Qt::Key_C)}},
        {"actionSelectAll", QStringLiteral("Select the text of every page"), {ctrl(Qt::Key_A)}},
        // Okular's key for its text selection tool; Shift+drag selects
        // without it.
        {"actionSelectText", QStringLiteral("Select text with the mouse instead of moving the drawing"),
         {ctrl(Qt::Key_4)}},
        {"actionZoomIn", QStringLiteral("Zoom in"), {ctrl(Qt::Key_Plus), ctrl(Qt::Key_Equal)}},
        {"actionZoomOut", QStringLiteral("Zoom out"), {ctrl(Qt::Key_Minus)}},
        {"actionActualSize", QStringLiteral("Actual size (100 %)"), {ctrl(Qt::Key_0)}},
        {"actionFitPage", QStringLiteral("Fit the page in view"), {QKeySequence(Qt::Key_F)}},
        {"actionFitWidth", QStringLiteral("Fit the width of the page in view"), {QKeySequence(Qt::Key_W)}},
        {"actionGoToPage", QStringLiteral("Go to a page"), {ctrl(Qt::Key_G)}},
        {"actionNextPage", QStringLiteral("Next page"), {QKeySequence(Qt::Key_PageDown)}},
        {"actionPreviousPage", QStringLiteral("Previous page"), {QKeySequence(Qt::Key_PageUp)}},
        {"actionFirstPage", QStringLiteral("First page"), {QKeySequence(Qt::Key_Home)}},
        {"actionLastPage", QStringLiteral("Last page"), {QKeySequence(Qt::Key_End)}},
        {"actionFind", QStringLiteral("Find text"), {ctrl(Qt::Key_F)}},
        {"actionFindNext", QStringLiteral("Next match"), {QKeySequence(Qt::Key_F3)}},
        {"actionFindPrevious", QStringLiteral("Previous match"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)}},
        {"actionFullScreen", QStringLiteral("Full screen"), {QKeySequence(Qt::Key_F11)}},
        // Evince's and Okular's keys.
        {"actionRotateLeft", QStringLiteral("Turn the view a quarter to the left"), {ctrl(Qt::Key_Left)}},
        {"actionRotateRight", QStringLiteral("Turn the view a quarter to the right"), {ctrl(Qt::Key_Right)}},
        {"actionPresentation", QStringLiteral("Presentation: one page at a time, full screen"),
         {QKeySequence(Qt::Key_F5)}},
        // Evince's key.
        {"actionThumbnails", QStringLiteral("Show or hide the page thumbnails"), {QKeySequence(Qt::Key_F9)}},
    };
    return entries;
}

QList<QKeySequence> Shortcuts::keysFor(const char *action)
{
    for (const Entry &entry : table()) {
        // Compares the characters, since equal names in different source files need not share one
        // address.
        if (std::strcmp(entry.action, action) == 0)
            return entry.keys;
    }
    // An unknown action gets no keys rather than an error, so a misspelled name shows up only as a
    // missing shortcut.
    return {};
}

QString Shortcuts::keyText(const QKeySequence &key)
{
    // PortableText gives the same English spelling on every platform and in every language,
    // whereas NativeText would follow the desktop.
    QString text = key.toString(QKeySequence::PortableText);
    // Qt writes Key_PageDown as "PgDown"; this turns it into "Page Down", and a key with neither
    // short form passes unchanged, as "Shift+F3" does.
    text.replace(QStringLiteral("PgDown"), QStringLiteral("Page Down"));
    text.replace(QStringLiteral("PgUp"), QStringLiteral("Page Up"));
    return text;
}

QStringList Shortcuts::allKeyTexts()
{
    QStringList texts;
    for (const Entry &entry : table()) {
        // An action with two keys adds two texts: Zoom in gives "Ctrl++" and then "Ctrl+=".
        for (const QKeySequence &key : entry.keys)
            texts.append(keyText(key));
    }
    return texts;
}

} // namespace tessaly
