// Another Windows program that holds a file open: for writing while others
// may read and write it, as an editor or a program still writing its output
// does; or, with --no-sharing, so that nobody else may open it at all, as a
// virus scanner, the search indexer or a sync client does for a moment after
// a file is written. It opens the file, writes "held" to its standard
// output, and keeps the file open until its standard input ends or, with
// --release-after, for that many milliseconds.
// Usage: hold_open [--no-sharing] [--release-after MILLISECONDS] FILE
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string_view>

int wmain(int argc, wchar_t** argv)
{
    DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    long releaseAfter = -1;
    int arg = 1;
    for (; arg < argc - 1; ++arg) {
        const std::wstring_view option = argv[arg];
        if (option == L"--no-sharing")
            sharing = 0;
        else if (option == L"--release-after" && arg + 2 < argc)
            releaseAfter = std::wcstol(argv[++arg], nullptr, 10);
        else
            return 2;
    }
    if (arg != argc - 1)
        return 2;
    HANDLE file = ::CreateFileW(argv[arg], GENERIC_WRITE, sharing, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("held");
    std::fflush(stdout);
    if (releaseAfter >= 0) {
        ::Sleep(static_cast<DWORD>(releaseAfter));
    } else {
        while (std::getchar() != EOF) {
        }
    }
    ::CloseHandle(file);
    return 0;
}
