#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

// What a person at a terminal needs beyond the window's message, which
// keycmp prints with it: the line of the file the message is about (counted
// from 0) with that line's bytes, and the system's reason where a file could
// not be opened, read or written. The window shows the message alone.
struct ErrorDetail {
    std::optional<std::size_t> line;
    std::string lineText;
    std::string reason;
};

// The one error type of the files and platform layers, its message in
// UTF-8, so that keycmp, which links no Qt, prints it as it is; the window
// takes it into its own strings where it shows it. Nothing in the window
// catches it: the application object ends the running click handler and
// shows the message; keycmp prints it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, ErrorDetail detail = {})
        : message_(std::move(message)), detail_(std::move(detail))
    {
    }

    const std::string& Message() const { return message_; }
    const ErrorDetail& Detail() const { return detail_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    ErrorDetail detail_;
};

// A message as it is shown, in the window and by keycmp. Kept on purpose: a
// message gets a closing period when its last character lies above '.',
// compared as an unsigned code, so not after '.', '-' or a blank; pinned by
// KeyLoadTest::reportsFilesThatCannotBeOpened. A character outside ASCII
// ends in a byte above 0x7F, as its UTF-16 code lies above '.'.
inline std::string WithClosingPeriod(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}
