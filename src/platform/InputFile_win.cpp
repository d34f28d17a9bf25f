/*
 * Reads disk files through a Win32 handle, which is kept as an integer and turned back into a
 * HANDLE at each use.
 */
#include "InputFile.h"

#include <QDir>

#include <windows.h>

#include <algorithm>

namespace {

HANDLE OpenDiskFile(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // Sharing only reads makes the open fail while another program has the file open for writing,
    // and keeps new writers out until the handle is closed.
    HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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
    // ReadFile counts in 32 bits, so a larger request is cut to MAXDWORD and the caller gets fewer
    // bytes than it asked for.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!::ReadFile(Handle(handle_), data, wanted, &got, nullptr))
        return -1;
    return static_cast<std::ptrdiff_t>(got);
}
