#pragma once

#include <string>

#include "app/autoplay/pacing_report.h"

namespace app::autoplay {

// The report's picture: coins in the wallet over game time, with a marker at each pad paid and
// the three milestones (first pad, first worker, next-level pad) drawn out, as an SVG document.
std::string PacingSvg(const PacingReport& report);

}  // namespace app::autoplay
