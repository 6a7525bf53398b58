#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"

namespace app::sweep {

// Plays every seed of options.firstSeed..lastSeed with `program` (this app), each in a process
// of its own from a fresh record, at most options.jobs at once (0: one per core), with the rest
// of `args` (everything but --seeds, --jobs and --report), then writes the summary of their
// reports to options.reportFile. Returns the exit code: 0, or 1 when a run failed or the summary
// could not be written.
int RunSweep(const Options& options, const std::vector<std::string>& args, const std::string& program);

// --merge-reports: the summary of the run reports options.mergeInputs in options.mergeOut.
// 0; 1 when the summary could not be written; 2 when a report is unreadable or they disagree.
int MergeReports(const Options& options);

}  // namespace app::sweep
