// keycmp: Key Compare's compare of key files from the command line.
#include "Batch.h"
#include "CommandLine.h"
#include "Options.h"
#include "StandardStream.h"

#include <exception>
#include <string>

int main(int argc, char** argv)
{
    const ParsedOptions parsed = ParseOptions(CommandLineArguments(argc, argv));
    if (!parsed.options) {
        // The help or the version that did not all reach standard output is
        // no success either.
        if (const std::error_code error = WriteAll(StandardStream::Output, parsed.output)) {
            ReportOutputFailure(error);
            return 1;
        }
        WriteAll(StandardStream::Error, parsed.error);
        return parsed.status;
    }
    try {
        return RunBatch(*parsed.options);
    } catch (const std::exception& error) {
        // What the window's message box would show, as no file's fault:
        // the search's threads or memory failing.
        WriteAll(StandardStream::Error, std::string("keycmp: ") + error.what() + "\n");
        return 1;
    }
}
