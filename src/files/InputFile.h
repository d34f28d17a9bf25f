#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// A key file opened for reading, in the way of the system it runs on, so
// that no file a person can name holds the program:
// - POSIX: non-blocking, so that opening a FIFO without a writer, or reading
//   a terminal or socket with nothing to say, ends the read instead of
//   waiting for input that may never come (InputFile_unix.cpp);
// - Windows: others may read the file meanwhile and nobody may write it, so
//   one that another program holds open for writing is not opened; only
//   files on disk are read, never a pipe or a device (InputFile_win.cpp).
// Standard input is the exception, which a person names on purpose: it is
// read to its end, whatever it is, waiting for what has not come yet.
class InputFile {
public:
    explicit InputFile(const QString& path);
    struct StandardInput {};
    explicit InputFile(StandardInput);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const;
    // The count of bytes read; 0 at the end or when nothing is there yet;
    // -1 on an error.
    std::ptrdiff_t read(char* data, std::size_t size);

private:
    // A file descriptor, or a Windows handle.
    std::intptr_t handle_;
    // Whether a read waits for what has not come yet.
    bool waits_ = false;
};
