#include "FileReplace.h"

#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file beside `target`, of a name no other file has, that only its
// owner may read until it takes the earlier file's permissions; with none
// there, the ones the process gives a new file.
int CreateBeside(const std::filesystem::path& target, bool earlier, std::string& name)
{
    static thread_local std::mt19937 random(std::random_device{}());
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.native() + '.';
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, earlier ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

} // namespace

FileReplace WriteBesideAndReplace(const std::filesystem::path& target, std::string_view bytes)
{
    struct stat earlier {};
    const bool exists = ::stat(target.c_str(), &earlier) == 0;
    if (exists && S_ISDIR(earlier.st_mode))
        return {FileReplace::NotOpened, std::make_error_code(std::errc::is_a_directory)};
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return {FileReplace::NotOpened, LastSystemError()};
    std::string name;
    const int fd = CreateBeside(target, exists, name);
    if (fd < 0)
        return {FileReplace::NotOpened, LastSystemError()};
    const auto failed = [&name](FileReplace::Status status) {
        const FileReplace result{status, LastSystemError()};
        ::unlink(name.c_str());
        return result;
    };
    if ((exists && ::fchmod(fd, earlier.st_mode & 0777) != 0) || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const FileReplace result = failed(FileReplace::WriteFailed);
        ::close(fd);
        return result;
    }
    // A write to a network file system may report its failure only here.
    if (::close(fd) != 0)
        return failed(FileReplace::WriteFailed);
    if (::rename(name.c_str(), target.c_str()) != 0)
        return failed(FileReplace::RenameFailed);
    return {FileReplace::Replaced};
}
