#include "FormHarness.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTest>

#include <random>

namespace {

// A posted event is delivered at the next dispatch of pending events, and
// one posted while events are dispatched waits for the next dispatch, so
// reposting it on delivery visits every dispatch point exactly once.
class DispatchProbe : public QObject {
public:
    explicit DispatchProbe(std::function<bool()> step) : step_(std::move(step)) {}

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (step_())
            deleteLater();
        else
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    std::function<bool()> step_;
};

} // namespace

FormHarness::FormHarness()
{
    Application->CreateForm(Form1);
    Form1->show();
    // As for a person, who clicks in a window that is already active.
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        qFatal("the main window did not become active");
    Application->SetMessageBox([this](const MessageBoxRequest& request) { messages.push_back(request); });
    TOpenDialog::SetChooser([this](TOpenDialog& dialog) {
        if (choices_.empty())
            return false;
        const std::optional<QString> choice = choices_.front();
        choices_.pop_front();
        if (!choice)
            return false;
        dialog.FileName = *choice;
        return true;
    });
}

FormHarness::~FormHarness()
{
    TOpenDialog::SetChooser({});
    Application->SetMessageBox({});
    Application->DestroyForms();
    Form1 = nullptr;
}

void FormHarness::click(TButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void FormHarness::load(TButton* button, const QString& filePath)
{
    chooseNext(filePath);
    click(button);
}

QString FormHarness::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(file.fileName()));
    return file.fileName();
}

QString FormHarness::writeKey(const QString& name, const TKeyTable& key) const
{
    return writeFile(name, KeyFileBytes(key));
}

void FormHarness::enterScratchFolder() const
{
    QDir::setCurrent(dir_.path());
}

DispatchScope AtEachDispatch(std::function<bool()> step)
{
    auto* probe = new DispatchProbe(std::move(step));
    QCoreApplication::postEvent(probe, new QEvent(QEvent::User));
    return DispatchScope(probe);
}

QByteArray KeyFileBytes(const TKeyTable& key, const QByteArray& lineEnd)
{
    QByteArray bytes;
    for (const std::uint8_t value : key)
        bytes += QByteArray::number(value) + lineEnd;
    return bytes;
}

TKeyTable IdentityKey()
{
    TKeyTable key;
    for (std::size_t i = 0; i < KeyLength; ++i)
        key[i] = static_cast<std::uint8_t>(i);
    return key;
}

TKeyTable ReversedKey()
{
    TKeyTable key;
    for (std::size_t i = 0; i < KeyLength; ++i)
        key[i] = static_cast<std::uint8_t>(255 - i);
    return key;
}

TKeyTable ConstantKey(std::uint8_t value)
{
    TKeyTable key;
    key.fill(value);
    return key;
}

TKeyTable RandomKey(unsigned seed)
{
    std::mt19937 random(seed);
    TKeyTable key;
    for (auto& value : key)
        value = static_cast<std::uint8_t>(random());
    return key;
}

TKeyTable Reindexed(const TKeyTable& key, PermIndex row)
{
    TKeyTable result;
    for (std::size_t i = 0; i < KeyLength; ++i)
        result[i] = key[(PermStart(row) + i * PermStep(row)) % KeyLength];
    return result;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray CrLfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QByteArray ReportText(const TKeyTable& key1, int bestCount)
{
    QStringList lines;
    for (const std::uint8_t value : key1)
        lines << QString::number(value);
    lines << QString() << QString() << QString() << QStringLiteral("Common keys found = %1").arg(bestCount);
    return CrLfLines(lines);
}

QByteArray TrickyText(std::mt19937& random, int round)
{
    // Line ends, digits and signs, and bytes that a text document might take
    // for a break or change: vertical tab, form feed, the information
    // separators, next line, no-break space; now and then any byte, NUL too.
    const QByteArray alphabet("\r\n\r\n0123456789 -$x\x0B\x0C\x1C\x1D\x1E\x85\xA0\t");
    const QByteArray lineEnds[] = {"\r\n", "\n", "\r"};
    const auto pick = [&random](auto size) { return static_cast<qsizetype>(random() % static_cast<unsigned>(size)); };
    QByteArray bytes;
    if (round % 3 == 0) {
        // A key file with mixed line ends and the odd byte in some lines,
        // so that lines deep in the file are read and sometimes refused.
        for (int line = 0; line < 260; ++line) {
            bytes += QByteArray::number(static_cast<int>(random() % 1000) - 500);
            if (pick(64) == 0)
                bytes += alphabet[pick(alphabet.size())];
            bytes += lineEnds[pick(3)];
        }
    } else {
        for (int length = static_cast<int>(pick(48)); length > 0; --length)
            bytes += pick(8) == 0 ? static_cast<char>(random()) : alphabet[pick(alphabet.size())];
    }
    return bytes;
}
