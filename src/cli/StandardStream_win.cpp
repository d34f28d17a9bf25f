/*
 * Sends UTF-8 text to a Windows console as UTF-16, and to a file or pipe as the bytes they are.
 * WriteAll asks on each call which of the two the handle is, so redirected output takes the plain
 * path. SetTextOnInterrupt keeps a text and its length in globals, which the console control
 * handler writes through the same WriteAll.
 */
#include "StandardStream.h"

#include "SystemError.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

HANDLE Handle(StandardStream stream)
{
    return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

std::error_code LastError()
{
    const std::error_code error = LastSystemError();
    // A pipe whose reader has closed it.
    if (error.value() == ERROR_NO_DATA || error.value() == ERROR_BROKEN_PIPE)
        return std::make_error_code(std::errc::broken_pipe);
    return error;
}

std::error_code WriteToConsole(HANDLE console, std::string_view bytes)
{
    // MultiByteToWideChar fails on a length of 0, so empty text ends here as a success.
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    // The first conversion, given no buffer, only returns the number of UTF-16 units needed; the
    // second fills the string of that size.
    std::wstring text(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), static_cast<int>(text.size()));
    std::wstring_view left(text);
    while (!left.empty()) {
        DWORD wrote = 0;
        if (!::WriteConsoleW(console, left.data(), static_cast<DWORD>(std::min<std::size_t>(left.size(), 16384)), &wrote,
                             nullptr))
            return LastError();
        left.remove_prefix(wrote);
    }
    return {};
}

char gInterruptText[1024];
std::atomic<std::size_t> gInterruptLength{0};

// Runs on a thread of its own when Ctrl-C or Ctrl-Break is pressed or the
// console closes; the default handler then ends the program.
BOOL WINAPI WriteTextOnInterrupt(DWORD)
{
    WriteAll(StandardStream::Error, std::string_view(gInterruptText, gInterruptLength.load()));
    // FALSE passes the event on to the next handler, which is what lets the default one end the
    // program.
    return FALSE;
}

} // namespace

std::error_code WriteAll(StandardStream stream, std::string_view bytes)
{
    const HANDLE handle = Handle(stream);
    if (IsConsole(handle))
        return WriteToConsole(handle, bytes);
    // WriteFile takes a 32-bit length, so each call gets at most 1 GiB: 2.5 GiB goes out in at
    // least three calls.
    while (!bytes.empty()) {
        DWORD wrote = 0;
        if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30)), &wrote,
                         nullptr))
            return LastError();
        bytes.remove_prefix(wrote);
    }
    return {};
}

bool IsTerminal(StandardStream stream)
{
    return IsConsole(Handle(stream));
}

int TerminalColumns(StandardStream stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // The window's edges are both inclusive, hence the 1 added: Left 0 and Right 119 make 120
    // columns. The window is measured, not the buffer, which may be wider.
    if (::GetConsoleScreenBufferInfo(Handle(stream), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

void SetTextOnInterrupt(std::string_view text)
{
    static const bool installed = ::SetConsoleCtrlHandler(WriteTextOnInterrupt, TRUE) != 0;
    static_cast<void>(installed);
    // A handler that loads the length during the copy finds 0 and writes nothing.
    gInterruptLength.store(0);
    const std::size_t length = std::min(text.size(), sizeof gInterruptText);
    std::copy_n(text.data(), length, gInterruptText);
    gInterruptLength.store(length);
}
