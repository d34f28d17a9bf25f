#pragma once

#include "Application.h"
#include "KeyTable.h"
#include "Unit1.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QMetaType>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

// Creates the real main form as the program does and stands in for the
// person only where one would act: choosing a file in the dialog and
// dismissing the error message box.
class FormHarness {
public:
    FormHarness();
    ~FormHarness();
    FormHarness(const FormHarness&) = delete;
    FormHarness& operator=(const FormHarness&) = delete;

    // The next dialog "chooses" this path; without one queued it is cancelled.
    void chooseNext(const QString& path) { choices_.push_back(path); }
    void click(TButton* button);
    void load(TButton* button, const QString& path);

    QString writeFile(const QString& name, const QByteArray& bytes) const;
    QString writeKey(const QString& name, const TKeyTable& key) const;
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Makes the scratch folder the current directory, where the save writes.
    void enterScratchFolder() const;

    std::vector<MessageBoxRequest> messages;

private:
    QTemporaryDir dir_;
    std::deque<std::optional<QString>> choices_;
};

// The harness of a suite that makes one per test in init(). Qt Test skips
// cleanup() after an init() that failed, so renewing first releases the
// harness such an init() left, before the next test makes its forms; the
// suite object releases the last one, before the application object goes.
using HarnessSlot = std::unique_ptr<FormHarness>;
inline void RenewHarness(HarnessSlot& slot)
{
    slot.reset();
    slot = std::make_unique<FormHarness>();
}

// Runs `step` at every dispatch point of the event loop, that is once each
// time pending events are processed, until it returns true or the returned
// scope ends. A step that uses the test's locals must not outlive them: its
// next dispatch point may come in the next test.
class DispatchScope {
public:
    explicit DispatchScope(QObject* probe) : probe_(probe) {}
    ~DispatchScope() { delete probe_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    QPointer<QObject> probe_;
};
[[nodiscard]] DispatchScope AtEachDispatch(std::function<bool()> step);

Q_DECLARE_METATYPE(TKeyTable)

QByteArray KeyFileBytes(const TKeyTable& key, const QByteArray& lineEnd = "\r\n");
TKeyTable IdentityKey();
TKeyTable ReversedKey();
TKeyTable ConstantKey(std::uint8_t value);
TKeyTable RandomKey(unsigned seed);
// Key re-indexed by the affine map of row `row`: entry i = key[start + i * step].
TKeyTable Reindexed(const TKeyTable& key, PermIndex row);

QByteArray ReadFile(const QString& path);
// Round `round` of a series of texts that a key file's reading must get
// right: every third a key file of mixed line ends with the odd stray byte,
// the others short runs of line ends, digits, signs and bytes a text
// document might take for a break.
QByteArray TrickyText(std::mt19937& random, int round);
// Lines of a text as the result file holds them, each ended by CR LF.
QByteArray CrLfLines(const QStringList& lines);
// The result list after a compare operation: key 1, three empty lines, the count.
QByteArray ReportText(const TKeyTable& key1, int bestCount);
