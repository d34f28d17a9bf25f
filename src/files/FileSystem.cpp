#include "FileSystem.h"

#include "Exception.h"
#include "FileReplace.h"
#include "InputFile.h"
#include "KeyText.h"
#include "Utf8.h"

#ifndef _WIN32
#include "InPlaceWrite.h"
#endif

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

FileText ReadTextFile(const std::filesystem::path& path, std::size_t capacity, InputFile::Reading reading)
{
    InputFile file(path, reading);
    return ReadTextFile(file, capacity);
}

FileText ReadTextFile(InputFile& file, std::size_t capacity)
{
    if (!file.isOpen())
        return {FileText::CannotOpen, {}, file.error()};

    std::string bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t begin = bytes.size();
        // One byte past the capacity tells a full file from an oversized one.
        const std::size_t wanted = std::min(chunk, capacity + 1 - begin);
        bytes.resize(begin + wanted);
        const std::ptrdiff_t got = file.read(bytes.data() + begin, wanted);
        if (got < 0)
            return {FileText::CannotOpen, {}, file.error()};
        const std::size_t fresh = static_cast<std::size_t>(got);
        const std::size_t freshText = TextOfFile(std::string_view(bytes).substr(begin, fresh)).size();
        bytes.resize(begin + freshText);
        // The text ended at a NUL, or the file has nothing more for now.
        if (freshText < fresh || got == 0)
            return {FileText::Ok, std::move(bytes)};
        if (bytes.size() > capacity)
            return {FileText::TooLarge, {}};
    }
}

std::string MessageNameOfPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
#else
    const std::string& bytes = path.native();
    std::string name;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8CharacterLength(std::string_view(bytes).substr(i));
        if (length == 0) {
            name += "\xEF\xBF\xBD";
            ++i;
        } else {
            name.append(bytes, i, length);
            i += length;
        }
    }
    return name;
#endif
}

namespace {

// A program that opens a freshly written file for a moment, as a virus
// scanner, the search indexer or a sync client does, keeps Windows from
// replacing it meanwhile: the replace is tried again for about a second
// before the save gives up. POSIX replaces a file that others hold open.
#ifdef _WIN32
constexpr int ReplaceAttempts = 11;
#else
constexpr int ReplaceAttempts = 1;
#endif
constexpr std::chrono::milliseconds ReplacePause{100};

// Where a link leads, followed link by link as far as 128 of them; the
// path itself when it is no link, or the links go round.
std::filesystem::path Followed(const std::filesystem::path& path)
{
    std::filesystem::path target = path;
    std::error_code error;
    for (int depth = 0; depth < 128; ++depth) {
        if (!std::filesystem::is_symlink(target, error))
            return target;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            return path;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return path;
}

Exception CannotCreate(const std::filesystem::path& path, const std::string& reason)
{
    return Exception("Cannot create file " + MessageNameOfPath(path), {{}, {}, reason});
}

// One write of the whole file beside `path` and its replace of `path`;
// false when only the replace failed.
bool WriteAndReplace(const std::filesystem::path& path, std::string_view bytes)
{
    const FileReplace replace = WriteBesideAndReplace(Followed(path), bytes);
    switch (replace.status) {
    case FileReplace::Replaced:
        return true;
    case FileReplace::NotOpened:
#ifndef _WIN32
        // A folder may forbid new files while the file in it may be written
        // (a folder of another user's that shares the file): where no file
        // can be made beside it, the file is written in place, once the
        // room for it is reserved, so that a failing write leaves it as it
        // was.
        switch (WriteInPlace(path, bytes)) {
        case InPlaceWrite::Written:
            return true;
        case InPlaceWrite::Failed:
            throw Exception("Stream write error");
        case InPlaceWrite::NotOpened:
            break;
        }
#endif
        throw CannotCreate(path, replace.error.message());
    case FileReplace::WriteFailed:
        throw Exception("Stream write error", {{}, {}, replace.error.message()});
    case FileReplace::RenameFailed:
        // On Windows another program holds the earlier file open.
        break;
    }
    return false;
}

} // namespace

void WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes)
{
#ifndef _WIN32
    // Before a byte is written, beside the file or in place: past the limit
    // the write would end the program instead of failing.
    if (!FitsFileSizeLimit(bytes.size()))
        throw Exception("Stream write error", {{}, {}, "File too large"});
    const SpecialFileWrite through = WriteThroughSpecialFile(path, bytes);
    switch (through.status) {
    case SpecialFileWrite::Written:
        return;
    case SpecialFileWrite::NotOpened:
        throw CannotCreate(path, through.error.message());
    case SpecialFileWrite::Failed:
        throw Exception("Stream write error", {{}, {}, through.error.message()});
    case SpecialFileWrite::NoSpecialFile:
        break;
    }
#endif
    for (int attempt = 1; !WriteAndReplace(path, bytes); ++attempt) {
        if (attempt == ReplaceAttempts)
            throw CannotCreate(path, {});
        std::this_thread::sleep_for(ReplacePause);
    }
}
