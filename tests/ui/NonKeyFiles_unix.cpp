/*
 * Sets up POSIX paths that yield no key: two devices, two FIFOs and a listening socket. The
 * constructor makes the FIFOs and the socket at paths the harness gives, and Holders keeps the
 * descriptor and the socket open until the object is destroyed.
 */
#include "NonKeyFiles.h"

#include <QFile>
#include <QLocalServer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct NonKeyFiles::Holders {
    int fifoWriter = -1;
    QLocalServer socket;
    ~Holders()
    {
        if (fifoWriter >= 0)
            ::close(fifoWriter);
    }
};

NonKeyFiles::NonKeyFiles(const FormHarness& harness) : holders_(std::make_unique<Holders>())
{
    const QString silentFifo = harness.path("silent.fifo");
    const QString lonelyFifo = harness.path("lonely.fifo");
    if (::mkfifo(QFile::encodeName(silentFifo).constData(), 0600) != 0
        || ::mkfifo(QFile::encodeName(lonelyFifo).constData(), 0600) != 0)
        qFatal("cannot make the FIFOs");
    // A writer that holds the FIFO open and never writes.
    holders_->fifoWriter = ::open(QFile::encodeName(silentFifo).constData(), O_RDWR | O_NONBLOCK);
    // O_RDWR lets the open above succeed with no reader there yet; O_WRONLY with O_NONBLOCK would
    // fail with ENXIO. lonely.fifo gets no writer, so a plain blocking open of it for reading
    // would wait.
    if (holders_->fifoWriter < 0 || !holders_->socket.listen(harness.path("key.socket")))
        qFatal("cannot hold the FIFO or the socket open");

    const QString empty = QStringLiteral("'' is not a valid integer value.");
    const QString socket = holders_->socket.fullServerName();
    files_ = {
        {"/dev/null", empty},
        {"/dev/zero", empty},
        {lonelyFifo, empty},
        {silentFifo, empty},
        {socket, "Cannot open file " + socket + "."},
    };
}

NonKeyFiles::~NonKeyFiles() = default;
