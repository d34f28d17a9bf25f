#include "LongPath_win.h"

#include <windows.h>

std::wstring LongPath(const std::filesystem::path& path)
{
    const std::wstring native = std::filesystem::path(path).make_preferred().native();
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

