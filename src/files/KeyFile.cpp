#include "KeyFile.h"

#include "Exception.h"
#include "FileSystem.h"
#include "InputFile.h"
#include "KeyLines.h"
#include "KeyText.h"
#include "SysUtils.h"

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

TKeyTable KeyOfViewText(const std::string& text)
{
    const std::vector<std::string_view> lines = FirstLines(text, KeyLength);
    // As the view hands its lines out: cut to MaxLineLength, empty past the
    // last one.
    const auto line = [&lines](std::size_t i) {
        return i < lines.size() ? std::string(lines[i].substr(0, MaxLineLength)) : std::string();
    };
    const KeyFromLines read = ReadKeyFromLines(line);
    if (!read.key)
        throw InvalidIntegerError(line(read.firstBadLine), read.firstBadLine);
    return *read.key;
}

TKeyTable ReadKeyFile(const std::filesystem::path& path)
{
    if (path == "-")
        return KeyOfViewText(ReadViewTextOfStandardInput());
    return KeyOfViewText(
        ViewText(ReadTextFile(path, ViewCapacity, InputFile::Reading::ToEnd), NameOfPath(path)));
}
