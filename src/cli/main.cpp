// keycmp: Key Compare's compare of key files from the command line.
#include "Batch.h"
#include "Options.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The same bytes as on every other system: lines end with LF alone.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The arguments as the system passed them, Unicode on Windows too.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("keycmp"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KEYCOMPARE_VERSION));
    const ParsedOptions parsed = ParseOptions(QCoreApplication::arguments());
    if (!parsed.options) {
        std::fputs(parsed.output.toUtf8().constData(), stdout);
        std::fputs(parsed.error.toUtf8().constData(), stderr);
        return parsed.status;
    }
    try {
        return RunBatch(*parsed.options);
    } catch (const std::exception& error) {
        // What the window's message box would show, as no file's fault:
        // the search's threads or memory failing.
        std::fprintf(stderr, "keycmp: %s\n", error.what());
        return 1;
    }
}
