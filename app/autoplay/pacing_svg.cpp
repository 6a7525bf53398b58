/*
 * Draws one played level as a standalone SVG string: the wallet as a line over game time, with a
 * vertical line where a pad was paid. PacingSvg first settles round axis ends from the data, then
 * X and Y turn seconds and coins into picture units. Elements are appended back to front, since
 * SVG paints later ones over earlier ones: background, grid, pad lines, wallet, frame. Nothing is
 * kept between calls, and the levels in `replays` are not drawn.
 */
#include "app/autoplay/pacing_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace app::autoplay {

namespace {

// The margins leave a plot of 890 by 430 units: 1000 - 80 - 30 across and 560 - 70 - 60 down.
constexpr double kWidth = 1000.0;
constexpr double kHeight = 560.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 30.0;
constexpr double kTop = 70.0;
constexpr double kBottom = 60.0;
constexpr int kTargetTicks = 6;

// A round step (1, 2 or 5 times a power of ten) that cuts `range` into about kTargetTicks parts.
double NiceStep(double range) {
  // log10 has no finite value at zero, so an empty range gets a step of 1.
  if (range <= 0.0) return 1.0;
  const double raw = range / kTargetTicks;
  // The step is rounded up, so the range never gets more than six parts. For 1234, raw is 205.7,
  // power is 100 and 500 is the first candidate large enough. For 5, raw is 0.83, power is 0.1,
  // none of 0.1, 0.2 and 0.5 reaches it, and the step becomes 1.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10.0 * power;
}

std::string Fixed(double v, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Clock(double seconds) {
  // Rounding comes before the split, so the seconds never read 60: 119.6 becomes 120 and prints
  // 2:00. Minutes run on past an hour, as in 61:40.
  const long s = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

// Returns string literals, so a caller may keep the pointer. A value with no case of its own comes
// out black.
const char* KindColour(game::TriggerType type) {
  using T = game::TriggerType;
  switch (type) {
    case T::cashierDesk:
      return "#d62728";
    case T::itemDesk:
      return "#1f77b4";
    case T::spawner:
      return "#2ca02c";
    case T::makerDesk:
      return "#9467bd";
    case T::playerLevel:
      return "#8c564b";
    case T::worker:
      return "#e377c2";
    case T::workerLevel1:
    case T::workerLevel3:
      return "#7f7f7f";
    case T::nextLevel:
      return "#ff7f0e";
  }
  return "#000000";
}

std::string PacingSvg(const PacingReport& r) {
  // At least one second, so X never divides by zero. A sample later than `seconds` widens the axis
  // too.
  double end = std::max(r.seconds, 1.0);
  for (const auto& [t, coins] : r.coins) end = std::max(end, t);
  // A wallet that stayed empty still gets an axis from 0 to 10, in steps of 2.
  int most = 10;
  for (const auto& [t, coins] : r.coins) most = std::max(most, coins);
  // Minutes on the axis once the run is longer than a few of them.
  const bool minutes = end > 180.0;
  // Times stay in seconds throughout; `unit` affects just where the ticks fall and what the labels
  // say.
  const double unit = minutes ? 60.0 : 1.0;
  // The 0.01 below forgives an overshoot of a hundredth of a step. With `end` at 300.02 the step
  // is 60, and 5.0003 - 0.01 rounds up to 5, so the axis ends at 300. Without it an empty sixth
  // minute would follow.
  const double xStep = NiceStep(end / unit) * unit;
  // A run stopped a frame past its limit still ends on the round tick.
  const double xEnd = std::ceil(end / xStep - 0.01) * xStep;
  const double yStep = NiceStep(most);
  const double yEnd = std::ceil(most / yStep) * yStep;
  const double plotW = kWidth - kLeft - kRight;
  const double plotH = kHeight - kTop - kBottom;
  auto X = [&](double t) { return kLeft + t / xEnd * plotW; };
  // SVG's y grows downwards, so zero coins lie at 500 and yEnd at 70.
  auto Y = [&](double c) { return kTop + plotH - c / yEnd * plotH; };

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg << "<text x=\"" << kLeft << "\" y=\"28\" font-size=\"18\" font-weight=\"bold\">Coins over time: " << r.level
      << ", seed " << r.seed << "</text>\n";
  std::string sub = "first pad " + (r.FirstPad() ? Clock(*r.FirstPad()) : std::string("-")) + "   first worker " +
                    (r.FirstWorker() ? Clock(*r.FirstWorker()) : std::string("-")) + "   next-level pad " +
                    (r.NextLevel() ? Clock(*r.NextLevel()) : std::string("not reached")) + "   (m:ss of game time)";
  svg << "<text x=\"" << kLeft << "\" y=\"50\" font-size=\"13\" fill=\"#444\">" << sub << "</text>\n";

  // Grid, ticks and their labels.
  svg << "<g stroke=\"#e5e5e5\" stroke-width=\"1\">\n";
  // The tolerance keeps the last tick when repeated adding lands a hair above xEnd. The label loop
  // further down needs the same bounds to match the grid.
  for (double t = 0.0; t <= xEnd + 1e-6; t += xStep) {
    svg << "<line x1=\"" << Fixed(X(t)) << "\" y1=\"" << kTop << "\" x2=\"" << Fixed(X(t)) << "\" y2=\"" << kTop + plotH
        << "\"/>\n";
  }
  for (double c = 0.0; c <= yEnd + 1e-6; c += yStep) {
    svg << "<line x1=\"" << kLeft << "\" y1=\"" << Fixed(Y(c)) << "\" x2=\"" << kLeft + plotW << "\" y2=\""
        << Fixed(Y(c)) << "\"/>\n";
  }
  svg << "</g>\n<g font-size=\"12\" fill=\"#333\">\n";
  for (double t = 0.0; t <= xEnd + 1e-6; t += xStep) {
    // A step below 1 occurs just in runs of up to three seconds, where it is 0.2 or 0.5, so one
    // decimal is enough.
    svg << "<text x=\"" << Fixed(X(t)) << "\" y=\"" << kTop + plotH + 18 << "\" text-anchor=\"middle\">"
        << Fixed(t / unit, xStep / unit < 1.0 ? 1 : 0) << "</text>\n";
  }
  for (double c = 0.0; c <= yEnd + 1e-6; c += yStep) {
    svg << "<text x=\"" << kLeft - 8 << "\" y=\"" << Fixed(Y(c) + 4) << "\" text-anchor=\"end\">" << Fixed(c, 0)
        << "</text>\n";
  }
  svg << "</g>\n";
  svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 15 << "\" font-size=\"13\" text-anchor=\"middle\">"
      << "game time (" << (minutes ? "minutes" : "seconds") << ")</text>\n";
  svg << "<text transform=\"translate(22 " << kTop + plotH / 2 << ") rotate(-90)\" font-size=\"13\" "
      << "text-anchor=\"middle\">coins in the wallet</text>\n";

  // One line per pad paid, labelled with its kind and number, milestones drawn heavier.
  const auto firstPad = r.FirstPad(), firstWorker = r.FirstWorker();
  int label = 0;
  // Leaving out unpaid pads is what makes the later dereferences of `paid` valid.
  std::vector<const PacingReport::Pad*> paid;
  for (const auto& pad : r.pads) {
    if (pad.paid) paid.push_back(&pad);
  }
  // Time order makes neighbours in the picture neighbours in the label count, which the three
  // label rows rely on. Pads paid at the same moment keep the report's order.
  std::stable_sort(paid.begin(), paid.end(), [](auto* a, auto* b) { return *a->paid < *b->paid; });
  for (const auto* pad : paid) {
    const double x = X(*pad->paid);
    // This compares times, not pads: all pads paid at the same instant as the first are drawn
    // heavy.
    const bool milestone = pad->paid == firstPad ||
                           (pad->type == game::TriggerType::worker && pad->paid == firstWorker) ||
                           pad->type == game::TriggerType::nextLevel;
    svg << "<line x1=\"" << Fixed(x) << "\" y1=\"" << kTop << "\" x2=\"" << Fixed(x) << "\" y2=\"" << kTop + plotH
        << "\" stroke=\"" << KindColour(pad->type) << "\" stroke-width=\"" << (milestone ? 2.5 : 1)
        << "\" stroke-dasharray=\"" << (milestone ? "none" : "4 3") << "\" opacity=\"0.8\"/>\n";
    // Labels step down in three rows so neighbours do not overwrite each other.
    const double ly = kTop + 10 + 58.0 * (label++ % 3);
    // Rows start at 80, 138 and 196; the fourth label is back at 80.
    svg << "<text transform=\"translate(" << Fixed(x + 3) << ' ' << Fixed(ly)
        << ") rotate(90)\" font-size=\"9\" fill=\"" << KindColour(pad->type) << "\">"
        << game::TriggerTypeName(pad->type) << ' ' << pad->num << "</text>\n";
  }

  // The wallet.
  svg << "<polyline fill=\"none\" stroke=\"#111\" stroke-width=\"1.6\" points=\"";
  // Samples are joined in the order they have in the report.
  for (const auto& [t, coins] : r.coins) svg << Fixed(X(t)) << ',' << Fixed(Y(coins)) << ' ';
  svg << "\"/>\n";
  svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plotW << "\" height=\"" << plotH
      << "\" fill=\"none\" stroke=\"#333\"/>\n";
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace app::autoplay
