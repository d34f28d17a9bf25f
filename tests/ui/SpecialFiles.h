#pragma once

#include "FormHarness.h"

#include <QString>

#include <memory>
#include <vector>

// Things a person can name in the file-open dialog that are not key files
// and could hold a read for ever, each with the message its load ends with:
// on POSIX systems FIFOs, a socket and endless devices (SpecialFiles_unix.cpp),
// on Windows a pipe, devices, a folder and a file open for writing elsewhere
// (SpecialFiles_win.cpp). They exist as long as the object does.
struct SpecialFile {
    QString path;
    QString message;
};

class SpecialFiles {
public:
    explicit SpecialFiles(const FormHarness& harness);
    ~SpecialFiles();
    SpecialFiles(const SpecialFiles&) = delete;
    SpecialFiles& operator=(const SpecialFiles&) = delete;

    const std::vector<SpecialFile>& files() const { return files_; }

private:
    struct Holders;
    std::unique_ptr<Holders> holders_;
    std::vector<SpecialFile> files_;
};
