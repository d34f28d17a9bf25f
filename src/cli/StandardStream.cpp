/*
 * Passes on a failed write to standard output as a message on standard error.
 */
#include "StandardStream.h"

#include <string>

void ReportOutputFailure(std::error_code error)
{
    if (error != std::errc::broken_pipe)
        WriteAll(StandardStream::Error, "keycmp: standard output: Stream write error: " + error.message() + ".\n");
}
