#include "FileSystem.h"

#include "Exception.h"
#include "InputFile.h"
#include "KeyText.h"

#include <QFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include "InPlaceWrite.h"
#endif

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

FileText ReadTextFile(const std::filesystem::path& path, std::size_t capacity, InputFile::Reading reading)
{
    InputFile file(path, reading);
    return ReadTextFile(file, capacity);
}

FileText ReadTextFile(InputFile& file, std::size_t capacity)
{
    if (!file.isOpen())
        return {FileText::CannotOpen, {}, file.error()};

    std::string bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t begin = bytes.size();
        // One byte past the capacity tells a full file from an oversized one.
        const std::size_t wanted = std::min(chunk, capacity + 1 - begin);
        bytes.resize(begin + wanted);
        const std::ptrdiff_t got = file.read(bytes.data() + begin, wanted);
        if (got < 0)
            return {FileText::CannotOpen, {}, file.error()};
        const std::size_t fresh = static_cast<std::size_t>(got);
        const std::size_t freshText = TextOfFile(std::string_view(bytes).substr(begin, fresh)).size();
        bytes.resize(begin + freshText);
        // The text ended at a NUL, or the file has nothing more for now.
        if (freshText < fresh || got == 0)
            return {FileText::Ok, std::move(bytes)};
        if (bytes.size() > capacity)
            return {FileText::TooLarge, {}};
    }
}

std::filesystem::path NativePath(const QString& name)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QString NameOfPath(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

namespace {

// A program that opens a freshly written file for a moment, as a virus
// scanner, the search indexer or a sync client does, keeps Windows from
// replacing it meanwhile: the replace is tried again for about a second
// before the save gives up. POSIX replaces a file that others hold open.
#ifdef Q_OS_WIN
constexpr int ReplaceAttempts = 11;
#else
constexpr int ReplaceAttempts = 1;
#endif
constexpr std::chrono::milliseconds ReplacePause{100};

Exception CannotCreate(const QString& path, const QString& reason)
{
    return Exception(QStringLiteral("Cannot create file ") + path, {{}, {}, reason.toStdString()});
}

// One write of the whole file beside `path` and its replace of `path`;
// false when only the replace failed.
bool WriteAndReplace(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: with a buffer, a failing final flush is not reported by
    // commit() in this Qt version, and an empty file would replace the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
#ifdef Q_OS_UNIX
        // A folder may forbid new files while the file in it may be written
        // (a folder of another user's that shares the file): where no file
        // can be made beside it, the file is written in place. Qt's own
        // fallback for it (setDirectWriteFallback) truncates the file as it
        // opens it, so a failing write would leave it partly written.
        switch (WriteInPlace(path, bytes)) {
        case InPlaceWrite::Written:
            return true;
        case InPlaceWrite::Failed:
            throw Exception(QStringLiteral("Stream write error"));
        case InPlaceWrite::NotOpened:
            break;
        }
#endif
        throw CannotCreate(path, file.errorString());
    }
    if (file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"), {{}, {}, file.errorString().toStdString()});
    if (file.commit())
        return true;
    // The new file could not take the old one's name: on Windows another
    // program holds the old one open; Qt 6.8 on Linux writes the file
    // unnamed and names it only here, so a folder that has gone passes the
    // opening and fails here.
    if (file.error() == QFileDevice::RenameError)
        return false;
    throw Exception(QStringLiteral("Stream write error"), {{}, {}, file.errorString().toStdString()});
}

} // namespace

void WriteFileReplacing(const QString& path, const QByteArray& bytes)
{
#ifdef Q_OS_UNIX
    // Before a byte is written, beside the file or in place: past the limit
    // the write would end the program instead of failing.
    if (!FitsFileSizeLimit(bytes.size()))
        throw Exception(QStringLiteral("Stream write error"), {{}, {}, "File too large"});
    const SpecialFileWrite through = WriteThroughSpecialFile(path, bytes);
    switch (through.status) {
    case SpecialFileWrite::Written:
        return;
    case SpecialFileWrite::NotOpened:
        throw CannotCreate(path, QString::fromStdString(through.error.message()));
    case SpecialFileWrite::Failed:
        throw Exception(QStringLiteral("Stream write error"), {{}, {}, through.error.message()});
    case SpecialFileWrite::NoSpecialFile:
        break;
    }
#endif
    for (int attempt = 1; !WriteAndReplace(path, bytes); ++attempt) {
        if (attempt == ReplaceAttempts)
            throw CannotCreate(path, {});
        std::this_thread::sleep_for(ReplacePause);
    }
}
