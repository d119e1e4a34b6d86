// What a path must be before a drawing is read from it, and how file names
// that are not UTF-8 survive the trip from the command line through the
// worker's argument to the system's open().

#include "conversion/DrawingFileCheck.h"
#include "conversion/LocalFileName.h"
#include "worker/ProcessLimits.h"
#include "worker/WorkerProtocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace tessaly;

namespace {

using Problem = DrawingFileCheck::Problem;
// Makes the thing to check inside the folder (given as bytes) and returns its
// path as bytes.
using PathMaker = std::function<QByteArray(const QByteArray &folder)>;

// Follows file names as raw bytes through decoding, the worker's argument and its request line,
// and demands the same bytes back at the end. A second part makes real files, links, folders and
// pipes in a temporary folder and compares what the path check reports with what was made. Each of
// those rows carries a function that creates its object only when the row runs, because the folder
// does not exist earlier. The last part compares the messages about exceeded limits with their
// exact wording.
bool createFile(const QByteArray &path)
{
    // The system call takes the name byte for byte, with no conversion by Qt in between. O_EXCL
    // makes an existing file a failure instead of reusing it.
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, "RIFF", 4) == 4;
    ::close(descriptor);
    return written;
}

// Returns a maker, not a file, with the name copied into it. If the file cannot be created the
// maker returns an empty path, which the test reports as a failed setup.
PathMaker regularFile(const QByteArray &name)
{
    return [name](const QByteArray &folder) {
        const QByteArray path = folder + '/' + name;
        return createFile(path) ? path : QByteArray();
    };
}

// A decoded name written readably: "<e9>" stands for the escape of byte
// 0xE9 (U+DCE9), everything else is UTF-8.
QString escapedName(const char *pattern)
{
    QString name;
    const QByteArray text(pattern);
    for (qsizetype at = 0; at < text.size();) {
        // A marker is exactly four characters long; a '<' without a '>' three places on is taken
        // as ordinary text.
        if (text.at(at) == '<' && at + 3 < text.size() && text.at(at + 3) == '>') {
            // For "<e9>" this adds 0xE9 to 0xDC00 and gives U+DCE9. Such a lone low surrogate
            // never results from valid UTF-8, so it cannot be mistaken for a real character.
            name.append(QChar(char16_t(0xDC00 + text.mid(at + 1, 2).toUInt(nullptr, 16))));
            at += 4;
        } else {
            // The search starts one past the current character, so a '<' that opens no marker is
            // consumed and the loop always moves on. In "caf<e9>.cdr" the first run is 0 to 3, the
            // marker takes 3 to 7, and the last run ends at 11.
            const qsizetype next = text.indexOf('<', at + 1);
            const qsizetype end = next < 0 ? text.size() : next;
            name.append(QString::fromUtf8(text.mid(at, end - at)));
            at = end;
        }
    }
    return name;
}

} // namespace

// addColumn() and QFETCH need the type known to Qt's meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(PathMaker)

class DrawingFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void validUtf8DecodesAsQtDoes();
    void workerArgumentCarriesAnyName_data();
    void workerArgumentCarriesAnyName();
    void checkSaysWhatThePathIs_data();
    void checkSaysWhatThePathIs();
    void limitTexts_data();
    void limitTexts();
};

void DrawingFilesTest::fileNamesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("ASCII") << QByteArray("/tmp/a b.cdr") << QStringLiteral("/tmp/a b.cdr");
    // Covers sequences of two, three and four bytes; the last becomes a surrogate pair in the
    // QString, which must not be confused with an escaped byte.
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x8e\xa8.cdr")
                           << QStringLiteral("caf\u00e9 \u65e5\U0001F3A8.cdr");
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xe9.cdr") << escapedName("caf<e9>.cdr");
    QTest::newRow("byte 0xff") << QByteArray("\xff.cdr") << escapedName("<ff>.cdr");
    // The first two bytes of a three-byte character: each is escaped by itself, so none is lost.
    QTest::newRow("character cut short") << QByteArray("a\xe6\x97") << escapedName("a<e6><97>");
    QTest::newRow("lone continuation byte") << QByteArray("\x80z") << escapedName("<80>z");
    // A lenient decoder would read these two bytes as '/', which encodes back to the single byte
    // 0x2F and changes the path.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << escapedName("<c0><af>");
    // Read leniently, these bytes give U+DCFF, the escape of byte 0xFF. Encoding would then return
    // one byte instead of three, so each byte has to be escaped by itself.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xbf") << escapedName("<ed><b3><bf>");
    // The sequence would stand for 0x110000, one more than the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << escapedName("<f4><90><80><80>");
    // 0xE9 announces a three-byte character but 0xC3 cannot continue it. Only 0xE9 is escaped, and
    // decoding resumes at 0xC3.
    QTest::newRow("valid after invalid") << QByteArray("\xe9\xc3\xa9") << escapedName("<e9>\u00e9");
}

void DrawingFilesTest::fileNamesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decoded);
    QCOMPARE(LocalFileName::decode(bytes), decoded);
    QCOMPARE(LocalFileName::encode(decoded), bytes);
    const char *const argv[] = {"program", bytes.constData()};
    QCOMPARE(LocalFileName::arguments(2, argv), QStringList({QStringLiteral("program"), decoded}));
}

void DrawingFilesTest::validUtf8DecodesAsQtDoes()
{
    const QByteArray name("/home/\xc3\xbc/Zeichnung \xe2\x80\x93 1.cdr");
    // For valid UTF-8 the two decoders must agree, so that paths from Qt and paths from the
    // command line can be mixed.
    QCOMPARE(LocalFileName::decode(name), QFile::decodeName(name));
    QCOMPARE(LocalFileName::encode(QFile::decodeName(name)), QFile::encodeName(QFile::decodeName(name)));
}

void DrawingFilesTest::workerArgumentCarriesAnyName_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("/tmp/drawing.cdr");
    // Text that looks like a percent escape must come back as it is: %41 must not turn into A.
    QTest::newRow("percent and spaces") << QByteArray("/tmp/100% %41 x.cdr");
    QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9.cdr");
    QTest::newRow("Latin-1") << QByteArray("/tmp/caf\xe9.cdr");
    QTest::newRow("byte 0xff") << QByteArray("/tmp/\xff\xfe.cdr");
    // The words at the start belong to the name here and must not be taken for options of the
    // request.
    QTest::newRow("named like the request word") << QByteArray("pages .cdr");
    QTest::newRow("named like both request words") << QByteArray("pages shared .cdr");
}

void DrawingFilesTest::workerArgumentCarriesAnyName()
{
    QFETCH(QByteArray, bytes);
    const QString path = LocalFileName::decode(bytes);
    // The check below accepts only 0x21 to 0x7E, so the spaces of one row and the byte 0xE9 of
    // another must be written in some other form.
    const QString argument = WorkerProtocol::pathArgument(path);
    // QProcess passes arguments as UTF-8; ASCII passes unchanged whatever
    // the locale.
    for (QChar character : argument)
        QVERIFY2(character.unicode() > 0x20 && character.unicode() < 0x7f, qPrintable(argument));
    QCOMPARE(LocalFileName::encode(WorkerProtocol::pathFromArgument(argument)), bytes);
    // A request line carries the name whether the pages are asked for or
    // not, and the bitmaps in files or in memory, in any combination.
    for (const WorkerProtocol::Pages pages : {WorkerProtocol::Pages::Kept, WorkerProtocol::Pages::Sent}) {
        for (const WorkerProtocol::Bitmaps bitmaps : {WorkerProtocol::Bitmaps::Files, WorkerProtocol::Bitmaps::Shared}) {
            const QByteArray line = WorkerProtocol::requestLine(path, pages, bitmaps);
            QVERIFY(line.endsWith('\n'));
            // The reader gets the line without its final line break, which only marks the end of
            // the request.
            const WorkerProtocol::DrawingRequest request = WorkerProtocol::drawingRequest(line.chopped(1));
            QCOMPARE(LocalFileName::encode(request.path), bytes);
            QVERIFY(request.pages == pages);
            QVERIFY(request.bitmaps == bitmaps);
        }
    }
}

void DrawingFilesTest::checkSaysWhatThePathIs_data()
{
    QTest::addColumn<PathMaker>("make");
    QTest::addColumn<int>("problem");
    QTest::newRow("regular file") << regularFile("d.cdr") << int(Problem::None);
    QTest::newRow("Latin-1 name") << regularFile("caf\xe9.cdr") << int(Problem::None);
    QTest::newRow("byte 0xff in name") << regularFile("\xff.cdr") << int(Problem::None);
    // The link's target is relative and so resolved against the link's own folder. The check has
    // to look through the link to the file.
    QTest::newRow("link to a file") << PathMaker([](const QByteArray &folder) {
        createFile(folder + "/target.cdr");
        return ::symlink("target.cdr", (folder + "/link.cdr").constData()) == 0 ? folder + "/link.cdr" : QByteArray();
    }) << int(Problem::None);
    QTest::newRow("missing") << PathMaker([](const QByteArray &folder) { return folder + "/gone.cdr"; })
                             << int(Problem::Missing);
    QTest::newRow("empty path") << PathMaker([](const QByteArray &) { return QByteArray(); }) << int(Problem::Missing);
    // The link itself exists, but what counts is its target, so this is a missing file.
    QTest::newRow("dangling link") << PathMaker([](const QByteArray &folder) {
        return ::symlink("gone.cdr", (folder + "/link.cdr").constData()) == 0 ? folder + "/link.cdr" : QByteArray();
    }) << int(Problem::Missing);
    QTest::newRow("folder") << PathMaker([](const QByteArray &folder) {
        return ::mkdir((folder + "/d.cdr").constData(), 0700) == 0 ? folder + "/d.cdr" : QByteArray();
    }) << int(Problem::Folder);
    QTest::newRow("link to a folder") << PathMaker([](const QByteArray &folder) {
        return ::symlink(".", (folder + "/here.cdr").constData()) == 0 ? folder + "/here.cdr" : QByteArray();
    }) << int(Problem::Folder);
    // An ordinary open for reading would wait here until someone opens the pipe for writing.
    QTest::newRow("named pipe") << PathMaker([](const QByteArray &folder) {
        return ::mkfifo((folder + "/pipe.cdr").constData(), 0600) == 0 ? folder + "/pipe.cdr" : QByteArray();
    }) << int(Problem::NotRegularFile);
    QTest::newRow("device") << PathMaker([](const QByteArray &) { return QByteArray("/dev/null"); })
                            << int(Problem::NotRegularFile);
    // Root can read a file whatever its mode says, so this row would fail for root.
    if (geteuid() != 0) {
        QTest::newRow("unreadable") << PathMaker([](const QByteArray &folder) {
            const QByteArray path = folder + "/locked.cdr";
            // Mode 0200 leaves the owner the right to write but not to read.
            return createFile(path) && ::chmod(path.constData(), 0200) == 0 ? path : QByteArray();
        }) << int(Problem::Unreadable);
    }
}

void DrawingFilesTest::checkSaysWhatThePathIs()
{
    QFETCH(PathMaker, make);
    QFETCH(int, problem);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = make(QFile::encodeName(folder.path()));
    // In the other rows an empty path means that the object could not be made.
    if (QTest::currentDataTag() != QLatin1String("empty path"))
        QVERIFY(!path.isEmpty());
    // Checked while the object still exists. The removal afterwards is limited to paths inside the
    // folder, so /dev/null and the empty path are left alone.
    const Problem found = DrawingFileCheck::check(LocalFileName::decode(path));
    // QTemporaryDir cannot remove a name that is not UTF-8 either.
    if (path.startsWith(QFile::encodeName(folder.path()) + '/'))
        ::unlink(path.constData());
    // Compared only after the removal, since a failure here returns at once and would leave the
    // file behind.
    QCOMPARE(int(found), problem);
    // Every refusal has words of its own, and only refusals do.
    const QString description = DrawingFileCheck::description(Problem(problem));
    QCOMPARE(description.isEmpty(), problem == int(Problem::None));
    QCOMPARE(DrawingFileCheck::because(Problem(problem)).isEmpty(), problem == int(Problem::None));
}

void DrawingFilesTest::limitTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Units are powers of 1024: 4 shifted by 30 bits is 4 GB. The cast comes first because the
    // shift would overflow an int.
    QTest::newRow("memory in GB") << ProcessLimits::tooLargeText(
        qint64(4) << 30) << QStringLiteral("The drawing is too large to read: it needed more than 4 GB of memory");
    QTest::newRow("memory in MB") << ProcessLimits::tooLargeText(
        qint64(256) << 20) << QStringLiteral("The drawing is too large to read: it needed more than 256 MB of memory");
    // 1536 MB divided by 1024 is 1.5 GB; from one GB up the text uses GB, with a decimal where
    // needed.
    QTest::newRow("memory, fraction of a GB")
        << ProcessLimits::tooLargeText(qint64(1536) << 20)
        << QStringLiteral("The drawing is too large to read: it needed more than 1.5 GB of memory");
    // This limit is given in milliseconds, so 120000 reads as 120 s; the processor time further
    // down is given in seconds.
    QTest::newRow("wall clock") << ProcessLimits::tookTooLongText(120000)
                                << QStringLiteral("The drawing took too long to read: more than 120 s");
    QTest::newRow("wall clock, fraction")
        << ProcessLimits::tookTooLongText(1500) << QStringLiteral("The drawing took too long to read: more than 1.5 s");
    QTest::newRow("processor time") << ProcessLimits::tookTooMuchProcessorTimeText(
        30) << QStringLiteral("The drawing took too long to read: more than 30 s of processor time");
    QTest::newRow("stopped under a memory limit")
        << ProcessLimits::readerStoppedText(qint64(2) << 30)
        << QStringLiteral("Reading the drawing stopped: the reader crashed or ran out of memory (the limit is 2 GB)");
    // Zero stands for no memory limit, and the message then does not mention memory at all.
    QTest::newRow("stopped without one") << ProcessLimits::readerStoppedText(0)
                                         << QStringLiteral("Reading the drawing stopped: the reader crashed");
}

void DrawingFilesTest::limitTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(DrawingFilesTest)
#include "DrawingFilesTest.moc"
