#pragma once

#include <system_error>

// The error the calling thread's last failed system call left: errno on
// POSIX, GetLastError() on Windows. Its message is the system's own reason,
// such as "No such file or directory"; on Windows that is the system's text
// for the code (FormatMessage), which MinGW's std::system_category() does not
// give: it reads every code as an errno value (SystemError_unix.cpp,
// SystemError_win.cpp).
std::error_code LastSystemError();
