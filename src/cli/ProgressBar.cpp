#include "ProgressBar.h"

#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

constexpr std::chrono::seconds QuietStart{1};
constexpr std::chrono::milliseconds Redraw{200};
constexpr int BarWidth = 30;

} // namespace

ProgressBar::ProgressBar(std::uint64_t total)
    : total_(total), terminal_(isatty(fileno(stderr)) != 0), start_(Clock::now()), drawn_(start_)
{
}

void ProgressBar::advance(std::uint64_t done)
{
    if (!terminal_ || total_ == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < QuietStart || (shown_ && now - drawn_ < Redraw))
        return;
    drawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double left = done == 0 ? 0 : elapsed * static_cast<double>(total_ - done) / static_cast<double>(done);
    const int filled = static_cast<int>(BarWidth * done / total_);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(BarWidth - filled), '.');
    std::fprintf(stderr, "\r[%s] %llu of %llu pairs, %.0f s left ", bar.c_str(), static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(total_), left);
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::wipe()
{
    if (!shown_)
        return;
    std::fprintf(stderr, "\r%*s\r", 80, "");
    std::fflush(stderr);
    shown_ = false;
}
