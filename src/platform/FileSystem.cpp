#include "FileSystem.h"

#include "Exception.h"
#include "InputFile.h"
#include "KeyText.h"

#include <QSaveFile>

#include <algorithm>
#include <string_view>

FileText ReadTextFile(const QString& path, std::size_t capacity)
{
    InputFile file(path);
    if (!file.isOpen())
        return {FileText::CannotOpen, {}};

    std::string bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t begin = bytes.size();
        // One byte past the capacity tells a full file from an oversized one.
        const std::size_t wanted = std::min(chunk, capacity + 1 - begin);
        bytes.resize(begin + wanted);
        const std::ptrdiff_t got = file.read(bytes.data() + begin, wanted);
        if (got < 0)
            return {FileText::CannotOpen, {}};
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

void WriteFileReplacing(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: with a buffer, a failing final flush is not reported by
    // commit() in this Qt version, and an empty file would replace the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Cannot create file %1").arg(path));
    if (file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
    if (!file.commit()) {
        // Qt 6.8 on Linux writes the file unnamed and names it only here,
        // so a folder that has gone passes the opening and fails here: the
        // file could not be created.
        if (file.error() == QFileDevice::RenameError)
            throw Exception(QStringLiteral("Cannot create file %1").arg(path));
        throw Exception(QStringLiteral("Stream write error"));
    }
}
