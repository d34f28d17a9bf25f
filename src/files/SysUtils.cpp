#include "SysUtils.h"

namespace {

// The one home of the wording; a line is any text, never a format.
constexpr char InvalidIntegerEnd[] = "' is not a valid integer value";

} // namespace

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}

std::string InvalidIntegerText(std::string_view line)
{
    std::string text(1, '\'');
    return text.append(line).append(InvalidIntegerEnd);
}

Exception InvalidIntegerError(const QString& line)
{
    return Exception(u'\'' + line + QLatin1String(InvalidIntegerEnd));
}

Exception InvalidIntegerError(std::string_view line, std::size_t index)
{
    return Exception(InvalidIntegerError(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()))).Message(),
                     {index, std::string(line), {}});
}
