#pragma once

#include <string>

#include "app/autoplay/pacing_report.h"

namespace app::autoplay {

// The report's picture: coins in the wallet over game time, with a marker at each pad paid and
// the three milestones (first pad, first worker, next-level pad) drawn out, as an SVG document.
std::string PacingSvg(const PacingReport& report);

// Pad kinds by colour, so a designer sees at a glance what was bought when.
const char* KindColour(game::TriggerType type);

}  // namespace app::autoplay
