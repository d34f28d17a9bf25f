#include "InputFile.h"

#include <QDir>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// The path as CreateFileW reads it past MAX_PATH (260 characters): absolute
// and in the \\?\ namespace, \\?\UNC\ for a share, as Qt's own file engine
// names every file, so that a key opens wherever QFile would open it. A name
// in the device namespace (\\.\, which GetFullPathNameW also gives for NUL or
// COM1) stays as it is: the check below refuses it.
std::wstring LongPath(const QString& path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    if (native.starts_with(L"\\\\.\\") || native.starts_with(L"\\\\?\\"))
        return native;
    std::wstring absolute(::GetFullPathNameW(native.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = ::GetFullPathNameW(native.c_str(), static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
    if (length == 0 || length >= absolute.size())
        return native;
    absolute.resize(length);
    // GetFullPathNameW drops a trailing blank, which would open "key" for
    // "key "; the \\?\ namespace takes the name as written.
    if (native.ends_with(L' '))
        absolute += L' ';
    if (absolute.starts_with(L"\\\\.\\"))
        return absolute;
    if (absolute.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + absolute.substr(2);
    return L"\\\\?\\" + absolute;
}

HANDLE OpenDiskFile(const QString& path)
{
    HANDLE file = ::CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // A folder does not open without backup semantics; a pipe or a console,
    // serial or printer device opens but could hold a read forever.
    if (file != INVALID_HANDLE_VALUE && ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

InputFile::InputFile(const QString& path) : handle_(reinterpret_cast<std::intptr_t>(OpenDiskFile(path))) {}

namespace {

HANDLE DuplicateStandardInput()
{
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE
        || !::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &duplicate, 0, FALSE,
                              DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return duplicate;
}

} // namespace

InputFile::InputFile(StandardInput) : handle_(reinterpret_cast<std::intptr_t>(DuplicateStandardInput())), waits_(true) {}

InputFile::~InputFile()
{
    if (isOpen())
        ::CloseHandle(Handle(handle_));
}

bool InputFile::isOpen() const
{
    return Handle(handle_) != INVALID_HANDLE_VALUE;
}

std::ptrdiff_t InputFile::read(char* data, std::size_t size)
{
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!::ReadFile(Handle(handle_), data, wanted, &got, nullptr))
        // A pipe whose writer has closed it has ended.
        return waits_ && ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<std::ptrdiff_t>(got);
}
