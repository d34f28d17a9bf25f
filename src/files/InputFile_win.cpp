#include "InputFile.h"

#include "LongPath_win.h"
#include "SystemError.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// A folder does not open without backup semantics; a pipe or a console,
// serial or printer device opens but could hold a read forever, so it is
// read only where it is to be read to its end.
HANDLE OpenFile(const std::filesystem::path& path, InputFile::Reading reading, std::error_code& error)
{
    HANDLE file = ::CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastSystemError();
        return file;
    }
    if (reading == InputFile::Reading::Available && ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        error = std::make_error_code(std::errc::no_such_device);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path, Reading reading)
    : handle_(reinterpret_cast<std::intptr_t>(OpenFile(path, reading, error_))),
      waits_(reading == Reading::ToEnd)
{
}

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

InputFile::InputFile(StandardInput) : handle_(reinterpret_cast<std::intptr_t>(DuplicateStandardInput())),
                                      waits_(true)
{
    if (!isOpen())
        error_ = LastSystemError();
}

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
    if (!::ReadFile(Handle(handle_), data, wanted, &got, nullptr)) {
        error_ = LastSystemError();
        // A pipe whose writer has closed it has ended.
        if (waits_ && error_.value() == ERROR_BROKEN_PIPE) {
            error_.clear();
            return 0;
        }
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}
