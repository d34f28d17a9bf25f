// keycmp reads a key file without a view (ReadKeyFile); the window loads it
// into its view and takes the key from the view's lines. Both must give the
// same key, or the same message, for every file. What the dialog will not
// wait for (NonKeyFiles: FIFOs, sockets, pipes, devices), keycmp reads to
// its end, as a name given on purpose: the CLI suite holds it to that.
#include "Exception.h"
#include "FileSystem.h"
#include "NativePath.h"
#include "FormHarness.h"
#include "KeyFile.h"

#include <QTest>

#include <random>

namespace {

// The message the window shows for the file, or none with the key it took.
struct Outcome {
    QString message;
    TKeyTable key{};
};

Outcome ThroughWindow(FormHarness& harness, const QString& path)
{
    harness.messages.clear();
    harness.load(Form1->Button1, path);
    if (!harness.messages.empty())
        return {harness.messages.at(0).text, {}};
    return {QString(), Key1};
}

Outcome WithoutView(const QString& path)
{
    try {
        return {QString(), ReadKeyFile(NativePath(path))};
    } catch (const Exception& error) {
        return {QString::fromStdString(WithClosingPeriod(error.Message())), {}};
    }
}

} // namespace

class KeyFileTest : public QObject {
    Q_OBJECT

private slots:
    void readsAsTheWindowLoads();
};

void KeyFileTest::readsAsTheWindowLoads()
{
    FormHarness harness;
    std::vector<QString> paths;
    const TKeyTable key = RandomKey(2);
    paths.push_back(harness.writeFile("crlf.txt", KeyFileBytes(key)));
    paths.push_back(harness.writeFile("lf.txt", KeyFileBytes(key, "\n")));
    paths.push_back(harness.writeFile("cr.txt", KeyFileBytes(key, "\r")));
    paths.push_back(harness.writeFile("no-last-break.txt", KeyFileBytes(key).chopped(2)));
    paths.push_back(harness.writeFile("ends-at-zero-byte.txt", KeyFileBytes(key).left(700) + QByteArray("\0" "5\r\n", 4)));
    paths.push_back(harness.writeFile("wide.txt", QByteArray(600, ' ') + KeyFileBytes(key)));
    paths.push_back(harness.writeFile("past-4096.txt", QByteArray(4096, ' ') + "7\r\n"));
    paths.push_back(harness.writeFile("too-large.txt", QByteArray(static_cast<int>(ViewCapacity) + 1, '1')));
    paths.push_back(harness.writeFile("empty.txt", QByteArray()));
    paths.push_back(harness.writeFile("cl\u00e9-\u9375.txt", KeyFileBytes(key)));
    paths.push_back(harness.path("missing.txt"));
    paths.push_back(harness.path("ends-"));
    std::mt19937 random(35);
    for (int round = 0; round < 300; ++round)
        paths.push_back(harness.writeFile(QStringLiteral("tricky-%1.txt").arg(round), TrickyText(random, round)));

    for (const QString& path : paths) {
        const Outcome window = ThroughWindow(harness, path);
        const Outcome read = WithoutView(path);
        QVERIFY2(read.message == window.message, qPrintable(path + ": " + read.message + " | " + window.message));
        QVERIFY2(read.key == window.key, qPrintable(path));
    }
}

QTEST_MAIN(KeyFileTest)
#include "KeyFileTest.moc"
