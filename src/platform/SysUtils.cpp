/*
 * Converts integers to and from text, leaving the syntax to ParseInteger and turning its refusal
 * into an Exception.
 */
#include "SysUtils.h"

#include "Exception.h"
#include "IntegerText.h"

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}

std::int32_t StrToInt(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    if (const auto value = ParseInteger(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return *value;
    throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
}
