/*
 * Reads through a POSIX descriptor opened non-blocking, so a FIFO without a writer gives no data
 * instead of holding the caller.
 */
#include "InputFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

InputFile::InputFile(const QString& path)
    : handle_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
{
}

InputFile::~InputFile()
{
    if (isOpen())
        ::close(static_cast<int>(handle_));
}

bool InputFile::isOpen() const
{
    return handle_ >= 0;
}

std::ptrdiff_t InputFile::read(char* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), data, size);
        if (got >= 0)
            return got;
        // An interrupted read is repeated; no data for now gives 0, the same as the end.
        if (errno != EINTR)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}
