#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

// A key file opened for reading, in the way of the system it runs on, so
// that no file a person can name in the window's dialog holds the program:
// - POSIX: non-blocking, so that opening a FIFO without a writer, or reading
//   a terminal or socket with nothing to say, ends the read instead of
//   waiting for input that may never come (InputFile_unix.cpp);
// - Windows: others may read the file meanwhile and nobody may write it, so
//   one that another program holds open for writing is not opened; only
//   files on disk are read, never a pipe or a device (InputFile_win.cpp).
// What a person names on purpose is read to its end, whatever it is,
// waiting for what has not come yet: standard input, and the names on
// keycmp's command line (a process substitution, a FIFO whose writer
// starts late or writes slowly, a socket, a device).
class InputFile {
public:
    enum class Reading { Available,
                         ToEnd };
    explicit InputFile(const std::filesystem::path& path, Reading reading = Reading::Available);
    struct StandardInput {};
    explicit InputFile(StandardInput);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const;
    // The count of bytes read; 0 at the end or when nothing is there yet;
    // -1 on an error.
    std::ptrdiff_t read(char* data, std::size_t size);
    // Why the file did not open, or the last read failed.
    std::error_code error() const { return error_; }

private:
    // A file descriptor, or a Windows handle.
    std::intptr_t handle_;
    // Whether a read waits for what has not come yet.
    bool waits_ = false;
    std::error_code error_;
};
