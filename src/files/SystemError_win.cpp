/*
 * Pairs the calling thread's last Windows error code with a category that looks up its text as
 * UTF-8. The code is read when LastSystemError is called, the text only when message() is asked
 * for.
 */
#include "SystemError.h"

#include <windows.h>

#include <string>

namespace {

class WindowsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        // The system allocates the buffer, which LocalFree releases below; inserts are ignored
        // because no arguments are passed for them.
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // A failed lookup leaves a null pointer and length 0, which ends in the numbered fallback
        // text.
        std::wstring wide(text ? text : L"", length);
        ::LocalFree(text);
        // The system's text ends its sentence with a line break.
        while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
            wide.pop_back();
        if (wide.empty())
            return "Windows error " + std::to_string(code);
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                               nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                              nullptr);
        return utf8;
    }
};

} // namespace

std::error_code LastSystemError()
{
    // Static because an error_code keeps only a pointer to its category.
    static const WindowsCategory category;
    return {static_cast<int>(::GetLastError()), category};
}
