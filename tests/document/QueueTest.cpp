/*
 * Checks that drawings opened together are converted one at a time, in the order they were opened.
 * The test writes the files, opens them all without returning to the event loop, and notes a start
 * and an end for each document as its state changes. The list of these events must then show no
 * overlap, also when a file cannot be read.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/LoadingPanel.h"

#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

class QueueTest : public QObject
{
    Q_OBJECT
private slots:
    void documentsConvertOneAfterAnotherInOrder_data();
    void documentsConvertOneAfterAnotherInOrder();
};

void QueueTest::documentsConvertOneAfterAnotherInOrder_data()
{
    QTest::addColumn<QList<bool>>("supported"); // one row entry per document, in opening order
    QTest::newRow("two drawings") << QList<bool>{true, true};
    // A failed conversion must let the next one start, and must show an alert.
    QTest::newRow("a broken file first") << QList<bool>{false, true};
    QTest::newRow("three drawings") << QList<bool>{true, true, true};
}

void QueueTest::documentsConvertOneAfterAnotherInOrder()
{
    QFETCH(QList<bool>, supported);

    Seams seams;
    QTemporaryDir folder;
    QList<QPointer<Document>> documents;
    QStringList events;
    // Whether every later document still waited behind its loading panel
    // when the first one finished.
    bool laterOnesWaited = false;

    for (qsizetype i = 0; i < supported.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("drawing %1.cdr").arg(i));
        if (supported.at(i))
            QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 100), QSizeF(100, 60)}, 2}));
        else
            QVERIFY(writeBytes(path, "no drawing"));
    }
    // Opened back to back, before the event loop runs a conversion's report.
    for (qsizetype i = 0; i < supported.size(); ++i) {
        Document *document = open(folder.filePath(QStringLiteral("drawing %1.cdr").arg(i)));
        QVERIFY(document);
        documents.append(document);
        // The index is copied because the loop has moved on by the time a state changes; the lists
        // are shared by reference and outlive the wait below.
        connect(document, &Document::stateChanged, document, [&, i](Document::State state) {
            if (state == Document::State::Converting) {
                events.append(QStringLiteral("start %1").arg(i));
                return;
            }
            if (state != Document::State::Shown && state != Document::State::Failed)
                return;
            events.append(QStringLiteral("end %1").arg(i));
            if (i != 0)
                return;
            // Starts from true and is brought down by any later document that is gone, not waiting
            // or without a visible panel. Left false if the first one never ends.
            laterOnesWaited = true;
            for (qsizetype later = 1; later < documents.size(); ++later) {
                Document *next = documents.at(later);
                laterOnesWaited = laterOnesWaited && next && next->state() == Document::State::Waiting
                    && windowFor(next)->loadingPanel() && windowFor(next)->loadingPanel()->isVisible();
            }
        });
    }

    // Each document adds two events, so two drawings are done at four.
    QTRY_VERIFY_WITH_TIMEOUT(events.size() == 2 * supported.size(), ConversionTimeoutMs);
    QStringList expected;
    for (qsizetype i = 0; i < supported.size(); ++i)
        expected << QStringLiteral("start %1").arg(i) << QStringLiteral("end %1").arg(i);
    // For two documents the only order let through is start 0, end 0, start 1, end 1.
    QCOMPARE(events, expected);
    QVERIFY(laterOnesWaited);
    // One alert for each file that is no drawing, and none for the others.
    QVERIFY2(seams.alerts.alerts().size() == qsizetype(supported.count(false)), qPrintable(seams.alerts.messages()));
}

TESSALY_DOCUMENT_TEST_GROUP("queue", QueueTest)

#include "QueueTest.moc"
