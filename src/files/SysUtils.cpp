#include "SysUtils.h"

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}

Exception InvalidIntegerError(const QString& line)
{
    return Exception(QStringLiteral("'%1' is not a valid integer value").arg(line));
}
