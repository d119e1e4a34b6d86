// The viewer's diagnostic lines are quiet unless asked for (--verbose or
// QT_LOGGING_RULES); its errors are always shown. Runs without the test
// harness's logging rules.

#include "platform/Log.h"

#include <QtTest>

namespace {

QStringList g_lines;

void record(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    g_lines.append(QStringLiteral("%1: %2").arg(QLatin1String(context.category), message));
}

} // namespace

class LogTest : public QObject
{
    Q_OBJECT

private slots:
    void diagnosticsAreQuietUnlessAsked();
};

void LogTest::diagnosticsAreQuietUnlessAsked()
{
    QVERIFY2(qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"), "run without logging rules");
    const QtMessageHandler previous = qInstallMessageHandler(record);
    tessaly::logLine(QStringLiteral("didStartProvisionalLoadForFrame: x"));
    tessaly::logLine(QStringLiteral("Removing file at URL: file:///tmp/a.bmp"));
    tessaly::logError(QStringLiteral("error: /tmp/a.svg: Permission denied"));
    tessaly::showDiagnostics();
    tessaly::logLine(QStringLiteral("Removing file at URL: file:///tmp/b.bmp"));
    qInstallMessageHandler(previous);
    QCOMPARE(g_lines, (QStringList{"tessaly.diagnostics: error: /tmp/a.svg: Permission denied",
                                   "tessaly.diagnostics: Removing file at URL: file:///tmp/b.bmp"}));
}

QTEST_GUILESS_MAIN(LogTest)
#include "LogTest.moc"
