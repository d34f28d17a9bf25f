#include "KeyLines.h"

#include "IntegerText.h"

KeyFromLines ReadKeyFromLines(const std::function<std::string(std::size_t)>& lineAt)
{
    // Kept on purpose: converted in full before anything is handed back, so
    // a bad line leaves the caller's key as it was rather than half old and
    // half new; pinned by KeyLoadTest::rejectsBadFilesKeepingKey.
    TKeyTable key;
    for (std::size_t i = 0; i < KeyLength; ++i) {
        const auto value = ParseInteger(lineAt(i));
        if (!value)
            return {std::nullopt, i};
        // Kept on purpose: the low byte of the 32-bit value, so 300 gives 44
        // and -1 gives 255; pinned by KeyLoadTest::storesLowByteOfEachLine.
        key[i] = static_cast<std::uint8_t>(*value);
    }
    return {key, 0};
}
