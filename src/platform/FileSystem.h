#pragma once

#include <QString>

#include <cstddef>
#include <string>

// Reads a file for a text view. Reading stops at the first NUL byte, since
// the text ends there, and after `capacity` bytes without one, so a huge
// file, a device without end or a FIFO never holds the program. A file that
// cannot be opened or read gives CannotOpen; one with more text than the
// capacity gives TooLarge.
struct FileText {
    enum Status { Ok, CannotOpen, TooLarge };
    Status status;
    std::string bytes;
};
FileText ReadTextFile(const QString& path, std::size_t capacity);

// Replaces `path` with `bytes` only once all of them are written and
// flushed, so a failed write leaves any earlier file as it was. Raises
// "Cannot create file <path>" or "Stream write error".
void WriteFileReplacing(const QString& path, const QByteArray& bytes);
