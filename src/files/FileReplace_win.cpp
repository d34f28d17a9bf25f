/*
 * Saves bytes by writing them to a randomly named file beside the target, flushing that file and
 * moving it over the target, so a failure before the move leaves the earlier file as it was. A
 * folder or a read-only file is turned down before anything is created. Once the new file exists,
 * a failing step deletes it and returns its status with the system's error.
 */
#include "FileReplace.h"

#include "LongPath_win.h"
#include "SystemError.h"

#include <windows.h>

#include <random>
#include <string>

namespace {

// A new file beside `target`, of a name no other file has, which nobody
// else may open while it is written.
HANDLE CreateBeside(const std::filesystem::path& target, std::wstring& name)
{
    static thread_local std::mt19937 random(std::random_device{}());
    constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = LongPath(target) + L'.';
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters / sizeof *letters - 1)];
        const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                          nullptr);
        // Only a name already taken is worth another try; any other error, such as a missing
        // folder, would come back for every name.
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile counts in a DWORD, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes writes of 1, 1 and 0.5 GiB.
        const DWORD chunk = bytes.size() < 0x40000000u ? static_cast<DWORD>(bytes.size()) : 0x40000000u;
        DWORD wrote = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &wrote, nullptr) || wrote == 0)
            return false;
        bytes.remove_prefix(wrote);
    }
    return true;
}

} // namespace

FileReplace WriteBesideAndReplace(const std::filesystem::path& target, std::string_view bytes)
{
    const std::wstring path = LongPath(target);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {FileReplace::NotOpened, std::make_error_code(std::errc::is_a_directory)};
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return {FileReplace::NotOpened, std::make_error_code(std::errc::permission_denied)};
    std::wstring name;
    const HANDLE file = CreateBeside(target, name);
    if (file == INVALID_HANDLE_VALUE)
        return {FileReplace::NotOpened, LastSystemError()};
    const auto failed = [&name](FileReplace::Status status) {
        // The error is taken first, since DeleteFileW may overwrite it.
        const FileReplace result{status, LastSystemError()};
        ::DeleteFileW(name.c_str());
        return result;
    };
    if (!WriteAll(file, bytes) || !::FlushFileBuffers(file)) {
        // The file was opened without sharing, so its handle must be closed before the delete can
        // work; the lambda above serves only the steps after the close.
        const std::error_code error = LastSystemError();
        ::CloseHandle(file);
        ::DeleteFileW(name.c_str());
        return {FileReplace::WriteFailed, error};
    }
    if (!::CloseHandle(file))
        return failed(FileReplace::WriteFailed);
    if (!::MoveFileExW(name.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed(FileReplace::RenameFailed);
    return {FileReplace::Replaced};
}
