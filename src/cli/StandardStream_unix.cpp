/*
 * Writes to the POSIX descriptors and puts out a last text when a signal ends the program.
 * SetTextOnInterrupt leaves that text in a fixed buffer and its length in an atomic, and
 * WriteTextAndEnd reads both when a signal arrives. The handlers are installed by the first call
 * of SetTextOnInterrupt, so until then the signals act as they did at the start.
 */
#include "StandardStream.h"

#include "SystemError.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int Descriptor(StandardStream stream)
{
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

// Read by the signal handler, which may only call what is safe there.
char gInterruptText[1024];
std::atomic<std::size_t> gInterruptLength{0};

extern "C" void WriteTextAndEnd(int signal)
{
    const std::size_t length = gInterruptLength.load();
    if (length != 0) {
        const ssize_t wrote = ::write(STDERR_FILENO, gInterruptText, length);
        static_cast<void>(wrote);
    }
    // The signal is blocked while its handler runs, so the one raised here takes effect on return,
    // and the default action then ends the program as killed by that signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

std::error_code WriteAll(StandardStream stream, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(Descriptor(stream), bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write may take only part of the bytes and the loop goes on with the rest; a result of
        // 0 counts as an error, since retrying it might never end.
        if (wrote <= 0)
            return wrote < 0 ? LastSystemError() : std::make_error_code(std::errc::io_error);
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
}

bool IsTerminal(StandardStream stream)
{
    return ::isatty(Descriptor(stream)) != 0;
}

int TerminalColumns(StandardStream stream)
{
    winsize size{};
    if (::ioctl(Descriptor(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void SetTextOnInterrupt(std::string_view text)
{
    static const bool installed = [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction action {};
            // A signal the program was started with ignored stays ignored.
            if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
                continue;
            action.sa_handler = WriteTextAndEnd;
            ::sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    static_cast<void>(installed);
    // With the length at 0 during the copy, a signal that arrives midway writes nothing rather
    // than a mix of two texts.
    gInterruptLength.store(0);
    const std::size_t length = std::min(text.size(), sizeof gInterruptText);
    std::copy_n(text.data(), length, gInterruptText);
    gInterruptLength.store(length);
}
