// Loading keys through the real form, with the dialog's choice and the
// message box taken by the harness.
#include "FormHarness.h"
#include "ReferenceInteger.h"
#include "ReferenceLines.h"
#include "NonKeyFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <random>
#include <thread>

namespace {

// Returns `line` joined `times` times. The line must carry its own line break, since none is
// added.
QByteArray Repeat(const QByteArray& line, int times)
{
    QByteArray bytes;
    for (int i = 0; i < times; ++i)
        bytes += line;
    return bytes;
}

// The message expected for a refused line. The line stands between the quotes exactly as read,
// blanks included, so an empty or absent line gives '' with nothing inside.
QString NotAnInteger(const QString& line)
{
    return QStringLiteral("'%1' is not a valid integer value.").arg(line);
}

} // namespace

// Qt Test runs init() before each test function, and before each row of the ones with data, and
// cleanup() after it. So every row starts with a fresh form and with Key1 and Key2 both equal to
// `before`, and a test can tell a refused load from a successful one by comparing with it.
class KeyLoadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storesLowByteOfEachLine();
    void loadsKeyFiles_data();
    void loadsKeyFiles();
    void rejectsBadFilesKeepingKey_data();
    void rejectsBadFilesKeepingKey();
    void keepsBytesAsTheyAreInTheView();
    void readsLogicalLinesNotWrappedOnes();
    void readsLinesAsTheReferenceDoes();
    void cancelChangesNothing();
    void reportsFilesThatCannotBeOpened();
    void limitsTextToViewCapacity();
    void endsPromptlyOnNonKeyFiles();
    void endsPromptlyOnFileThatKeepsGrowing();
    void titlesMessageBoxAfterExecutable();

private:
    HarnessSlot harness;
    TKeyTable before;
};

void KeyLoadTest::init()
{
    RenewHarness(harness);
    // A known key in both tables, which failed loads must leave alone.
    before = RandomKey(1);
    harness->load(Form1->Button1, harness->writeKey("before1.txt", before));
    harness->load(Form1->Button2, harness->writeKey("before2.txt", before));
    // If a load here went wrong, the tests that expect an unchanged key would prove nothing. A
    // failed comparison in init() makes Qt Test skip the test itself.
    QCOMPARE(Key1, before);
    QCOMPARE(Key2, before);
}

void KeyLoadTest::cleanup()
{
    harness.reset();
}

void KeyLoadTest::storesLowByteOfEachLine()
{
    // An entry keeps the low byte of its line's value: $1FF is 511 and gives 255, 300 gives 300 -
    // 256 = 44, -1 gives 255, and -2147483648 gives 0. Leading blanks are allowed, 007 is decimal,
    // and 0x, x and $ all mark hexadecimal.
    QByteArray lines = "  7\r\n0x0C\r\n$1FF\r\n-1\r\n256\r\n007\r\n300\r\n$FFFFFFFF\r\n-2147483648\r\nx10\r\n";
    // Ten values and 246 zeros make the 256 lines a key needs; with fewer, the load would be
    // refused.
    lines += Repeat("0\r\n", 246);
    harness->load(Form1->Button1, harness->writeFile("values.txt", lines));
    QVERIFY(harness->messages.empty());
    const std::uint8_t expected[] = {7, 12, 255, 255, 0, 7, 44, 255, 0, 16};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        QCOMPARE(Key1[i], expected[i]);
    QCOMPARE(Key1[10], 0);
}

void KeyLoadTest::loadsKeyFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The view's line count includes the empty line after a final break: 256 ended lines show as
    // 257, and without the last CR LF as 256. "junk", an empty line and "more" add three to the
    // 256, giving 259. With the NUL, only "x" is left after the key, giving 257.
    QTest::addColumn<int>("viewLines");
    const TKeyTable key = RandomKey(2);
    const QString name = QStringLiteral("key.txt");
    QTest::newRow("CR LF") << name << KeyFileBytes(key) << 257;
    QTest::newRow("LF only") << name << KeyFileBytes(key, "\n") << 257;
    QTest::newRow("CR only") << name << KeyFileBytes(key, "\r") << 257;
    QTest::newRow("no break after last line") << name << KeyFileBytes(key).chopped(2) << 256;
    QTest::newRow("257th line and beyond ignored") << name << KeyFileBytes(key) + "junk\r\n\r\nmore" << 259;
    QTest::newRow("NUL after the key ends the text") << name << KeyFileBytes(key) + QByteArray("x\0y\r\nz", 6) << 257;
    // Past Windows' MAX_PATH of 260 characters, in folders of 200 each, as
    // no folder name may be longer than 255.
    QTest::newRow("path over 260 characters") << QString(200, u'd') + u'/' + QString(200, u'e') + u'/' + name
                                              << KeyFileBytes(key) << 257;
    QTest::newRow("non-ASCII name") << QStringLiteral("cl\u00e9-\u043a\u043b\u044e\u0447-\u9375.txt") << KeyFileBytes(key) << 257;
}

void KeyLoadTest::loadsKeyFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, viewLines);
    // writeFile() creates no folders, so the nested ones of the long path must exist first. For a
    // plain name the folder is already there and mkpath() still returns true.
    QVERIFY(QDir().mkpath(QFileInfo(harness->path(name)).path()));
    harness->load(Form1->Button2, harness->writeFile(name, bytes));
    QVERIFY(harness->messages.empty());
    // The rows load through the second button, so Key2 must take the new key while Key1 keeps the
    // old one.
    QCOMPARE(Key2, RandomKey(2));
    QCOMPARE(Key1, before);
    QCOMPARE(Form1->Memo2->document()->blockCount(), viewLines);
}

void KeyLoadTest::rejectsBadFilesKeepingKey_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray key = KeyFileBytes(RandomKey(3));
    QTest::newRow("255 lines") << key.left(key.lastIndexOf("\r\n", key.size() - 3) + 2) << NotAnInteger("");
    QTest::newRow("trailing blank") << Repeat("1\r\n", 100) + "7 \r\n" + Repeat("1\r\n", 155) << NotAnInteger("7 ");
    QTest::newRow("tab before value") << "\t7\r\n" + Repeat("1\r\n", 255) << NotAnInteger("\t7");
    // 255 good lines come first, so a load that stored entries as it read them would show up here
    // as a changed key.
    QTest::newRow("sign before hex prefix") << Repeat("1\r\n", 255) + "-$10\r\n" << NotAnInteger("-$10");
    QTest::newRow("decimal point") << QByteArray("12.0\r\n") << NotAnInteger("12.0");
    QTest::newRow("lone prefix") << QByteArray("$\r\n") << NotAnInteger("$");
    QTest::newRow("empty line") << QByteArray("1\r\n\r\n2\r\n") << NotAnInteger("");
    QTest::newRow("blank line keeps its blanks") << QByteArray("  \r\n") << NotAnInteger("  ");
    // This is 2 to the power 31, one above the largest signed 32-bit value.
    QTest::newRow("out of range") << QByteArray("2147483648\r\n") << NotAnInteger("2147483648");
    // The literal is split because a hex escape takes in every hex digit that follows, and the 1
    // would become part of it. The mark is not skipped: its three bytes appear in the message as
    // three Latin-1 characters.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "1\r\n") << NotAnInteger(QString::fromLatin1("\xEF\xBB\xBF" "1"));
    QTest::newRow("NUL cuts the key short") << Repeat("1\r\n", 100) + QByteArray("5\0" "6\r\n", 5) + Repeat("1\r\n", 155) << NotAnInteger("");
    QTest::newRow("empty file") << QByteArray() << NotAnInteger("");
    QTest::newRow("binary") << QByteArray("\x7F" "ELF\x02\x01", 6) << NotAnInteger(QString::fromLatin1("\x7F" "ELF\x02\x01"));
    // Only the first 4096 characters of a line count: the 7 beyond them is never seen.
    QTest::newRow("line past 4096 characters") << QByteArray(4096, ' ') + "7\r\n" << NotAnInteger(QString(4096, u' '));
}

void KeyLoadTest::rejectsBadFilesKeepingKey()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    harness->load(Form1->Button1, harness->writeFile("bad.txt", bytes));
    QCOMPARE(harness->messages.size(), 1u);
    QCOMPARE(harness->messages[0].text, message);
    QCOMPARE(harness->messages[0].icon, QMessageBox::Critical);
    QCOMPARE(harness->messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // All of the key stays as it was, not only the entries from the bad line on.
    QCOMPARE(Key1, before);
    // The view shows the new file all the same.
    const QByteArray shown = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    QCOMPARE(Form1->Memo1->Lines->Text().toLatin1(), shown);
}

void KeyLoadTest::keepsBytesAsTheyAreInTheView()
{
    QByteArray everyByte;
    // NUL is left out because it ends the text, CR and LF because they break lines. The other 253
    // byte values must each come back from the view unchanged.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            everyByte += static_cast<char>(b);
    harness->load(Form1->Button1, harness->writeFile("bytes.txt", everyByte + "\r\n" + everyByte));
    QCOMPARE(Form1->Memo1->Lines->Text().toLatin1(), everyByte + "\r\n" + everyByte);
    QCOMPARE(harness->messages.at(0).text, NotAnInteger(QString::fromLatin1(everyByte)));
}

void KeyLoadTest::readsLogicalLinesNotWrappedOnes()
{
    // A first line far wider than the view wraps on screen but stays line 0.
    const TKeyTable key = RandomKey(4);
    QByteArray bytes = KeyFileBytes(key);
    // The blanks go in front of the first value, where they are allowed, so the key stays the
    // same. If wrapped pieces counted as lines, the first would be all blanks and the load would
    // be refused.
    bytes.prepend(QByteArray(600, ' '));
    harness->load(Form1->Button1, harness->writeFile("wide.txt", bytes));
    QVERIFY(harness->messages.empty());
    QCOMPARE(Key1, key);
}

void KeyLoadTest::readsLinesAsTheReferenceDoes()
{
    // The fixed seed gives the same 300 texts on every run, so a failure can be repeated; `shown`
    // adds the failing text in hex.
    std::mt19937 random(12);
    for (int round = 0; round < 300; ++round) {
        const QByteArray bytes = TrickyText(random, round);
        const QByteArray shown = "input " + bytes.toHex(' ');
        // Rounds that load a valid key change Key1, so a refused load is compared with the key
        // from just before it, not with `before`.
        const TKeyTable keyBefore = Key1;
        harness->messages.clear();
        harness->load(Form1->Button1, harness->writeFile("random.txt", bytes));

        const std::vector<std::string> lines = ReferenceLines(bytes.toStdString());
        const auto expectedLine = [&lines](std::size_t i) { return QByteArray::fromStdString(ReferenceViewLine(lines, i)); };
        // The index goes one past the last reference line, so that reading beyond the end is
        // compared too.
        for (std::size_t i = 0; i <= lines.size(); ++i) {
            const QByteArray viewLine = Form1->Memo1->Lines->Strings(static_cast<int>(i)).toLatin1();
            QVERIFY2(viewLine == expectedLine(i), "line " + QByteArray::number(i) + " reads " + viewLine.toHex(' ') + " instead of "
                                                      + expectedLine(i).toHex(' ') + " in " + shown);
        }
        TKeyTable key{};
        std::size_t line = 0;
        // Works out the expected key up to the first line the reference refuses; `line` then tells
        // which line the message must quote. If it reaches KeyLength, the whole key is good and no
        // message may appear. A value of -500 is stored as 12, its low byte.
        for (; line < KeyLength; ++line) {
            const std::optional<std::int32_t> value = ReferenceInteger(expectedLine(line).toStdString());
            if (!value)
                break;
            key[line] = static_cast<std::uint8_t>(*value);
        }
        if (line == KeyLength) {
            QVERIFY2(harness->messages.empty(), shown);
            QVERIFY2(Key1 == key, shown);
        } else {
            QVERIFY2(harness->messages.size() == 1, shown);
            QCOMPARE(harness->messages[0].text, NotAnInteger(QString::fromLatin1(expectedLine(line))));
            QVERIFY2(Key1 == keyBefore, shown);
        }
    }
}

void KeyLoadTest::cancelChangesNothing()
{
    const QString shown = Form1->Memo1->Lines->Text();
    // No path is queued, so the harness's chooser returns false without setting a file name, which
    // counts as a cancelled dialog.
    harness->click(Form1->Button1);
    QVERIFY(Form1->OpenDialog1->FileName.isEmpty());
    QCOMPARE(Form1->Memo1->Lines->Text(), shown);
    QCOMPARE(Key1, before);
    QVERIFY(harness->messages.empty());
}

void KeyLoadTest::reportsFilesThatCannotBeOpened()
{
    // The closing period is added after a final character above '.', not after '.', '-' or a blank.
    const struct {
        // The period depends on the last character's code: '-' is just below '.', while a letter,
        // even U+00FF, is above it. The last case, with an empty name, is the scratch folder
        // itself, which exists but cannot be read as a file.
        QString path;
        QString message;
    } cases[] = {
        {harness->path("missing.txt"), "Cannot open file " + harness->path("missing.txt") + "."},
        {harness->path("ends-"), "Cannot open file " + harness->path("ends-")},
        {harness->path("ends."), "Cannot open file " + harness->path("ends.")},
        {harness->path("ends "), "Cannot open file " + harness->path("ends ")},
        {harness->path("caf\u00e9"), "Cannot open file " + harness->path("caf\u00e9") + "."},
        {harness->path("\u00ff"), "Cannot open file " + harness->path("\u00ff") + "."},
        {harness->path(""), "Cannot open file " + harness->path("") + "."},
    };
    for (const auto& [filePath, message] : cases) {
        harness->messages.clear();
        harness->load(Form1->Button2, filePath);
        QCOMPARE(harness->messages.size(), 1u);
        QCOMPARE(harness->messages[0].text, message);
        // A failed open empties the view, which init() had filled, yet leaves the key alone.
        QCOMPARE(Form1->Memo2->Lines->Text(), QString());
        QCOMPARE(Key2, before);
    }
}

void KeyLoadTest::limitsTextToViewCapacity()
{
    const QByteArray line = "1234567\r\n";
    QByteArray largest = Repeat(line, static_cast<int>(TStrings::Capacity / line.size()));
    // Whole lines of 9 bytes rarely fill the capacity exactly, so up to 8 zeros make up the rest.
    // The limit is then tested at its very edge: this size loads, and one byte more is refused.
    largest += QByteArray(static_cast<int>(TStrings::Capacity) - largest.size(), '0');
    QCOMPARE(static_cast<std::size_t>(largest.size()), TStrings::Capacity);
    QElapsedTimer timer;
    timer.start();
    harness->load(Form1->Button1, harness->writeFile("largest.txt", largest));
    // The time is only reported; no limit is checked.
    qInfo("largest accepted file (%lld bytes) loaded in %lld ms", static_cast<long long>(largest.size()), timer.elapsed());
    QVERIFY(harness->messages.empty());
    QCOMPARE(Key1[0], 1234567 % 256);

    harness->load(Form1->Button1, harness->writeFile("too-large.txt", largest + "0"));
    QCOMPARE(harness->messages.size(), 1u);
    QCOMPARE(harness->messages[0].text, QStringLiteral("Text exceeds memo capacity."));
    QCOMPARE(Form1->Memo1->Lines->Text(), QString());
    // The refused load empties the view, but the key is still that of the largest file: 1234567 %
    // 256 = 135.
    QCOMPARE(Key1[0], 1234567 % 256);
}

void KeyLoadTest::endsPromptlyOnNonKeyFiles()
{
    // A gigabyte: a few megabytes of lines, then a hole that reads as NUL bytes.
    const QString huge = harness->writeFile("huge.txt", Repeat("1\r\n", 1 << 20));
    QVERIFY(QFile::resize(huge, qint64{1} << 30));
    const NonKeyFiles nonKeys(*harness);
    std::vector<NonKeyFile> cases = nonKeys.files();
    cases.push_back({huge, QStringLiteral("Text exceeds memo capacity.")});
    for (const auto& [filePath, message] : cases) {
        harness->messages.clear();
        harness->load(Form1->Button1, filePath);
        QCOMPARE(harness->messages.size(), 1u);
        QCOMPARE(harness->messages[0].text, message);
        QCOMPARE(Key1, before);
    }
}

void KeyLoadTest::endsPromptlyOnFileThatKeepsGrowing()
{
    // The file starts with a complete key and the writer only appends, so wherever the reading
    // stops, the first 256 lines give the same key.
    const QString growing = harness->writeKey("growing.txt", RandomKey(8));
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        QFile file(growing);
        if (!file.open(QIODevice::Append))
            return;
        const QByteArray lines = Repeat("1\r\n", 16384);
        // The size limit of 1 GiB keeps the disk from filling up if the load never ends.
        while (!stop && file.size() < (qint64{1} << 30))
            file.write(lines);
    });
    harness->load(Form1->Button1, growing);
    // The flag must be set before join(), which would otherwise wait for the writer to reach its
    // size limit. The checks come after join(), because a failed one returns at once, and
    // destroying a thread that is not joined ends the program.
    stop = true;
    writer.join();
    // However far the writer got, the load ended: with the key, or above the
    // capacity; or, where a file open for writing is not read (Windows),
    // refused, unless the load opened it first, which kept the writer out.
    if (harness->messages.empty())
        QCOMPARE(Key1, RandomKey(8));
#ifdef Q_OS_WIN
    else
        QCOMPARE(harness->messages.at(0).text, "Cannot open file " + growing + ".");
#else
    else
        QCOMPARE(harness->messages.at(0).text, QStringLiteral("Text exceeds memo capacity."));
#endif
}

void KeyLoadTest::titlesMessageBoxAfterExecutable()
{
    harness->load(Form1->Button1, harness->path("missing.txt"));
    // This test's executable is KeyLoad.Tests: cut at the first '.', lower case after the first character.
    QCOMPARE(harness->messages.at(0).caption, QStringLiteral("Keyload"));
}

QTEST_MAIN(KeyLoadTest)
#include "KeyLoadTest.moc"
