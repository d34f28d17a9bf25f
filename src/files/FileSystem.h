#pragma once

#include "InputFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Reads a file for a text view: its text (TextOfFile), whose end at a NUL
// byte also ends the reading, so that /dev/zero reads as empty. Reading also
// stops after `capacity` bytes of text, so a huge file, a device without end
// or a FIFO never holds the program. A file that cannot be opened or read
// gives CannotOpen, with the system's reason; one with more text than the
// capacity gives TooLarge. `reading` says whether a FIFO, a device or a
// socket is read to its end (InputFile.h).
struct FileText {
    enum Status { Ok, CannotOpen, TooLarge };
    Status status;
    std::string bytes;
    std::error_code error = {};
};
FileText ReadTextFile(const std::filesystem::path& path, std::size_t capacity,
                      InputFile::Reading reading = InputFile::Reading::Available);
// The same from a file already opened, standard input among them.
FileText ReadTextFile(InputFile& file, std::size_t capacity);

// A path's name as a message gives it, in UTF-8: on POSIX its bytes, each
// one that is no part of a UTF-8 character shown as U+FFFD, on Windows its
// UTF-16 name.
std::string MessageNameOfPath(const std::filesystem::path& path);

// Replaces `path` with `bytes` only once all of them are written and
// flushed, so a failed write leaves any earlier file as it was; on Windows
// a file that another program holds open for a moment is replaced once it
// lets go, within about a second. On POSIX, in a folder that forbids new
// files, a `path` that may be written is written in place instead, once the
// room for all of `bytes` is reserved: a full disk, a quota or the
// file-size limit fail the save there too with the earlier file as it was
// (InPlaceWrite.h says what only a failing device can still break). A
// `path` that is there and is no regular file (a device, a FIFO, a socket:
// /dev/null, /dev/full) is written through, where it stands, and never
// replaced by a regular file. Raises "Cannot create file <path>" or "Stream
// write error", with the system's reason where it gives one.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);
