#pragma once

#include <QString>

#include <cstddef>
#include <exception>
#include <type_traits>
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

// The one error type of the files and platform layers. Nothing in the
// window catches it: the application object ends the running click handler
// and shows the message; keycmp prints it.
class Exception : public std::exception {
public:
    explicit Exception(QString message, ErrorDetail detail = {})
        : message_(std::move(message)),
          detail_(std::move(detail)),
          what_(message_.toLocal8Bit())
    {
    }

    const QString& Message() const { return message_; }
    const ErrorDetail& Detail() const { return detail_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    ErrorDetail detail_;
    QByteArray what_;
};

// A message as it is shown, in the window's QString or keycmp's UTF-8 bytes.
// Kept on purpose: a message gets a closing period when its last character
// lies above '.', compared as an unsigned code, so not after '.', '-' or a
// blank; pinned by KeyLoadTest::reportsFilesThatCannotBeOpened.
template <class Text>
Text WithClosingPeriod(Text message)
{
    if (message.size() == 0)
        return message;
    unsigned last = 0;
    if constexpr (std::is_same_v<Text, QString>)
        last = message.back().unicode();
    else
        last = static_cast<unsigned char>(message.back());
    if (last > u'.')
        message += '.';
    return message;
}
