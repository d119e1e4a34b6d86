// reliability_fake_worker --serve: stands in for tessaly-convert-worker,
// serving drawings in turn like the real worker (ConversionWorker); each
// drawing's file name up to its first "-" is its MODE ("good-2.cdr" is
// "good"). Lets the tests check what ConversionWorker does with a child that
// crashes, hangs, runs out of memory or talks nonsense, without needing a
// drawing that makes libcdr do so: "exit", "garbage", "abort", "segfault",
// "cut", "hang" and "allocate" fail that way, after writing and announcing
// one bitmap file the way the real worker does (but the first two). It also
// knows "good" (one page whose text names this process's id, so a test sees
// which worker read it), "slow" (the same after 1.5 s), "refuse" (not a
// drawing) and "toolarge" (out of memory, reported, then the worker leaves).
// A drawing whose mode starts with "paint" reads as "good", and the next
// painting job (WorkerProtocol::paintRequest) then goes as the rest of the
// mode says: "paintgood" answers Painted with the job itself, "paintfail"
// answers Failed and leaves, "paintoom" answers OutOfMemory and leaves,
// "painthang" never answers, "paintcrash" dies.

#include "conversion/TMPManager.h"
#include "worker/WorkerProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

using tessaly::WorkerProtocol;

namespace {

bool send(QFile &out, const QByteArray &record)
{
    return out.write(record) == record.size() && out.flush();
}

void announceOneBitmap(QFile &out)
{
    const unsigned char bytes[] = {'B', 'M', 0, 0};
    const QString url = tessaly::TMPManager::instance()->saveBitmap(bytes, sizeof bytes);
    send(out, WorkerProtocol::bitmapRecord(QUrl(url)));
}

[[noreturn]] void exhaustMemory()
{
    // Bounded, so that where no address-space limit applies (sanitizer
    // builds) this ends too, at 1 GB.
    std::vector<char *> blocks;
    for (int count = 0; count < 16; ++count) {
        char *block = static_cast<char *>(std::malloc(std::size_t(64) << 20));
        if (!block)
            std::abort(); // what an allocation failure deep in a parser ends in
        std::memset(block, 1, std::size_t(64) << 20);
        blocks.push_back(block);
    }
    std::abort();
}

WorkerProtocol::Result pageNamingThisProcess()
{
    const QByteArray page = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!-- worker "
        + QByteArray::number(QCoreApplication::applicationPid()) + " --></svg>";
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>";
    WorkerProtocol::Result result;
    result.converted = true;
    result.xhtml = head + page + "</body></html>\n";
    result.pageRanges = {tessaly::CDR2SVG::PageRange{head.size(), page.size()}};
    return result;
}

WorkerProtocol::Result failure(int code, const char *description)
{
    WorkerProtocol::Result result;
    result.error.domain = QString::fromLatin1(tessaly::CDR2SVG::ErrorDomain);
    result.error.code = code;
    result.error.description = QString::fromUtf8(description);
    return result;
}

int failAs(QFile &out, const QString &mode);

QByteArray readJob(qint64 length)
{
    QByteArray job(qsizetype(length), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < job.size()) {
        const ssize_t piece = ::read(STDIN_FILENO, job.data() + got, size_t(job.size() - got));
        if (piece <= 0)
            break;
        got += piece;
    }
    job.truncate(got);
    return job;
}

// Answers a painting job the way the last drawing's mode says; false when
// the worker leaves.
bool paint(QFile &out, const QString &mode, const QByteArray &job)
{
    WorkerProtocol::Painted painted;
    painted.answer = job;
    if (mode == QLatin1String("painthang")) {
        for (;;)
            QThread::sleep(1);
    }
    if (mode == QLatin1String("paintcrash"))
        std::raise(SIGSEGV);
    if (mode == QLatin1String("paintgood"))
        painted.status = WorkerProtocol::PaintStatus::Painted;
    else if (mode == QLatin1String("paintoom"))
        painted.status = WorkerProtocol::PaintStatus::OutOfMemory;
    send(out, WorkerProtocol::paintedRecord(painted));
    return painted.status == WorkerProtocol::PaintStatus::Painted;
}

// One drawing after another, as the real worker serves them.
int serve(QFile &out)
{
    QFile in;
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 2;
    QString lastMode;
    for (;;) {
        const QByteArray line = in.readLine();
        if (line.isEmpty())
            return 0;
        const qint64 jobLength = WorkerProtocol::paintJobLength(line.trimmed());
        if (jobLength >= 0) {
            if (!paint(out, lastMode, readJob(jobLength)))
                return 0;
            continue;
        }
        const QString path = WorkerProtocol::drawingRequest(line.trimmed()).path;
        QString mode = QFileInfo(path).fileName().section(QLatin1Char('-'), 0, 0);
        lastMode = mode;
        if (mode.startsWith(QLatin1String("paint")))
            mode = QStringLiteral("good");
        if (mode == QLatin1String("slow"))
            QThread::msleep(1500);
        if (mode == QLatin1String("good") || mode == QLatin1String("slow")) {
            send(out, WorkerProtocol::resultRecord(pageNamingThisProcess()));
        } else if (mode == QLatin1String("refuse")) {
            send(out,
                 WorkerProtocol::resultRecord(
                     failure(tessaly::CDR2SVG::UnsupportedFormatCode, tessaly::CDR2SVG::UnsupportedFormatText)));
        } else if (mode == QLatin1String("toolarge")) {
            announceOneBitmap(out);
            send(out, WorkerProtocol::resultRecord(failure(tessaly::CDR2SVG::TooLargeCode, "out of memory")));
            return 0;
        } else {
            return failAs(out, mode);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile out;
    if (app.arguments().size() != 2 || app.arguments().at(1) != WorkerProtocol::serveArgument()
        || !out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    return serve(out);
}

namespace {

int failAs(QFile &out, const QString &mode)
{
    if (mode == QLatin1String("exit"))
        return 0;
    if (mode == QLatin1String("garbage")) {
        send(out, QByteArray("Segmentation fault (core dumped)\n", 33));
        return 0;
    }
    announceOneBitmap(out);
    if (mode == QLatin1String("abort"))
        std::abort();
    if (mode == QLatin1String("segfault"))
        std::raise(SIGSEGV);
    if (mode == QLatin1String("cut")) {
        WorkerProtocol::Result result;
        result.converted = true;
        result.xhtml = QByteArray(1000, 'x');
        const QByteArray record = WorkerProtocol::resultRecord(result);
        send(out, record.left(record.size() / 2));
        return 0;
    }
    if (mode == QLatin1String("hang")) {
        for (;;)
            QThread::sleep(1);
    }
    if (mode == QLatin1String("allocate"))
        exhaustMemory();
    return 3;
}

} // namespace
