#pragma once

#include "FormHarness.h"

#include <QString>

#include <memory>
#include <vector>

// Things a person can name in the file-open dialog that are not key files
// and could hold a read for ever, each with the message its load ends with:
// on POSIX systems FIFOs, a socket and endless devices (NonKeyFiles_unix.cpp),
// on Windows a pipe, devices, a folder and a file open for writing elsewhere
// (NonKeyFiles_win.cpp). They exist as long as the object does.
struct NonKeyFile {
    QString path;
    QString message;
};

class NonKeyFiles {
public:
    explicit NonKeyFiles(const FormHarness& harness);
    ~NonKeyFiles();
    NonKeyFiles(const NonKeyFiles&) = delete;
    NonKeyFiles& operator=(const NonKeyFiles&) = delete;

    const std::vector<NonKeyFile>& files() const { return files_; }

private:
    struct Holders;
    std::unique_ptr<Holders> holders_;
    std::vector<NonKeyFile> files_;
};
