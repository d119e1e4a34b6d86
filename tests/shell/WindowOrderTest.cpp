// Which window a launch or a hand-over brings to the front: the drawings
// asked for, never the batch window over them.
#include "shell/WindowOrder.h"

#include <QTest>

using namespace tessaly;

// Makes the enum known to Qt's meta-type system, which carries table values from addColumn to
// QFETCH; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(WindowOrder::Occasion)
Q_DECLARE_METATYPE(WindowOrder::BatchWindow)

class WindowOrderTest : public QObject
{
    Q_OBJECT
private slots:
    void batchWindowGivesWayToTheDrawingsAskedFor_data();
    void batchWindowGivesWayToTheDrawingsAskedFor();
};

// Crosses both occasions with no, one and two files. The values in a row follow the order of the
// columns: occasion, files, expected.
void WindowOrderTest::batchWindowGivesWayToTheDrawingsAskedFor_data()
{
    QTest::addColumn<WindowOrder::Occasion>("occasion");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<WindowOrder::BatchWindow>("expected");

    // Only the path strings matter to the table; the test creates no files for them.
    const QStringList one{QStringLiteral("/drawings/plan.cdr")};
    const QStringList two{QStringLiteral("/drawings/plan.cdr"), QStringLiteral("/drawings/logo.cdr")};
    QTest::newRow("launch alone: the batch window is what the user gets")
        << WindowOrder::Occasion::Launch << QStringList() << WindowOrder::BatchWindow::ShownInFront;
    QTest::newRow("launch with a drawing: shown, behind it")
        << WindowOrder::Occasion::Launch << one << WindowOrder::BatchWindow::ShownBehind;
    QTest::newRow("launch with drawings: shown, behind them")
        << WindowOrder::Occasion::Launch << two << WindowOrder::BatchWindow::ShownBehind;
    QTest::newRow("handed nothing: the batch window comes forward")
        << WindowOrder::Occasion::HandOver << QStringList() << WindowOrder::BatchWindow::ShownInFront;
    // The same list gives ShownBehind at launch, so this row and that one together prove the
    // occasion counts as well as the files.
    QTest::newRow("handed a drawing: the batch window stays as it is")
        << WindowOrder::Occasion::HandOver << one << WindowOrder::BatchWindow::Untouched;
    QTest::newRow("handed drawings: the batch window stays as it is")
        << WindowOrder::Occasion::HandOver << two << WindowOrder::BatchWindow::Untouched;
}

// Runs once for each row. The names given to QFETCH must match the column names, as they are
// looked up as text at run time.
void WindowOrderTest::batchWindowGivesWayToTheDrawingsAskedFor()
{
    QFETCH(WindowOrder::Occasion, occasion);
    QFETCH(QStringList, files);
    QFETCH(WindowOrder::BatchWindow, expected);
    QCOMPARE(WindowOrder::batchWindow(occasion, files), expected);
}

QTEST_GUILESS_MAIN(WindowOrderTest)

#include "WindowOrderTest.moc"
