// reliability_fake_worker MODE: stands in for tessaly-convert-worker and
// fails the way MODE says, after writing and announcing one bitmap file the
// way the real worker does. Lets the tests check what IsolatedConversion
// does with a child that crashes, hangs, runs out of memory or talks
// nonsense, without needing a drawing that makes libcdr do so.

#include "conversion/TMPManager.h"
#include "conversion/WorkerProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUrl>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QFile out;
    if (app.arguments().size() != 2 || !out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    const QString mode = app.arguments().at(1);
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
