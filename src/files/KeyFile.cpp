#include "KeyFile.h"

#include "Exception.h"
#include "FileSystem.h"
#include "InputFile.h"
#include "KeyInverse.h"
#include "KeyLines.h"
#include "KeyText.h"
#include "SymbolKeyLines.h"
#include "SysUtils.h"

#include <functional>
#include <string_view>
#include <vector>

namespace {

std::string ViewText(const FileText& file, const QString& name)
{
    if (file.status == FileText::CannotOpen)
        throw Exception(QStringLiteral("Cannot open file ") + name, {{}, {}, file.error.message()});
    if (file.status == FileText::TooLarge)
        throw Exception(QStringLiteral("Text exceeds memo capacity"));
    return NormaliseLineBreaks(file.bytes);
}

} // namespace

std::string ReadViewText(const QString& path)
{
    return ViewText(ReadTextFile(NativePath(path), ViewCapacity), path);
}

std::string ReadViewTextOfStandardInput()
{
    InputFile input{InputFile::StandardInput{}};
    return ViewText(ReadTextFile(input, ViewCapacity), QStringLiteral("-"));
}

namespace {

// The first `count` lines of a view's text as the view hands its lines out:
// cut to MaxLineLength, empty past the last one. The text must outlive them.
std::function<std::string(std::size_t)> ViewLines(const std::string& text, std::size_t count)
{
    return [lines = FirstLines(text, count)](std::size_t i) {
        return i < lines.size() ? std::string(lines[i].substr(0, MaxLineLength)) : std::string();
    };
}

std::string KeyFileText(const std::filesystem::path& path)
{
    if (path == "-")
        return ReadViewTextOfStandardInput();
    return ViewText(ReadTextFile(path, ViewCapacity, InputFile::Reading::ToEnd), NameOfPath(path));
}

} // namespace

TKeyTable KeyOfViewText(const std::string& text)
{
    const auto line = ViewLines(text, KeyLength);
    const KeyFromLines read = ReadKeyFromLines(line);
    if (!read.key)
        throw InvalidIntegerError(line(read.firstBadLine), read.firstBadLine);
    return *read.key;
}

TKeyTable ReadKeyFile(const std::filesystem::path& path)
{
    return KeyOfViewText(KeyFileText(path));
}

SymbolKey ReadSymbolKeyFile(const std::filesystem::path& path, std::size_t size)
{
    const std::string text = KeyFileText(path);
    const auto line = ViewLines(text, size);
    const SymbolKeyFromLines read = ReadSymbolKeyFromLines(line, size);
    switch (read.fault) {
    case SymbolKeyFromLines::None: break;
    case SymbolKeyFromLines::NotAnInteger: throw InvalidIntegerError(line(read.badLine), read.badLine);
    case SymbolKeyFromLines::WrongLength:
        throw Exception(QStringLiteral("'%1' holds %2 symbols, not %3")
                            .arg(QString::fromLatin1(line(0).data(), static_cast<qsizetype>(line(0).size())))
                            .arg(line(0).size())
                            .arg(size));
    case SymbolKeyFromLines::NothingKnown: throw Exception(QStringLiteral("No entry of the key is known"));
    }
    return *read.key;
}

SymbolKey InverseOfKey(const SymbolKey& key)
{
    const KeyInverse inverted = InvertKey(key);
    if (inverted.inverse)
        return *inverted.inverse;
    // Lines and characters counted from 1, as an editor counts them.
    const QString place = key.letters ? QStringLiteral("character %1") : QStringLiteral("line %1");
    if (inverted.unknownAt)
        throw Exception(QStringLiteral("The key has no inverse: %1 is '?'").arg(place.arg(*inverted.unknownAt + 1)));
    const std::uint8_t value = key.values[inverted.second];
    const QString symbol = key.letters ? QStringLiteral("'%1'").arg(QChar(value)) : QString::number(value);
    const QString places = key.letters ? QStringLiteral("characters %1 and %2") : QStringLiteral("lines %1 and %2");
    throw Exception(QStringLiteral("The key has no inverse: %1 stands on %2")
                        .arg(symbol, places.arg(inverted.first + 1).arg(inverted.second + 1)));
}
