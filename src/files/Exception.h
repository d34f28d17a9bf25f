#pragma once

#include <QString>

#include <exception>

// The one error type of the files and platform layers. Nothing in the
// window catches it: the application object ends the running click handler
// and shows the message; keycmp prints it.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), what_(message_.toLocal8Bit()) {}

    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

// A message as it is shown. Kept on purpose: a message gets a closing period
// when its last character lies above '.', compared as an unsigned code, so
// not after '.', '-' or a blank; pinned by
// KeyLoadTest::reportsFilesThatCannotBeOpened.
inline QString WithClosingPeriod(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
