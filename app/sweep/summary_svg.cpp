/*
 * Draws the sweep's picture as SVG text. SummarySvg takes the pads' median times from the summary
 * and the wallet bands from the runs, then calls Panel once for the whole level and once for the
 * first ten minutes. Panel places its labels before anything else, because the number of label
 * rows decides where the plot begins, and returns its height so that the next panel can be stacked
 * below. Later SVG elements paint over earlier ones, so the order of the writes is the order of
 * the layers.
 */
#include "app/sweep/summary_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/autoplay/pacing_svg.h"
#include "app/sweep/summary.h"
#include "game/unlock/trigger_type.h"

namespace app::sweep {

using Json = nlohmann::ordered_json;

namespace {

// Sizes are in the units of the SVG's viewBox. The plot itself is 1000 - 80 - 30 = 890 wide, with
// the left margin holding the coin axis.
constexpr double kWidth = 1000.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 30.0;
constexpr double kZoomSeconds = 600.0;  // the first ten minutes, drawn again below
constexpr double kLabelRow = 13.0;
constexpr double kCharWidth = 6.0;  // at font size 10, DejaVu Sans's widest common letters

std::string Fixed(double v, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A null percentile shows as a dash. The total is rounded before it is split, so 59.7 reads 1:00
// and not 0:60.
std::string Clock(const Json& seconds) {
  if (!seconds.is_number()) return "-";
  const long s = std::lround(seconds.get<double>());
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// Finds a step of 1, 2 or 5 times a power of ten that covers the range in at most `ticks` steps.
// Range 730 with 5 ticks: raw is 146, power is 100, 1 * 100 is too small, so the step is 200.
double NiceStep(double range, int ticks) {
  // Keeps zero away from the logarithm and gives the callers' loops a step above zero.
  if (range <= 0.0) return 1.0;
  const double raw = range / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  // Reached when raw exceeds 5 * power: a raw of 60 has power 10 and gets 100.
  return 10.0 * power;
}

// A pad's vertical line in a panel; t is in game seconds, and a milestone is drawn solid and
// thicker instead of dashed.
struct PadMark {
  double t;
  std::string label;
  const char* colour;
  bool milestone;
};

// Row 0 is the topmost; Panel turns the row into a height.
struct LabelPlace {
  int row = 0;
  double x = 0.0;  // where its text starts
};

// Labels, left to right, each in the first row where it does not run into its left neighbour;
// one that would run off the right edge ends at it instead.
std::vector<LabelPlace> PlaceLabels(const std::vector<double>& xs, const std::vector<std::string>& labels) {
  // The right end of the last label in each row. One number per row is enough because the
  // positions arrive in ascending order.
  std::vector<double> rowEnds;
  std::vector<LabelPlace> places;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    // The width is an estimate plus a gap of 8. Two labels of 8 characters (56 wide) at x 100 and
    // 120: the first spans 102 to 158, the second would start at 122 and goes to row 1; a third at
    // 160 starts at 162 and fits in row 0 again.
    const double width = kCharWidth * static_cast<double>(labels[i].size()) + 8.0;
    const double start = std::min(xs[i] + 2.0, kWidth - 4.0 - width);
    std::size_t row = 0;
    while (row < rowEnds.size() && rowEnds[row] > start) ++row;
    if (row == rowEnds.size()) rowEnds.push_back(0.0);
    rowEnds[row] = start + width;
    places.push_back({static_cast<int>(row), start});
  }
  return places;
}

// One panel: time from 0 to `end` on x, the band and the pads inside it, labels above. Returns
// the height it took.
double Panel(std::ostringstream& svg, double top, double plotH, double end, const std::string& title,
             const std::vector<CoinBandPoint>& band, const std::vector<PadMark>& pads, double shadeUntil) {
  std::vector<double> xs;
  std::vector<std::string> labels;
  const double plotW = kWidth - kLeft - kRight;
  // Maps seconds to x and needs an end above zero, which SummarySvg ensures. With end 600, t = 150
  // lands at 80 + 0.25 * 890 = 302.5.
  auto X = [&](double t) { return kLeft + t / end * plotW; };
  std::vector<const PadMark*> shown;
  for (const PadMark& pad : pads) {
    if (pad.t > end) continue;
    // The pointers go into the caller's list, which outlives the call. shown, xs, labels and later
    // places share one index, so they must be filled together.
    shown.push_back(&pad);
    xs.push_back(X(pad.t));
    labels.push_back(pad.label);
  }
  const std::vector<LabelPlace> places = PlaceLabels(xs, labels);
  int rowCount = 0;
  for (const LabelPlace& place : places) rowCount = std::max(rowCount, place.row + 1);
  const double labelTop = top + 22.0;
  // Each extra label row pushes the plot down: three rows put it 22 + 39 + 6 = 67 below the
  // panel's top.
  const double plotTop = labelTop + rowCount * kLabelRow + 6.0;

  // The minimum of 10 keeps yEnd above zero when the band is empty or the wallets are, since Y
  // divides by it.
  double most = 10.0;
  for (const CoinBandPoint& p : band) {
    if (p.t <= end) most = std::max(most, p.p90);
  }
  const double yStep = NiceStep(most, 5);
  // Rounds the axis up to a whole step: a highest p90 of 730 gives steps of 200 and an axis to
  // 800.
  const double yEnd = std::ceil(most / yStep) * yStep;
  // SVG's y grows downwards, so zero coins sit at the bottom of the plot and larger amounts are
  // subtracted from there.
  auto Y = [&](double c) { return plotTop + plotH - c / yEnd * plotH; };
  const bool minutes = end > 180.0;
  const double unit = minutes ? 60.0 : 1.0;
  // The step is chosen in the unit shown and then turned back into seconds, so the printed numbers
  // are round: 600 s is 10 minutes, giving a step of 1 minute or 60 s.
  const double xStep = NiceStep(end / unit, 10) * unit;

  svg << "<text x=\"" << kLeft << "\" y=\"" << Fixed(top + 12) << "\" font-size=\"13\" font-weight=\"bold\">" << title
      << "</text>\n";
  if (shadeUntil > 0.0) {
    svg << "<rect x=\"" << kLeft << "\" y=\"" << Fixed(plotTop) << "\" width=\"" << Fixed(X(shadeUntil) - kLeft)
        << "\" height=\"" << plotH << "\" fill=\"#f2f2f2\"/>\n";
    svg << "<text x=\"" << Fixed(kLeft + 4) << "\" y=\"" << Fixed(plotTop + 14)
        << "\" font-size=\"10\" fill=\"#777\">first 10 min: below</text>\n";
  }
  svg << "<g stroke=\"#e5e5e5\" stroke-width=\"1\">\n";
  // The small allowance keeps the last line when rounding in the repeated additions carries t
  // slightly past the end.
  for (double t = 0.0; t <= end + 1e-6; t += xStep) {
    svg << "<line x1=\"" << Fixed(X(t)) << "\" y1=\"" << Fixed(plotTop) << "\" x2=\"" << Fixed(X(t)) << "\" y2=\""
        << Fixed(plotTop + plotH) << "\"/>\n";
  }
  for (double c = 0.0; c <= yEnd + 1e-6; c += yStep) {
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << Fixed(Y(c)) << "\" x2=\"" << kLeft + plotW << "\" y2=\""
        << Fixed(Y(c)) << "\"/>\n";
  }
  svg << "</g>\n<g font-size=\"11\" fill=\"#333\">\n";
  for (double t = 0.0; t <= end + 1e-6; t += xStep) {
    svg << "<text x=\"" << Fixed(X(t)) << "\" y=\"" << Fixed(plotTop + plotH + 15) << "\" text-anchor=\"middle\">"
        << Fixed(t / unit, xStep / unit < 1.0 ? 1 : 0) << "</text>\n";
  }
  for (double c = 0.0; c <= yEnd + 1e-6; c += yStep) {
    svg << "<text x=\"" << kLeft - 8 << "\" y=\"" << Fixed(Y(c) + 4) << "\" text-anchor=\"end\">" << Fixed(c, 0)
        << "</text>\n";
  }
  svg << "</g>\n";
  svg << "<text x=\"" << Fixed(kLeft + plotW / 2) << "\" y=\"" << Fixed(plotTop + plotH + 31)
      << "\" font-size=\"12\" text-anchor=\"middle\">game time (" << (minutes ? "minutes" : "seconds") << ")</text>\n";
  svg << "<text transform=\"translate(24 " << Fixed(plotTop + plotH / 2) << ") rotate(-90)\" font-size=\"12\" "
      << "text-anchor=\"middle\">coins in the wallet</text>\n";

  // The band, then the median over it.
  std::vector<const CoinBandPoint*> inside;
  // Only points within the panel are drawn, matching the ones that set the coin axis above.
  for (const CoinBandPoint& p : band) {
    if (p.t <= end) inside.push_back(&p);
  }
  if (!inside.empty()) {
    svg << "<polygon fill=\"#1f77b4\" fill-opacity=\"0.22\" stroke=\"none\" points=\"";
    for (const auto* p : inside) svg << Fixed(X(p->t)) << ',' << Fixed(Y(p->p90)) << ' ';
    // The outline runs along p90 from left to right and returns along p10 from right to left;
    // going forward twice would make the polygon cross itself.
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) svg << Fixed(X((*it)->t)) << ',' << Fixed(Y((*it)->p10)) << ' ';
    svg << "\"/>\n<polyline fill=\"none\" stroke=\"#111\" stroke-width=\"1.5\" points=\"";
    for (const auto* p : inside) svg << Fixed(X(p->t)) << ',' << Fixed(Y(p->p50)) << ' ';
    svg << "\"/>\n";
  }

  for (std::size_t i = 0; i < shown.size(); ++i) {
    const PadMark& pad = *shown[i];
    const double x = X(pad.t);
    // The line starts at its own label's row and runs down through the rows below to the foot of
    // the plot, which ties the label to its time.
    const double from = labelTop + places[i].row * kLabelRow + 3.0;
    svg << "<line x1=\"" << Fixed(x) << "\" y1=\"" << Fixed(from) << "\" x2=\"" << Fixed(x) << "\" y2=\""
        << Fixed(plotTop + plotH) << "\" stroke=\"" << pad.colour << "\" stroke-width=\"" << (pad.milestone ? 2.2 : 1)
        << "\" stroke-dasharray=\"" << (pad.milestone ? "none" : "4 3") << "\" opacity=\"0.8\"/>\n";
    svg << "<text x=\"" << Fixed(places[i].x) << "\" y=\"" << Fixed(labelTop + places[i].row * kLabelRow + 10.0)
        << "\" font-size=\"10\" fill=\"" << pad.colour << "\">" << pad.label << "</text>\n";
  }
  // The frame comes last so that the band and the pad lines do not cover it.
  svg << "<rect x=\"" << kLeft << "\" y=\"" << Fixed(plotTop) << "\" width=\"" << plotW << "\" height=\"" << plotH
      << "\" fill=\"none\" stroke=\"#333\"/>\n";
  // The 44 below the plot hold the axis numbers at 15 and the axis title at 31, and leave a gap
  // before whatever follows.
  return plotTop - top + plotH + 44.0;
}

// For text between tags; quotes are left unchanged, so the result is not fit for an attribute
// value.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

// What the economy changes, short enough for one line: the price lists by name, the rest with
// their values.
std::string EconomyLine(const Json& changes) {
  if (changes.empty()) return "the shop's own economy";
  std::string line = "economy:";
  // Under a key k, the object {"a": [1, 2], "b": 3} reads "k (a, b 3)": lists appear by name
  // alone.
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_object()) {
      line += " " + it.key() + " (";
      bool first = true;
      for (auto member = it.value().begin(); member != it.value().end(); ++member) {
        line += (first ? "" : ", ") + member.key();
        if (!member.value().is_array()) line += " " + member.value().dump();
        first = false;
      }
      line += ")";
    } else {
      line += " " + it.key() + " " + it.value().dump();
    }
  }
  constexpr std::size_t kMostChars = 140;
  // Keeps 137 characters plus three dots, 140 in all. The caller escapes the line afterwards, so
  // the cut cannot split an entity such as &amp;.
  if (line.size() > kMostChars) line = line.substr(0, kMostChars - 3) + "...";
  return line;
}

}  // namespace

// The summary must have been made from the same runs: the pads and captions come from the one, the
// bands from the other.
std::string SummarySvg(const Json& summary, const std::vector<RunRecord>& runs) {
  // The pads where the median run paid them.
  std::vector<PadMark> pads;
  const Json& milestones = summary.at("milestones");
  bool workerMarked = false, firstMarked = false;
  for (const Json& pad : summary.at("pads")) {
    // A pad that too few runs paid has no median and therefore no place on the time axis.
    if (!pad.at("p50").is_number()) continue;
    const std::string type = pad.at("type").get<std::string>();
    const auto kind = game::TriggerTypeFromName(type);
    const double t = pad.at("p50").get<double>();
    bool milestone = type == "nextLevel";
    if (!firstMarked) milestone = firstMarked = true;  // the pads come by their median time
    // Marks the earliest worker pad; later ones are drawn as ordinary pads.
    if (type == "worker" && !workerMarked) milestone = workerMarked = true;
    // A type name that maps to no trigger type is drawn in black.
    pads.push_back({t, type + " " + std::to_string(pad.at("num").get<int>()),
                    kind ? autoplay::KindColour(*kind) : "#000000", milestone});
  }

  // At least a minute, so the time axis has a length even without runs or paid pads.
  double end = 60.0;
  const std::vector<CoinBandPoint> band = CoinBand(runs, 10.0);
  // The second band is sampled more finely for the panel that stretches ten minutes over the full
  // width.
  const std::vector<CoinBandPoint> early = CoinBand(runs, 2.0);
  if (!band.empty()) end = std::max(end, band.back().t);
  for (const PadMark& pad : pads) end = std::max(end, pad.t);
  // Fits the end to whole axis steps. With 1325 s, or about 22 minutes, the step is 5 minutes or
  // 300 s; 1325 / 300 - 0.01 is about 4.41, which rounds up to 5 steps and 1500 s.
  const double step = NiceStep(end / 60.0, 10) * 60.0;
  end = std::ceil(end / step - 0.01) * step;

  std::ostringstream body;
  const std::size_t n = runs.size();
  // The seeds are sorted, so front and back are the lowest and highest; gaps do not show, and
  // seeds 1, 2 and 9 read "1 to 9". With no runs neither is read, as the array is empty.
  const std::string seeds =
      n == 0 ? "no runs" : std::to_string(n) + (n == 1 ? " run" : " runs") + " (seeds " + summary.at("seeds").front().dump() +
                               (n > 1 ? " to " + summary.at("seeds").back().dump() : "") + ")";
  const std::string economy = EconomyLine(summary.at("economy"));
  body << "<text x=\"" << kLeft << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">Coins over time: "
       << Escaped(summary.at("level").get<std::string>()) << ", " << seeds << "</text>\n";
  body << "<text x=\"" << kLeft << "\" y=\"47\" font-size=\"12\" fill=\"#444\">median first pad "
       << Clock(milestones.at("firstPad").at("p50")) << "   first worker " << Clock(milestones.at("firstWorker").at("p50"))
       << "   next-level pad " << Clock(milestones.at("nextLevelPad").at("p50")) << " (p10 "
       << Clock(milestones.at("nextLevelPad").at("p10")) << ", p90 " << Clock(milestones.at("nextLevelPad").at("p90"))
       << ")   m:ss of game time</text>\n";
  body << "<text x=\"" << kLeft << "\" y=\"63\" font-size=\"11\" fill=\"#666\">" << Escaped(economy) << "</text>\n";
  body << "<text x=\"" << kLeft << "\" y=\"78\" font-size=\"11\" fill=\"#666\">line: the median wallet; band: p10 to "
       << "p90 of the runs still playing; a pad at the time its median run paid it</text>\n";

  // The whole level labels only what comes after the first ten minutes; those are drawn below.
  std::vector<PadMark> later, first;
  // A pad at exactly 600 s goes to the lower panel. Both lists keep the time order that
  // PlaceLabels needs.
  for (const PadMark& pad : pads) (pad.t > kZoomSeconds ? later : first).push_back(pad);
  std::ostringstream whole, zoom;
  double y = 90.0;
  // When the level ends within ten minutes, the shading stops at the panel's edge instead of
  // running past it.
  y += Panel(whole, y, 300.0, end, "The whole level", band, later, std::min(kZoomSeconds, end));
  y += Panel(zoom, y, 220.0, kZoomSeconds, "The first ten minutes", early, first, 0.0);
  // The document is assembled last because its height is known only once both panels have been
  // laid out.
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << Fixed(y, 0)
      << "\" viewBox=\"0 0 " << kWidth << ' ' << Fixed(y, 0) << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" << body.str() << whole.str() << zoom.str();
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace app::sweep
