#pragma once

#include <QString>

#include <filesystem>

// A name as the window holds it, as the path the files layer opens: on
// POSIX the bytes of the file system's encoding, on Windows the UTF-16
// name. The window's edge with the files layer, which takes no Qt types.
std::filesystem::path NativePath(const QString& name);
