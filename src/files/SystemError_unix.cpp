/*
 * Wraps errno, so call it before another call overwrites it.
 */
#include "SystemError.h"

#include <cerrno>

std::error_code LastSystemError()
{
    return {errno, std::generic_category()};
}
