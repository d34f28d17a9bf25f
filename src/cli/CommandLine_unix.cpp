/*
 * Passes arguments and paths on as plain bytes, converting nothing.
 */
#include "CommandLine.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return {argv, argv + argc};
}

std::filesystem::path PathOfArgument(const std::string& name)
{
    return name;
}
