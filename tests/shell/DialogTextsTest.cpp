// The texts of the viewer's dialogs and small windows are shown whole at
// the scale the test runs at (QT_SCALE_FACTOR, registered at 1, 1.5 and
// 2): once shown, every label, button and list box is at least as large as
// the text it holds asks, and a dialog is as wide as its title needs. A
// width fixed in a form, or a minimum that lets a window squeeze its rows,
// cut "PNG (150 dpi)" and "Beside each drawing" before.
#include "controls/TitleBarWidth.h"
#include "document/GoToPageDialog.h"
#include "document/PngExportDialog.h"
#include "shell/AboutWindowController.h"
#include "shell/TYBatchConverterWindowController.h"
#include "shell/TYBatchWindow.h"
#include "shell/TYSettingsWindowController.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

using namespace tessaly;

namespace {

QString describe(const QWidget *widget, const QString &text)
{
    return QStringLiteral("%1 \"%2\" (%3) is %4×%5, needs %6×%7")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text, widget->objectName())
        .arg(widget->width())
        .arg(widget->height())
        .arg(widget->sizeHint().width())
        .arg(widget->sizeHint().height());
}

// What of the shown window is cut: one line per widget whose text does
// not fit it.
QStringList cutTexts(const QWidget *window)
{
    QStringList cut;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width()
                                                  && label->sizeHint().height() <= label->height();
        if (!fits)
            cut.append(describe(label, label->text()));
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        if (button->sizeHint().width() > button->width() || button->sizeHint().height() > button->height())
            cut.append(describe(button, button->text()));
    }
    for (const QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!box->isVisibleTo(window))
            continue;
        // The width that holds its longest entry, whichever is chosen.
        if (box->sizeHint().width() > box->width())
            cut.append(describe(box, box->currentText()));
    }
    return cut;
}

using WindowMaker = std::function<QWidget *()>;

} // namespace

Q_DECLARE_METATYPE(WindowMaker)

class DialogTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textsAreShownWhole_data();
    void textsAreShownWhole();

private:
    std::unique_ptr<TYBatchConverterWindowController> m_batch;
    std::unique_ptr<TYSettingsWindowController> m_gallery;
    std::unique_ptr<AboutWindowController> m_about;
    std::unique_ptr<QWidget> m_dialog;
};

void DialogTextsTest::init()
{
    m_batch = std::make_unique<TYBatchConverterWindowController>();
    m_gallery = std::make_unique<TYSettingsWindowController>([](const QString &) {});
    m_about = std::make_unique<AboutWindowController>();
}

void DialogTextsTest::cleanup()
{
    m_dialog.reset();
    m_about.reset();
    m_gallery.reset();
    m_batch.reset();
}

void DialogTextsTest::textsAreShownWhole_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("batch window") << WindowMaker([this]() -> QWidget * {
        m_batch->showWindow();
        return m_batch->window();
    });
    QTest::newRow("batch window with a folder chosen") << WindowMaker([this]() -> QWidget * {
        m_batch->showWindow();
        m_batch->window()->findChild<QLabel *>(QStringLiteral("outputFolderLabel"))
            ->setText(QStringLiteral("/home/someone/Drawings for the harbour festival/exports"));
        return m_batch->window();
    });
    QTest::newRow("Export as PNG") << WindowMaker([this]() -> QWidget * {
        m_dialog = std::make_unique<PngExportDialog>(RasterOptions{}, QSizeF(595, 842));
        m_dialog->show();
        return m_dialog.get();
    });
    QTest::newRow("Go to Page") << WindowMaker([this]() -> QWidget * {
        m_dialog = std::make_unique<GoToPageDialog>(12, 3);
        m_dialog->show();
        return m_dialog.get();
    });
    QTest::newRow("gallery") << WindowMaker([this]() -> QWidget * {
        m_gallery->showWindow();
        return m_gallery->window();
    });
    QTest::newRow("About") << WindowMaker([this]() -> QWidget * {
        m_about->showWindow();
        return m_about->window();
    });
}

void DialogTextsTest::textsAreShownWhole()
{
    QFETCH(WindowMaker, make);
    QWidget *window = make();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Layouts settle once the window is shown; a label set meanwhile too.
    QStringList cut;
    QTRY_VERIFY2_WITH_TIMEOUT((cut = cutTexts(window)).isEmpty(), qPrintable(cut.join(QStringLiteral("; "))), 5000);
    if (qobject_cast<QDialog *>(window))
        QVERIFY2(window->width() >= TitleBarWidth::needed(window->windowTitle()),
                 qPrintable(QStringLiteral("\"%1\" is %2 wide").arg(window->windowTitle()).arg(window->width())));
}

QTEST_MAIN(DialogTextsTest)

#include "DialogTextsTest.moc"
