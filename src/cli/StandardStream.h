#pragma once

#include <string_view>
#include <system_error>

// keycmp's standard output and standard error, written straight to the
// system, with nothing kept back in a buffer, so that a failed write is
// known at the write that failed (StandardStream_unix.cpp,
// StandardStream_win.cpp). Text is UTF-8 and lines end with LF alone on
// every system; a Windows console is given the text as UTF-16, so that it
// shows names outside ASCII as they are.
enum class StandardStream { Output,
                            Error };

// Writes all of `bytes`; the system's error where that failed, and
// std::errc::broken_pipe where the reader has gone (a closed pipe, with
// SIGPIPE ignored as some service managers leave it, and on Windows).
std::error_code WriteAll(StandardStream stream, std::string_view bytes);

// The one message of a failed write to standard output, on standard error;
// none where the reader has gone, as the other tools of a pipeline end.
void ReportOutputFailure(std::error_code error);

bool IsTerminal(StandardStream stream);
// The terminal's width in columns; 80 where it does not say, or the stream
// is no terminal.
int TerminalColumns(StandardStream stream);

// What standard error gets when Ctrl-C, TERM or HUP ends the program, before
// it ends as it would have: the progress bar's erasing. Copied, up to 1 KiB.
void SetTextOnInterrupt(std::string_view text);
