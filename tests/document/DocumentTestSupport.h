#pragma once

// Shared by the document tests: drawings written by our own CorelDRAW
// writer, the platform seams replaced by recorders, and waiting for a
// document to reach a state.

#include "document/Document.h"
#include "document/DocumentWindow.h"
#include "document/ExportCommands.h"
#include "platform/AlertPresenter.h"
#include "document/DocumentController.h"
#include "tests/support/RecordingAlertPresenter.h"
#include "tests/support/RecordingUrlOpener.h"
#include "platform/SavePanel.h"
#include "tests/support/ScriptedSavePanel.h"
#include "platform/UrlOpener.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWidget>

#include <functional>

namespace tessaly::test {

constexpr int ConversionTimeoutMs = 120000;

struct DrawingRecipe
{
    QList<QSizeF> pagesMm{QSizeF(210, 297)};
    int bitmaps = 0; // distinct pictures, all on the first page
};

// A drawing with a green rectangle on every page and the given number of
// distinct bitmaps on the first.
inline bool writeDrawing(const QString &path, const DrawingRecipe &recipe)
{
    cdrgen::DrawingBuilder builder;
    QList<int> images;
    for (int i = 0; i < recipe.bitmaps; ++i) {
        cdrgen::Image picture;
        picture.width = 4 + i;
        picture.height = 3;
        for (int p = 0; p < picture.width * picture.height; ++p)
            picture.rgb.insert(picture.rgb.end(), {std::uint8_t(40 * i), 30, std::uint8_t(p * 20)});
        images.append(builder.addImage(picture));
    }
    bool first = true;
    for (const QSizeF &page : recipe.pagesMm) {
        builder.addPage(page.width(), page.height());
        builder.setSolidFill({20, 160, 60});
        builder.rectangle(5, 5, page.width() / 2, page.height() / 2);
        if (first) {
            for (qsizetype i = 0; i < images.size(); ++i)
                builder.bitmap(images.at(i), 10 + 25 * double(i), 10, 20, 15);
        }
        first = false;
    }
    QString error;
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QString corpusFile(const char *name)
{
    const QString path = QDir(QStringLiteral(TESSALY_CORPUS_DIR)).filePath(QLatin1String(name));
    return QFileInfo::exists(path) ? path : QString();
}

// Replaces the alert, save panel and URL opener seams for one test and
// leaves no document behind.
class Seams
{
public:
    Seams()
    {
        AlertPresenter::setShared(&alerts);
        SavePanel::setShared(&savePanel);
        UrlOpener::setShared(&urls);
    }
    ~Seams()
    {
        DocumentController::sharedDocumentController()->closeAllDocuments();
        AlertPresenter::setShared(nullptr);
        SavePanel::setShared(nullptr);
        UrlOpener::setShared(nullptr);
    }

    RecordingAlertPresenter alerts;
    ScriptedSavePanel savePanel;
    RecordingUrlOpener urls;
};

// What shows the document: its window, made with it by the controller.
inline DocumentWindow *windowFor(const Document *document)
{
    return DocumentController::sharedDocumentController()->windowFor(document);
}

inline Document *open(const QString &path)
{
    Document *opened = nullptr;
    DocumentController::sharedDocumentController()->openDocumentWithContentsOfURL(
        QUrl::fromLocalFile(path), true,
        [&opened](Document *document, bool, const ConversionError *) { opened = document; });
    return opened;
}

// Opens the drawing and waits until it is shown and its drawing loaded.
inline Document *openShown(const QString &path)
{
    Document *document = open(path);
    if (!document)
        return nullptr;
    QPointer<Document> watched(document);
    bool loaded = false;
    QObject::connect(document, &Document::drawingLoaded, document, [&loaded](bool ok) { loaded = ok; });
    const bool settled = QTest::qWaitFor([&] { return !watched || loaded; }, ConversionTimeoutMs);
    return settled && watched && loaded ? watched.data() : nullptr;
}

// Waits until every closed document has been destroyed.
inline bool waitForDocumentsGone(const QList<QPointer<Document>> &documents)
{
    return QTest::qWaitFor(
        [&] {
            for (const auto &document : documents) {
                if (document)
                    return false;
            }
            return true;
        },
        ConversionTimeoutMs);
}

// Shows the window and makes it the active one. Every test program of the
// suite shares one X display, most without a window manager, so another
// program's window may take the focus at any moment: the request is
// repeated until this window has it, for as long as the most loaded
// machine may need.
inline bool activate(QWidget *window)
{
    window->show();
    window->raise();
    if (!QTest::qWaitForWindowExposed(window, 60000))
        return false;
    return QTest::qWaitFor(
        [window] {
            if (window->isActiveWindow())
                return true;
            window->activateWindow();
            QApplication::setActiveWindow(window);
            return false;
        },
        60000);
}

inline QList<QWidget *> visibleTopLevelWidgets()
{
    QList<QWidget *> visible;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            visible.append(widget);
    }
    return visible;
}

// True when the image holds a pixel close to the colour.
inline bool containsColour(const QImage &image, const QColor &colour, int tolerance = 12)
{
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= tolerance && qAbs(pixel.green() - colour.green()) <= tolerance
                && qAbs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

inline bool hasSeveralColours(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// Pages of the given sizes, each with a green rectangle and the word on
// it, given per page ("" for none).
inline bool writeTextDrawing(const QString &path, const QList<QSizeF> &pagesMm, const QStringList &words)
{
    cdrgen::DrawingBuilder builder;
    for (qsizetype index = 0; index < pagesMm.size(); ++index) {
        const QSizeF page = pagesMm.at(index);
        builder.addPage(page.width(), page.height());
        builder.setSolidFill({20, 160, 60});
        builder.rectangle(5, 5, page.width() / 2, page.height() / 2);
        const QString word = words.value(index);
        if (!word.isEmpty()) {
            cdrgen::TextRun run;
            run.text = word.toStdString();
            run.sizePoints = 24;
            builder.setSolidFill({0, 0, 0});
            builder.text(20, page.height() / 2 + 20, {run});
        }
    }
    QString error;
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

// What a script gives back in the page's own world, waited for; an invalid
// value when the page did not answer in time.
inline QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 30000) ? result : QVariant();
}

// The first sheet's rectangle in the view (CSS pixels); empty when the page
// did not answer.
inline QRectF firstSheet(QWebEnginePage *page)
{
    const QVariantList box = evaluate(page,
                                      QStringLiteral("(function () {"
                                                     " var r = document.querySelector('body > svg')"
                                                     ".getBoundingClientRect();"
                                                     " return [r.left, r.top, r.width, r.height]; })()"))
                                 .toList();
    return box.size() == 4
        ? QRectF(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble())
        : QRectF();
}

// The notice above pictures stored in the file is the document's, and its
// window shows it.
inline bool showsStoredPictureNotice(Document *document, const QString &notice)
{
    if (document->storedPictureNotice() != notice)
        return false;
    auto *label = windowFor(document)->window()->findChild<QLabel *>(QStringLiteral("storedPictureNotice"));
    return label && QTest::qWaitFor([label] { return label->isVisible(); }, 30000) && label->text() == notice;
}

} // namespace tessaly::test
