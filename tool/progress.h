// Progress of a long job on standard error: a bar on a terminal, redrawn
// when the percentage changes; otherwise (a log, GNU parallel, nohup) a
// line every 10 seconds, or as often as --progress-every asks (0: at every
// percent), however slowly the percent moves. Jobs done within a second
// (or the interval, when shorter) show nothing, unless lines are asked for
// at every percent. A job whose work left is not known says where it
// stands instead, and gives no time. A Job joins a bar to the poll that
// Ctrl-C cancels.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <mutex>
#include <string>

#include "ondrix/automaton/poll.h"

namespace ondrix::tool {

class Progress {
  using Clock = std::chrono::steady_clock;

 public:
  static inline bool quiet = false;  // --quiet: nothing on standard error
  static inline double every = 10;   // --progress-every: seconds between lines in a log
  Progress(std::string what, long total, std::string unit = {})
      : what_(std::move(what)), unit_(std::move(unit)), total_(total), terminal_(::isatty(STDERR_FILENO)) {}
  ~Progress() { clear(); }
  // May be called from several worker threads at once.
  void at(long done) {
    const std::lock_guard guard(lock_);
    advance(done);
  }
  // For jobs that learn their total as they go.
  void at(long done, long total) {
    const std::lock_guard guard(lock_);
    total_ = total;
    advance(done);
  }
  // Where a job stands whose work left is not known ("period 7 shift 2:
  // level 31, 4200k states"): the bar's text on a terminal, a line in a log.
  void say(const std::string& where) {
    const std::lock_guard guard(lock_);
    if (quiet) return;
    const auto now = Clock::now();
    if (!started(now)) return;
    if (terminal_) {
      drawn_ = true;
      // Padded to the width of the line, so that a shorter text covers a longer one.
      const int room = std::max(0, lineWidth - 2 - static_cast<int>(what_.size()));
      std::fprintf(stderr, "\r%s: %-*.*s", what_.c_str(), room, room, where.c_str());
      std::fflush(stderr);
    } else if (lineDue(now)) {
      std::fprintf(stderr, "%s: %s\n", what_.c_str(), where.c_str());
    }
  }
  // Takes the bar off the terminal line, before other text is printed; it
  // comes back with the next percent.
  void clear() {
    const std::lock_guard guard(lock_);
    erase();
  }

 private:
  void advance(long done) {
    if (total_ <= 0 || quiet) return;
    if (done >= total_) return erase();  // the bar goes before the results are printed
    const int percent = static_cast<int>(100 * done / total_);
    // The bar is redrawn when its percent changes; a log's line is due by
    // the clock, whatever the percent.
    if (terminal_ && percent == percent_) return;
    if (every <= 0 && percent == percent_) return;
    percent_ = percent;
    const auto now = Clock::now();
    if (!started(now)) return;
    if (terminal_) {
      drawn_ = true;
      const int filled = percent * 30 / 100;
      std::fprintf(stderr, "\r%s [%s%s] %3d%%", what_.c_str(), std::string(filled, '#').c_str(),
                   std::string(30 - filled, ' ').c_str(), percent);
      std::fflush(stderr);
    } else if (lineDue(now)) {
      // The time left at the rate so far; before a thousandth is done the
      // rate is not known.
      char left[48] = "";
      if (done > 0 && 1000 * done >= total_) {
        const auto elapsed = std::chrono::duration<double>(now - started_).count();
        const long seconds = static_cast<long>(elapsed * static_cast<double>(total_ - done) / static_cast<double>(done));
        std::snprintf(left, sizeof left, ", %ldm%02lds left", seconds / 60, seconds % 60);
      }
      std::fprintf(stderr, "%s: %d%% (%s of %s%s%s)%s\n", what_.c_str(), percent, count(done).c_str(),
                   count(total_).c_str(), unit_.empty() ? "" : " ", unit_.c_str(), left);
    }
  }


 public:
  // 41000, 312k, 774M: as many digits as a reader takes in at a glance.
  static std::string count(long n) {
    if (n < 100000) return std::to_string(n);
    if (n < 100000000) return std::to_string((n + 500) / 1000) + "k";
    return std::to_string((n + 500000) / 1000000) + "M";
  }


 private:
  bool started(Clock::time_point now) const {
    return every <= 0 || now - started_ >= std::chrono::duration<double>(std::min(every, 1.0));
  }
  bool lineDue(Clock::time_point now) {
    if (every > 0 && now - lastLine_ < std::chrono::duration<double>(every)) return false;
    lastLine_ = now;
    return true;
  }

  void erase() {
    if (drawn_) std::fprintf(stderr, "\r%*s\r", lineWidth, "");
    drawn_ = false;
    percent_ = -1;
  }

  static constexpr int lineWidth = 79;
  std::string what_, unit_;
  long total_;
  bool terminal_;
  bool drawn_ = false;
  int percent_ = -1;
  std::mutex lock_;
  Clock::time_point started_ = Clock::now(), lastLine_ = started_;
};

// The one poll of the tool's work: SIGINT, SIGTERM and SIGHUP cancel it.
// It lives as long as the process, so the signal watcher may always reach it.
Poll& toolPoll();

// The job under way: the poll's reports go to its bar, through `show` when
// the job counts in its own way. One at a time.
class Job {
 public:
  using Show = std::function<void(Progress&, std::int64_t done, std::int64_t total)>;
  Job(std::string what, long total, std::string unit = {}, Show show = {});
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  Poll* poll() { return &toolPoll(); }
  Progress& bar() { return bar_; }
  void report(std::int64_t done, std::int64_t total);

 private:
  Progress bar_;
  Show show_;
};

}  // namespace ondrix::tool
