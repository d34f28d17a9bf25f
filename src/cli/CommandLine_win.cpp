/*
 * Carries names as UTF-8 from the wide command line to paths, leaving argc and argv unused.
 */
#include "CommandLine.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> CommandLineArguments(int, char**)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        // Given length -1, the size counts the closing null, which the string's own length leaves
        // out; a failed call returns 0 and gives an empty name.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}

std::filesystem::path PathOfArgument(const std::string& name)
{
    // char8_t makes the path read the bytes as UTF-8, not in the system's code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}
