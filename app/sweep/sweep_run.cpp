/*
 * Plays a range of seeds as child processes and summarizes their reports. The main loop of
 * RunSweep starts children up to the job limit, passes on a stop signal, and collects at most one
 * finished child per turn without blocking. Reports go to a scratch folder and are read after the
 * loop, provided that no run failed and no stop was asked for. MergeReports takes the same closing
 * steps for reports that already exist, and is built for the web too.
 */
#include "app/sweep/sweep_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <map>
#include <thread>

#include "app/stop_signal.h"
#include "app/sweep/summary.h"
#include "engine/platform/log.h"
#include "engine/store/scratch_folder.h"

#if !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves this declaration to the program; Spawn uses it to hand the children this process's
// environment.
extern char** environ;
#endif

namespace app::sweep {

#if defined(__EMSCRIPTEN__)

int RunSweep(const Options&, const std::vector<std::string>&, const std::string&) {
  std::cerr << "threadline: this build cannot start processes; sweep with the desktop build\n";
  return 1;
}

#else

namespace {

// The command line of one seed's run: this run's own, less what the sweep answers itself.
std::vector<std::string> SeedArgs(const std::vector<std::string>& args, std::uint64_t seed, const std::string& report) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--seeds" || args[i] == "--jobs" || args[i] == "--report") {
      ++i;  // and its value
      continue;
    }
    out.push_back(args[i]);
  }
  out.insert(out.end(), {"--seed", std::to_string(seed), "--report", report});
  return out;
}

// The longest pause before a stop signal or a finished child is noticed.
constexpr int kPollMilliseconds = 50;

// The program becomes argv[0], so args must not contain it. posix_spawn does not search PATH, so
// program has to be a usable path. Returns -1 on failure.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
  // The pointers refer to the caller's strings, which must live until the spawn call returns; the
  // null at the end marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

}  // namespace

int RunSweep(const Options& options, const std::vector<std::string>& args, const std::string& program) {
  engine::ScratchFolder folder("threadline-sweep");
  if (folder.path().empty()) {
    std::cerr << "threadline: cannot make a folder for the runs' reports\n";
    return 1;
  }
  // hardware_concurrency may return 0 when the number is unknown, so at least one job is assured.
  const int jobs = options.jobs > 0 ? options.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<std::string> reports;
  struct Running {
    std::uint64_t seed;
    std::chrono::steady_clock::time_point started;
  };
  // Keyed by process id, because that is what waitpid reports.
  std::map<pid_t, Running> running;
  // firstSeed must be set and not lie above lastSeed, as the loop stops on equality with the last
  // seed.
  std::uint64_t next = *options.firstSeed;
  bool nextDue = true;  // seeds are left to start
  bool failed = false;
  bool stopping = false;
  while (nextDue || !running.empty()) {
    while (nextDue && !failed && static_cast<int>(running.size()) < jobs && StopSignal::Received() == 0) {
      const std::string report = (folder.path() / ("seed" + std::to_string(next) + ".json")).string();
      const pid_t pid = Spawn(program, SeedArgs(args, next, report));
      if (pid < 0) {
        std::cerr << "threadline: cannot start the run of seed " << next << "\n";
        failed = true;
        break;
      }
      running.emplace(pid, Running{next, std::chrono::steady_clock::now()});
      reports.push_back(report);
      // Compared before the increment, so a last seed at the type's maximum still ends the range
      // although next then wraps to 0.
      nextDue = next != options.lastSeed;
      ++next;
    }
    // After a failure no further seed is started, but the loop goes on until the running children
    // have been collected.
    if (failed || StopSignal::Received() != 0) nextDue = false;
    if (StopSignal::Received() != 0 && !stopping) {
      // The runs still going are asked to stop too.
      stopping = true;
      // Sent once per child, guarded by stopping; the loop then waits for them to exit.
      for (const auto& [pid, run] : running) kill(pid, SIGTERM);
    }
    if (running.empty()) break;
    // Polled, so that a stop signal is seen while the runs go on.
    int status = 0;
    // With WNOHANG a result of 0 means that no child has ended yet, which leads to the pause
    // below.
    const pid_t done = waitpid(-1, &status, WNOHANG);
    if (done < 0 && errno != EINTR) break;
    if (done <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
      continue;
    }
    auto it = running.find(done);
    // A child that this loop did not start is passed over.
    if (it == running.end()) continue;
    const std::uint64_t seed = it->second.seed;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - it->second.started;
    // Success means a normal exit with code 0; a child ended by a signal has no exit code, so the
    // message names the signal instead.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "threadline: the run of seed " << seed << " failed ("
                << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status)))
                << ")\n";
      failed = true;
    } else {
      std::cout << "sweep: seed " << seed << " done in " << std::lround(took.count()) << " s of wall time\n"
                << std::flush;
    }
    running.erase(it);
  }
  // One failed run or a stop means no summary at all, rather than one over fewer seeds than asked
  // for.
  if (failed || StopSignal::Received() != 0) return 1;

  std::vector<RunRecord> runs;
  std::string error;
  if (!ReadRunReports(reports, runs, error)) {
    std::cerr << "threadline: " << error << "\n";
    return 1;
  }
  return WriteSummary(runs, options.reportFile) ? 0 : 1;
}

#endif

// Unreadable or disagreeing reports are bad input here and get their own exit code, whereas
// RunSweep, which had the reports made itself, returns 1.
int MergeReports(const Options& options) {
  std::vector<RunRecord> runs;
  std::string error;
  if (!ReadRunReports(options.mergeInputs, runs, error)) {
    std::cerr << "threadline: " << error << "\n";
    return kExitBadInput;
  }
  return WriteSummary(runs, options.mergeOut) ? 0 : 1;
}

}  // namespace app::sweep
