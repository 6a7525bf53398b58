/*
 * Turns a world's counters into JSON lines for following a long run. EndOfFrame drives it: it
 * notices a new level object, decides whether a settled or a tick line is due, and has Sample
 * gather the numbers that StatsLine formats. Each line is flushed at once, so a run that is killed
 * keeps what it reported.
 */
#include "app/stats_reporter.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "engine/core/world.h"
#include "game/core/m_main.h"

namespace app {

std::string StatsLine(std::string_view event, const StatsSample& s) {
  char line[400];
  std::snprintf(line, sizeof line,
                "{\"event\":\"%.*s\",\"time\":%.3f,\"frame\":%lld,\"level_loads\":%d,\"since_load\":%.3f,"
                "\"objects\":%zu,\"tweens\":%zu,\"tween_capacity\":%zu,\"sequences\":%zu,\"delayed_calls\":%zu,"
                "\"rss_kb\":%ld}",
                static_cast<int>(event.size()), event.data(), s.time, static_cast<long long>(s.frame), s.levelLoads,
                s.sinceLoad, s.objects, s.tweens, s.tweenCapacity, s.sequences, s.delayedCalls, s.rssKb);
  return line;
}

// The first two fields of statm are total and resident size in pages: 250 resident pages of 4096
// bytes give 1000 KiB.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return -1;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return pageSize > 0 ? resident * (pageSize / 1024) : -1;
}

StatsSample StatsReporter::Sample(engine::World& world) const {
  StatsSample s;
  s.time = world.time().unscaledTime;
  s.frame = world.time().frameCount;
  s.levelLoads = loads_;
  s.sinceLoad = loads_ > 0 ? s.time - loadedAt_ : 0.0;
  s.objects = world.objectCount();
  s.tweens = world.tweens().activeCount();
  s.tweenCapacity = world.tweens().capacity();
  s.sequences = world.sequences().running();
  s.delayedCalls = world.scheduler().pending();
  s.rssKb = ResidentKilobytes();
  return s;
}

// out_ can bind to file_ before the open because file_ is declared first; a failed open then shows
// in ok().
StatsReporter::StatsReporter(double everySeconds, const std::string& file)
    : every_(everySeconds), out_(file.empty() ? std::cerr : file_) {
  if (!file.empty()) file_.open(file);
}

void StatsReporter::EndOfFrame(engine::World& world) {
  if (every_ <= 0.0) return;
  const double now = world.time().unscaledTime;
  const game::M_Level* loader = game::M_Main::level.get();
  engine::GameObject* level = loader ? loader->insLevel.get() : nullptr;
  // A level replaced before it settled restarts the wait and gets no settled line of its own.
  if (level && level != level_.get()) {
    level_ = level;
    ++loads_;
    loadedAt_ = now;
    settledWritten_ = false;
  }
  if (!settledWritten_ && now - loadedAt_ >= kSettleSeconds) {
    settledWritten_ = true;
    out_ << StatsLine("settled", Sample(world)) << '\n' << std::flush;
  }
  // A long frame writes one line for all the ticks it missed: with every_ 60 and nextTick_ 120, a
  // now of 250 moves nextTick_ to 300.
  if (now >= nextTick_) {
    while (nextTick_ <= now) nextTick_ += every_;
    out_ << StatsLine("tick", Sample(world)) << '\n' << std::flush;
  }
}

}  // namespace app
