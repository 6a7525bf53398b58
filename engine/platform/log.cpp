#include "engine/platform/log.h"

#include <cstdio>

namespace engine {

namespace {
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (lines_.size() == kKeptLines) lines_.pop_front();
  lines_.push_back({level, std::string(text)});
  if (static_cast<int>(level) >= echoLevel_) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

std::size_t Log::Count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine
