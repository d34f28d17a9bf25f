/*
 * Sets up Windows paths that a load must refuse: the null device under two names, a pipe, a folder
 * and a file still open for appending. The constructor creates the last three, and Holders keeps
 * the pipe handle and the file open until the object is destroyed.
 */
#include "NonKeyFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <windows.h>

struct NonKeyFiles::Holders {
    // CreateNamedPipeW reports failure with INVALID_HANDLE_VALUE, not null, so the same value
    // marks that there is nothing to close.
    HANDLE pipeServer = INVALID_HANDLE_VALUE;
    QFile writer;
    ~Holders()
    {
        if (pipeServer != INVALID_HANDLE_VALUE)
            ::CloseHandle(pipeServer);
    }
};

NonKeyFiles::NonKeyFiles(const FormHarness& harness) : holders_(std::make_unique<Holders>())
{
    // A pipe whose server never writes.
    const QString pipe = QStringLiteral("\\\\.\\pipe\\keycompare-keyload-%1").arg(QCoreApplication::applicationPid());
    holders_->pipeServer = ::CreateNamedPipeW(reinterpret_cast<const wchar_t*>(pipe.utf16()), PIPE_ACCESS_DUPLEX,
                                              PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
    // A key file that another program is still writing.
    const QString written = harness.writeFile("being-written.txt", "1\r\n");
    holders_->writer.setFileName(written);
    if (holders_->pipeServer == INVALID_HANDLE_VALUE || !holders_->writer.open(QIODevice::Append))
        qFatal("cannot hold the pipe or the file open");

    // The expected message repeats the path letter for letter, so the folder is named with
    // backslashes here already.
    const QString folder = QDir::toNativeSeparators(harness.path("folder"));
    if (!QDir().mkdir(folder))
        qFatal("cannot make the folder");
    for (const QString& path : {QStringLiteral("NUL"), QStringLiteral("\\\\.\\NUL"), pipe, folder, written})
        files_.push_back({path, "Cannot open file " + path + "."});
}

NonKeyFiles::~NonKeyFiles() = default;
