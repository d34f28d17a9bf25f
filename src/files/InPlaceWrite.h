#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

// POSIX only: what a save needs there beyond the replace of a file
// (FileReplace.h, InPlaceWrite_unix.cpp).

// Whether a file of `size` bytes stays within the process's file-size limit
// (RLIMIT_FSIZE). A write past the limit fails, and first raises SIGXFSZ,
// which ends a program that has not set it aside: a save checks before it
// writes a byte, so that the limit fails it as a full disk would.
bool FitsFileSizeLimit(std::uint64_t size);

// Writes `bytes` over the file at `path`, where it stands, for a folder that
// forbids new files beside it. The room for all of them is reserved first,
// so a full disk, a quota or the file-size limit fail the write while the
// file's earlier bytes still stand; after that only a failing device or a
// file system that rewrites every block it is given anew (copy-on-write)
// can stop it part-way.
enum class InPlaceWrite {
    NotOpened, // the file is not there or may not be written
    Failed,    // the earlier bytes stand, but for the failures above
    Written,
};
InPlaceWrite WriteInPlace(const std::filesystem::path& path, std::string_view bytes);

// Writes `bytes` through the file at `path` where that is there and is no
// regular file: a device, a FIFO or a socket. A replace would put a regular
// file in its place, and as root even a device's node goes (/dev/full,
// /dev/null). It is opened without waiting, so a FIFO without a reader
// fails rather than holding the program, and never truncated.
struct SpecialFileWrite {
    enum Status {
        NoSpecialFile, // nothing there, or a regular file, or a folder
        NotOpened,
        Failed,
        Written,
    } status;
    std::error_code error;
};
SpecialFileWrite WriteThroughSpecialFile(const std::filesystem::path& path, std::string_view bytes);
