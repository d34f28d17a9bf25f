/*
 * Converts per platform, because std::filesystem::path holds wide characters on Windows and bytes
 * on POSIX.
 */
#include "NativePath.h"

#include <QFile>

std::filesystem::path NativePath(const QString& name)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}
