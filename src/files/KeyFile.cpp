/*
 * Turns text from a file or standard input into a key, and failures into an Exception with a
 * readable message. ViewText checks a read's status and normalises its line breaks, then ViewLines
 * hands single lines to the parsers. These report a bad line by index, so the same line function
 * supplies the text quoted in the message. InverseOfKey takes a key already read and says why it
 * has no inverse.
 */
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

std::string ViewText(const FileText& file, const std::string& name)
{
    // Both statuses are tested before the bytes are used, so a failed or oversized read never
    // reaches a parser as partial text.
    if (file.status == FileText::CannotOpen)
        throw Exception("Cannot open file " + name, {{}, {}, file.error.message()});
    if (file.status == FileText::TooLarge)
        throw Exception("Text exceeds memo capacity");
    return NormaliseLineBreaks(file.bytes);
}

} // namespace

std::string ReadViewText(const std::filesystem::path& path)
{
    return ViewText(ReadTextFile(path, ViewCapacity), MessageNameOfPath(path));
}

std::string ReadViewTextOfStandardInput()
{
    InputFile input{InputFile::StandardInput{}};
    return ViewText(ReadTextFile(input, ViewCapacity), "-");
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
    // Only a path of exactly "-" means standard input, so a file of that name is reached as "./-";
    // ReadViewText makes no such exception.
    if (path == "-")
        return ReadViewTextOfStandardInput();
    return ViewText(ReadTextFile(path, ViewCapacity, InputFile::Reading::ToEnd), MessageNameOfPath(path));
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
    // Kept in a local because the line function refers into this text until the last message is
    // built.
    const std::string text = KeyFileText(path);
    const auto line = ViewLines(text, size);
    const SymbolKeyFromLines read = ReadSymbolKeyFromLines(line, size);
    // Every case but None throws, so the key is dereferenced below only after a read without
    // fault.
    switch (read.fault) {
    case SymbolKeyFromLines::None: break;
    case SymbolKeyFromLines::NotAnInteger: throw InvalidIntegerError(line(read.badLine), read.badLine);
    case SymbolKeyFromLines::WrongLength:
        // Counted on the single-byte line, since in UTF-8 a character from 0x80 up takes two
        // bytes.
        throw Exception("'" + Latin1ToUtf8(line(0)) + "' holds " + std::to_string(line(0).size()) + " symbols, not "
                        + std::to_string(size));
    case SymbolKeyFromLines::NothingKnown: throw Exception("No entry of the key is known");
    }
    return *read.key;
}

SymbolKey InverseOfKey(const SymbolKey& key)
{
    const KeyInverse inverted = InvertKey(key);
    if (inverted.inverse)
        return *inverted.inverse;
    // Lines and characters counted from 1, as an editor counts them.
    const auto number = [](std::size_t i) { return std::to_string(i + 1); };
    if (inverted.unknownAt)
        throw Exception("The key has no inverse: " + std::string(key.letters ? "character " : "line ")
                        + number(*inverted.unknownAt) + " is '?'");
    const std::uint8_t value = key.values[inverted.second];
    std::string symbol = std::to_string(value);
    if (key.letters)
        symbol = std::string(1, '\'').append(Latin1ToUtf8(std::string(1, static_cast<char>(value)))).append(1, '\'');
    throw Exception("The key has no inverse: " + symbol + " stands on "
                    + (key.letters ? "characters " : "lines ") + number(inverted.first) + " and "
                    + number(inverted.second));
}
