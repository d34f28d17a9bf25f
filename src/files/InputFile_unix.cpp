/*
 * Opens a path, or a duplicate of standard input, as a descriptor and reads from it. The mode
 * chosen at construction decides what happens when no input is there yet: Available gives 0 at
 * once, ToEnd waits for more.
 */
#include "InputFile.h"

#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int Open(const std::filesystem::path& path, InputFile::Reading reading)
{
    const int wait = reading == InputFile::Reading::ToEnd ? 0 : O_NONBLOCK;
    int fd;
    // Without O_NONBLOCK, opening a FIFO waits for a writer, and a signal may interrupt that wait.
    do
        fd = ::open(path.c_str(), O_RDONLY | wait | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path, Reading reading)
    : handle_(Open(path, reading)),
      waits_(reading == Reading::ToEnd)
{
    if (handle_ < 0)
        error_ = LastSystemError();
}

// The duplicate lets the destructor close its own descriptor while the process keeps standard
// input.
InputFile::InputFile(StandardInput) : handle_(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)),
                                      waits_(true)
{
    if (handle_ < 0)
        error_ = LastSystemError();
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
        const bool nothingYet = errno == EAGAIN || errno == EWOULDBLOCK;
        // Standard input left non-blocking by whoever started the program:
        // its end is not reached until it says so.
        if (nothingYet && waits_) {
            // Sleeps without a time limit until input, a hang-up or an error shows, then reads
            // again to learn which; a signal just starts another round.
            pollfd ready{static_cast<int>(handle_), POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                error_ = LastSystemError();
                return -1;
            }
            continue;
        }
        if (errno != EINTR) {
            if (nothingYet)
                return 0;
            error_ = LastSystemError();
            return -1;
        }
    }
}
