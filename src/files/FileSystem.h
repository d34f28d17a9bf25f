#pragma once

#include <QString>

#include <cstddef>
#include <string>

// Reads a file for a text view: its text (TextOfFile), whose end at a NUL
// byte also ends the reading, so that /dev/zero reads as empty. Reading also
// stops after `capacity` bytes of text, so a huge file, a device without end
// or a FIFO never holds the program. A file that cannot be opened or read
// gives CannotOpen; one with more text than the capacity gives TooLarge.
struct FileText {
    enum Status { Ok, CannotOpen, TooLarge };
    Status status;
    std::string bytes;
};
FileText ReadTextFile(const QString& path, std::size_t capacity);
// The same from a file already opened, standard input among them.
class InputFile;
FileText ReadTextFile(InputFile& file, std::size_t capacity);

// Replaces `path` with `bytes` only once all of them are written and
// flushed, so a failed write leaves any earlier file as it was; on Windows
// a file that another program holds open for a moment is replaced once it
// lets go, within about a second. On POSIX, in a folder that forbids new
// files, a `path` that may be written is written in place instead, once the
// room for all of `bytes` is reserved: a full disk, a quota or the
// file-size limit fail the save there too with the earlier file as it was
// (InPlaceWrite.h says what only a failing device can still break). Raises
// "Cannot create file <path>" or "Stream write error".
void WriteFileReplacing(const QString& path, const QByteArray& bytes);
