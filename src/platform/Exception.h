#pragma once

#include <QString>

#include <exception>

// The one error type of the platform layer. Nothing in the program catches it:
// the application object ends the running click handler and shows the message.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), what_(message_.toLocal8Bit()) {}

    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};
