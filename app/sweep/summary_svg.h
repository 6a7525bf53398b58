#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/sweep/run_record.h"

namespace app::sweep {

// The sweep's picture as an SVG document: the wallet over game time across the runs (median line,
// p10-p90 band), a line at each pad where the median run paid it, the whole level on top and the
// first ten minutes, where most pads come, drawn again below at a readable scale.
std::string SummarySvg(const nlohmann::ordered_json& summary, const std::vector<RunRecord>& runs);

}  // namespace app::sweep
