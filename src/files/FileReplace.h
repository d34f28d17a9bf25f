#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// One attempt at what WriteFileReplacing (FileSystem.h) does with a regular
// file, in the way of the system it runs on (FileReplace_unix.cpp,
// FileReplace_win.cpp): all of `bytes` written to a new file beside the
// file `target`, flushed to the disk, then renamed over it in one step, so
// that the file is either the earlier one or the new one whole. The earlier
// file's permissions go to the new one. `target` is no link: the caller
// follows one to the file it leads to.
struct FileReplace {
    enum Status {
        NotOpened,    // no file could be made beside it, or it may not be written
        WriteFailed,  // the new file went again, the earlier one stands
        RenameFailed, // the same, but only the rename failed
        Replaced,
    } status;
    std::error_code error = {};
};
FileReplace WriteBesideAndReplace(const std::filesystem::path& target, std::string_view bytes);
