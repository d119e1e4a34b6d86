// A reader frees and takes again the same memory drawing after drawing and
// bitmap after bitmap: with the reader's heap settings that memory is reused
// without asking the kernel for fresh pages, and what is far more than the
// next drawing needs still goes back.

#include "worker/ProcessLimits.h"
#include "worker/ReaderHeap.h"

#include <QtTest>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

using namespace tessaly;

namespace {

long minorFaults()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Takes `total` bytes in blocks of `block` bytes, writes every page of
// them, and frees them again; the page faults this took.
long takeAndFree(std::size_t block, std::size_t total)
{
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<void *> blocks;
    const long before = minorFaults();
    for (std::size_t taken = 0; taken < total; taken += block) {
        auto *bytes = static_cast<volatile char *>(std::malloc(block));
        if (!bytes)
            break;
        for (std::size_t at = 0; at < block; at += std::size_t(page))
            bytes[at] = 1;
        blocks.push_back(const_cast<char *>(bytes));
    }
    for (void *bytes : blocks)
        std::free(bytes);
    return minorFaults() - before;
}

} // namespace

class ReaderHeapTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (ProcessLimits::addressSpaceIsShadowed())
            QSKIP("a sanitizer build has an allocator of its own");
        QVERIFY(ReaderHeap::keepFreedMemory());
    }

    // Blocks of the sizes a reader takes for property lists, bitmaps as
    // read and bitmaps as files: glibc's defaults give every one of them
    // fresh pages the second time (mapped on their own, or the heap's top
    // handed back when they were freed).
    void freedMemoryIsTakenAgainWithoutFaults_data()
    {
        QTest::addColumn<qsizetype>("block");
        QTest::newRow("256 KB blocks") << qsizetype(256) * 1024;
        QTest::newRow("4 MB blocks") << (qsizetype(4) << 20);
        QTest::newRow("one 24 MB block") << (qsizetype(24) << 20);
    }
    void freedMemoryIsTakenAgainWithoutFaults()
    {
        QFETCH(qsizetype, block);
        const std::size_t total = std::size_t(24) << 20;
        const long pages = long(total / std::size_t(sysconf(_SC_PAGESIZE)));
        takeAndFree(std::size_t(block), total);
        const long again = takeAndFree(std::size_t(block), total);
        QVERIFY2(again < pages / 20, qPrintable(QStringLiteral("%1 page faults of %2 pages").arg(again).arg(pages)));
    }

    // 160 MB freed at once is far past the trim threshold: the heap gives
    // all but the threshold back.
    void memoryFarPastTheThresholdGoesBack()
    {
        const std::size_t before = mallinfo2().arena;
        takeAndFree(std::size_t(1) << 20, std::size_t(160) << 20);
        const std::size_t kept = mallinfo2().arena - std::min(before, mallinfo2().arena);
        QVERIFY2(kept <= ReaderHeap::TrimThreshold,
                 qPrintable(QStringLiteral("%1 MB kept").arg(double(kept) / (1 << 20), 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(ReaderHeapTest)
#include "ReaderHeapTest.moc"
