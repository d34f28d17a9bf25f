#include "ProgressBar.h"

#include "StandardStream.h"

#include <algorithm>

namespace {

constexpr std::chrono::seconds QuietStart{1};
constexpr std::chrono::milliseconds Redraw{200};
constexpr std::size_t BarWidth = 30;
// A bar narrower than this says nothing; the counts are given without it.
constexpr std::size_t NarrowestBar = 5;

// The line for `done` of `total`, at most `columns` - 1 characters: a
// terminal that is given a line as wide as itself may wrap before the
// carriage return that redraws it.
std::string BarLine(std::uint64_t done, std::uint64_t total, double secondsLeft, int columns)
{
    std::string counts(1, ' ');
    counts.append(std::to_string(done)).append(" of ").append(std::to_string(total)).append(" pairs, ");
    counts.append(std::to_string(static_cast<std::uint64_t>(secondsLeft + 0.5))).append(" s left");
    const std::size_t room = static_cast<std::size_t>(std::max(columns - 1, 1));
    if (counts.size() + 2 + NarrowestBar > room)
        return counts.substr(1, room);
    const std::size_t width = std::min(BarWidth, room - counts.size() - 2);
    const std::size_t filled = static_cast<std::size_t>(width * done / total);
    std::string bar(1, '[');
    return bar.append(filled, '#').append(width - filled, '.').append("]").append(counts);
}

} // namespace

ProgressBar::ProgressBar(std::uint64_t total, Showing showing)
    : total_(total),
      showing_(showing),
      start_(Clock::now()),
      drawn_(start_)
{
}

void ProgressBar::advance(std::uint64_t done)
{
    // Nothing done, nothing to say: the rate that gives the time left is not
    // known yet.
    if (showing_ == Showing::Never || total_ == 0 || done == 0)
        return;
    const Clock::time_point now = Clock::now();
    if ((showing_ == Showing::AfterASecond && now - start_ < QuietStart) || (!wiping_.empty() && now - drawn_ < Redraw))
        return;
    drawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double left = elapsed * static_cast<double>(total_ - done) / static_cast<double>(done);
    const std::string line = BarLine(done, total_, left, TerminalColumns(StandardStream::Error));
    // Blanks over the longer of the old line and the new one.
    const std::size_t drawnWidth = std::max(line.size(), wiping_.empty() ? 0 : wiping_.size() - 2);
    wiping_.assign(drawnWidth + 2, ' ');
    wiping_.front() = wiping_.back() = '\r';
    SetTextOnInterrupt(wiping_);
    std::string drawing(1, '\r');
    drawing.append(line).append(drawnWidth - line.size(), ' ');
    WriteAll(StandardStream::Error, drawing);
}

void ProgressBar::wipe()
{
    if (wiping_.empty())
        return;
    WriteAll(StandardStream::Error, wiping_);
    wiping_.clear();
    SetTextOnInterrupt({});
}
