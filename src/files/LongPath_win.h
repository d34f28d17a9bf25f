#pragma once

#include <filesystem>
#include <string>

// The path as CreateFileW reads it past MAX_PATH (260 characters): absolute
// and in the \\?\ namespace, \\?\UNC\ for a share, as Qt's own file engine
// names every file, so that a file opens wherever QFile would open it. A name
// in the device namespace (\\.\, which GetFullPathNameW also gives for NUL or
// COM1) stays as it is: InputFile refuses it (InputFile_win.cpp).
std::wstring LongPath(const std::filesystem::path& path);
