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
        throw Exception(QStringLiteral("Cannot open file %1").arg(name));
    if (file.status == FileText::TooLarge)
        throw Exception(QStringLiteral("Text exceeds memo capacity"));
    return NormaliseLineBreaks(file.bytes);
}

} // namespace

std::string ReadViewText(const QString& path)
{
    return ViewText(ReadTextFile(path, ViewCapacity), path);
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

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ReadKeyText(const QString& path)
{
    return path == QLatin1String("-") ? ReadViewTextOfStandardInput() : ReadViewText(path);
}

} // namespace

TKeyTable KeyOfViewText(const std::string& text)
{
    const auto line = ViewLines(text, KeyLength);
    const KeyFromLines read = ReadKeyFromLines(line);
    if (!read.key)
        throw InvalidIntegerError(Latin1(line(read.firstBadLine)));
    return *read.key;
}

TKeyTable ReadKeyFile(const QString& path)
{
    return KeyOfViewText(ReadKeyText(path));
}

SymbolKey ReadSymbolKeyFile(const QString& path, std::size_t size)
{
    const std::string text = ReadKeyText(path);
    const auto line = ViewLines(text, size);
    const SymbolKeyFromLines read = ReadSymbolKeyFromLines(line, size);
    switch (read.fault) {
    case SymbolKeyFromLines::None: break;
    case SymbolKeyFromLines::NotAnInteger: throw InvalidIntegerError(Latin1(line(read.badLine)));
    case SymbolKeyFromLines::WrongLength:
        throw Exception(QStringLiteral("'%1' holds %2 symbols, not %3").arg(Latin1(line(0))).arg(line(0).size()).arg(size));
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
