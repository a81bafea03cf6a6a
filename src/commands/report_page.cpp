/*
 * Builds the contest report as one string of HTML and hands it to the file writer whole.
 * ReportPageText makes a Page over the input, and its Build appends the head, the score, the rate
 * chart, the multipliers and the countries to one shared buffer, so the order of the calls is the
 * order on the page. Both charts take the same path: ScaleFor picks the axis, OpenChart draws grid
 * and labels and leaves the svg element open, the caller adds bars or lines and closes it, and
 * Legend follows. Texts from the log and the station pass through HtmlText on their way in.
 */
#include "commands/report_page.h"

#include <algorithm>
#include <cstdio>

#include "display/console/popups.h"
#include "display/machine/civil_time.h"
#include "display/machine/dos_file.h"
#include "display/terminal/cp437.h"
#include "logging/clock.h"
#include "logging/statistics.h"
#include "setup/version.h"

namespace miru {
namespace {

constexpr BandIndex kFirstScoredBand = 2;  // 160 m counts in no total

// The charts' frame in SVG units; the page scales them to its width.
constexpr double kChartWidth = 960, kChartHeight = 300;
// The plot is 904 by 244 units inside these margins. The left one holds the scale numbers, the
// bottom one the two rows of labels that OpenChart puts 16 and 32 units under the axis.
constexpr double kLeft = 44, kRight = 12, kTop = 12, kBottom = 44;
constexpr double kPlotWidth = kChartWidth - kLeft - kRight;
constexpr double kPlotHeight = kChartHeight - kTop - kBottom;
constexpr int kMaxHourLabels = 24;
constexpr double kWidestBar = 48;

// The buffer holds 47 characters and snprintf cuts what is longer; coordinates and percentages
// stay far below that.
std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "1 contact", "2 contacts".
std::string Contacts(int n) { return std::to_string(n) + (n == 1 ? " contact" : " contacts"); }

// Pads to two digits and cuts nothing: 7 gives "07", 123 stays "123".
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Division in C++ rounds toward zero, so minutes before 1970 are shifted first to round down: -1
// gives (-1 - 1439) / 1440 = -1, the day before 1970-01-01, where plain division would give day 0.
DosDate DayOf(std::int64_t minute) {
  return civil::CivilFromDays(minute >= 0 ? minute / 1440 : (minute - 1439) / 1440);
}

// The remainder of a negative minute is negative, so a day is added and the remainder taken again:
// -1 becomes 1439, shown as 23:59. This agrees with the day DayOf gives for the same minute.
std::string ClockText(std::int64_t minute) {
  const std::int64_t ofDay = ((minute % 1440) + 1440) % 1440;
  return Two(static_cast<int>(ofDay / 60)) + ":" + Two(static_cast<int>(ofDay % 60));
}

std::string DayText(std::int64_t minute) {
  const DosDate d = DayOf(minute);
  return std::to_string(d.year) + "-" + Two(d.month) + "-" + Two(d.day);
}

std::string FullTime(std::int64_t minute) { return DayText(minute) + " " + ClockText(minute); }

// The clock time, with the day in front when it is not the day of the first contact.
std::string TimeOfDayText(std::int64_t minute, std::optional<std::int64_t> first) {
  // Without a first contact there is no day to compare with, so the date is shown then too.
  if (first && DayOf(*first) == DayOf(minute)) return ClockText(minute);
  const DosDate d = DayOf(minute);
  return Two(d.day) + "/" + Two(d.month) + " " + ClockText(minute);
}

// Three cases: empty when not worked, "#" and the contact's number when that contact has no
// readable time, otherwise its time. The number keeps an undated multiplier from looking like one
// that was not worked.
std::string ArrivalText(const MultArrival& a, std::optional<std::int64_t> first) {
  if (a.contact == 0) return {};
  if (!a.minute) return "#" + std::to_string(a.contact);
  return TimeOfDayText(*a.minute, first);
}

// Index 0 and anything out of range is caught before the table is read; the table's text is
// stripped of its blanks.
std::string BandName(BandIndex b) {
  if (b < 1 || b > kBandCount) return "other";
  return StripChar(BandTable[static_cast<std::size_t>(b)].str(), ' ') + " m";
}

// 1, 2 or 5 times a power of ten, at least value / 4, so that a scale has about four steps.
int NiceStep(int top) {
  // Tries 1, 2, 5, 10, 20, 50 and so on and stops at the first step whose fourfold reaches top.
  // For 37, 5 reaches only 20 but 10 reaches 40, so the step is 10.
  int step = 1;
  for (int power = 1;; power *= 10) {
    for (int m : {1, 2, 5}) {
      step = m * power;
      if (step * 4 >= top) return step;
    }
  }
}

// An axis from 0 to top with a grid line every step; top is a multiple of step and at least 1, so
// YOf can divide by it.
struct Scale {
  int step = 1;
  int top = 1;
};

// Rounds the highest value up to a whole number of steps: 37 has step 10 and top 40. A highest of
// 0 gives step 1 and top 1, which keeps the axis from having no height.
Scale ScaleFor(int highest) {
  Scale s;
  s.step = NiceStep(std::max(highest, 1));
  s.top = std::max(s.step, (highest + s.step - 1) / s.step * s.step);
  return s;
}

// SVG's y grows downward, hence the 1 minus: 0 lies on the base line at 256, the scale's top at
// 12.
double YOf(double value, const Scale& s) { return kTop + kPlotHeight * (1 - value / s.top); }

// Holds the input and its figures by reference, so both must outlive the page.
class Page {
 public:
  explicit Page(const ReportPageInput& in) : in_(in), f_(in.figures) {}

  // Call it once for a page: the buffer is moved out at the end.
  std::string Build() {
    const std::string call = StripChar(in_.station.callsign, ' ');
    // A station without a call sign is headed by the log's base name. The text is escaped here
    // once and then used in both the title and the heading.
    const std::string who = HtmlText(call.empty() ? std::string(in_.baseName) : call);
    out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out_ += "<title>Contest report: " + who + " (" + HtmlText(in_.baseName) + ")</title>\n";
    out_ += kStyle;
    out_ += "</head>\n<body>\n<header>\n<h1>Contest report: " + who + "</h1>\n<p>";
    if (!in_.station.operatorName.empty())
      out_ += HtmlText(in_.station.operatorName) + " &middot; ";
    out_ += "contest " + HtmlText(in_.baseName) + " &middot; " + Contacts(f_.contacts);
    // Only first is tested, so the figures must set first and last together.
    if (f_.first) out_ += ", " + FullTime(*f_.first) + " to " + FullTime(*f_.last) + " UTC";
    out_ += "</p>\n</header>\n";
    Score();
    Rate();
    Multipliers();
    Countries();
    out_ += "<footer>Made by miru " + HtmlText(kVersionText) + ".</footer>\n</body>\n</html>\n";
    return std::move(out_);
  }

 private:
  // The class names here (l, no, score, legend, bar, cols) are the ones the methods below write
  // into their tags; rename them in both places.
  static constexpr std::string_view kStyle =
      "<style>\n"
      "body{font-family:'DejaVu Sans',Verdana,sans-serif;color:#222;background:#fff;"
      "margin:0 auto;padding:16px 24px;max-width:1000px}\n"
      "h1{font-size:26px;margin:0 0 4px}h2{font-size:19px;margin:28px 0 8px;"
      "border-bottom:2px solid #2ca02c}h3{font-size:16px;margin:18px 0 6px}\n"
      "header p,footer{color:#555}footer{margin-top:28px;font-size:12px}\n"
      "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
      "th,td{padding:3px 9px;text-align:right;border-bottom:1px solid #ddd}\n"
      "th{background:#f2f2f2}td.l,th.l{text-align:left}tfoot th{background:#e6e6e6}\n"
      ".score{font-size:34px;font-weight:bold;margin:4px 0}.score span{font-size:16px;"
      "font-weight:normal;color:#555}\n"
      "svg{width:100%;height:auto;display:block}svg text{font-size:14px;fill:#444}\n"
      ".legend span{display:inline-block;margin-right:14px}.legend i{display:inline-block;"
      "width:12px;height:12px;margin-right:4px;vertical-align:-1px}\n"
      ".bar{display:inline-block;height:10px;background:#2ca02c}\n"
      "td.no{color:#bbb}.cols{display:flex;flex-wrap:wrap;gap:24px}\n"
      "</style>\n";

  void Score() {
    out_ += "<section id=\"score\">\n<h2>Claimed score</h2>\n<p class=\"score\">" +
            std::to_string(f_.claimedScore) + " <span>= " + std::to_string(f_.totals.multTotal) +
            " multipliers &times; " + std::to_string(f_.totals.pointTotal) + " points</span></p>\n";
    out_ +=
        "<table>\n<thead><tr><th class=\"l\">Band</th><th>QSO</th><th>Mult</th>"
        "<th>Countries</th><th>Districts</th><th>Points</th></tr></thead>\n<tbody>\n";
    // Contacts, countries and districts are summed over the scored bands here, while the
    // multiplier and point totals come ready in f_.totals. The loop has to cover the same bands as
    // those totals for the bottom row to agree with the rows above.
    int qsos = 0, countries = 0, districts = 0;
    for (BandIndex b = kFirstScoredBand; b <= kBandCount; ++b) {
      const BandFigures& band = f_.bands[static_cast<std::size_t>(b)];
      qsos += band.qsos;
      countries += band.countries;
      districts += band.districts;
      out_ += "<tr><td class=\"l\">" + BandName(b) + "</td><td>" + std::to_string(band.qsos) +
              "</td><td>" + std::to_string(band.mults) + "</td><td>" +
              std::to_string(band.countries) + "</td><td>" + std::to_string(band.districts) +
              "</td><td>" + std::to_string(band.points) + "</td></tr>\n";
    }
    out_ += "</tbody>\n<tfoot><tr><th class=\"l\">Total</th><th>" + std::to_string(qsos) +
            "</th><th>" + std::to_string(f_.totals.multTotal) + "</th><th>" +
            std::to_string(countries) + "</th><th>" + std::to_string(districts) + "</th><th>" +
            std::to_string(f_.totals.pointTotal) + "</th></tr></tfoot>\n</table>\n";
    // What the scored bands did not count: 160 m and contacts without a known band. With 100
    // contacts and 97 in the rows, the line reports 3.
    const int other = f_.contacts - qsos;
    if (other > 0) {
      out_ += "<p>In no total: " + Contacts(other) + " on 160 m (or on no band).</p>\n";
    }
    // Whole hours first, then the ticks left over as whole minutes; a part of a minute is dropped.
    out_ += "<p>Worked time: " + std::to_string(in_.workedTicks / kTicksPerClockHour) + " h " +
            Two(static_cast<int>(in_.workedTicks % kTicksPerClockHour / kStatsTicksPerMinute)) +
            " min.</p>\n</section>\n";
  }

  std::string WindowText(const RateWindow& w, int minutes) {
    if (w.qsos == 0) return "none";
    // The rate is projected to an hour: 7 contacts in 10 minutes read as 42 an hour, and for 60
    // minutes the rate is the count itself.
    return "<b>" + Contacts(w.qsos) + "</b> from " + TimeOfDayText(w.start, f_.first) + " (" +
           std::to_string(w.qsos * 60 / minutes) + " an hour)";
  }

  // Needs at least one hour bin; both chart methods return before drawing when there are none.
  double SlotWidth() const { return kPlotWidth / static_cast<double>(f_.hours.size()); }

  std::int64_t BinMinutes() const { return 60LL * f_.hoursPerBin; }

  // x of a minute on the hours' axis: its bin's slot and the part of the bin gone.
  double XOf(std::int64_t minute) const {
    // Rounds down to the start of the bin, also for minutes before 1970. With bins of 2 hours,
    // minute 150 starts at 120, so hour 2 is looked up and the point lies 30 / 120, a quarter,
    // into that slot. This relies on the bins being sorted and starting at multiples of
    // hoursPerBin. The slot is searched for, not computed, because left-out empty hours make the
    // position differ from the time passed.
    const std::int64_t start = minute - ((minute % BinMinutes()) + BinMinutes()) % BinMinutes();
    const auto bin =
        std::lower_bound(f_.hours.begin(), f_.hours.end(), start / 60,
                         [](const HourBin& h, std::int64_t hour) { return h.hour < hour; });
    const double slot = static_cast<double>(bin - f_.hours.begin());
    return kLeft +
           (slot + static_cast<double>(minute - start) / static_cast<double>(BinMinutes())) *
               SlotWidth();
  }

  // Leaves the svg element open for the caller to fill and close. The grid is written first so
  // that bars and lines are painted over it. The label goes into an attribute as it stands, so it
  // must hold no quotes or markup.
  void OpenChart(const std::string& label, const Scale& scale) {
    out_ += "<svg viewBox=\"0 0 " + Fixed(kChartWidth, 0) + " " + Fixed(kChartHeight, 0) +
            "\" role=\"img\" aria-label=\"" + label + "\">\n";
    for (int v = 0; v <= scale.top; v += scale.step) {
      const std::string y = Fixed(YOf(v, scale), 1);
      out_ += "<line x1=\"" + Fixed(kLeft, 0) + "\" x2=\"" + Fixed(kChartWidth - kRight, 0) +
              "\" y1=\"" + y + "\" y2=\"" + y + "\" stroke=\"" + (v == 0 ? "#888" : "#e4e4e4") +
              "\"/>";
      out_ += "<text x=\"" + Fixed(kLeft - 6, 0) + "\" y=\"" + Fixed(YOf(v, scale) + 4, 1) +
              "\" text-anchor=\"end\">" + std::to_string(v) + "</text>\n";
    }
    // Under the slots the hours and the date where a day begins (the date and the year where
    // the bins are days or longer); a dashed line at each gap.
    const bool byDay = f_.hoursPerBin >= 24;
    // Rounded up so that at most 24 slots get a label: 96 bins give every fourth, 25 bins every
    // second.
    const std::size_t every = (f_.hours.size() + kMaxHourLabels - 1) / kMaxHourLabels;
    for (std::size_t i = 0; i < f_.hours.size(); ++i) {
      const std::int64_t minute = f_.hours[i].hour * 60;
      const double x = kLeft + SlotWidth() * static_cast<double>(i);
      if (f_.hours[i].afterGap) {
        out_ += "<line x1=\"" + Fixed(x, 1) + "\" x2=\"" + Fixed(x, 1) + "\" y1=\"" +
                Fixed(kTop, 0) + "\" y2=\"" + Fixed(kTop + kPlotHeight, 0) +
                "\" stroke=\"#999\" stroke-dasharray=\"4 3\"/>\n";
      }
      // Slots between the labels are skipped only after the gap line is drawn, so a gap shows
      // wherever it falls.
      if (i % every != 0) continue;
      const DosDate d = DayOf(minute);
      const std::string mid = Fixed(x + SlotWidth() / 2, 1);
      const auto label = [&](int dy, const std::string& text) {
        out_ += "<text x=\"" + mid + "\" y=\"" + Fixed(kTop + kPlotHeight + dy, 0) +
                "\" text-anchor=\"middle\">" + text + "</text>";
      };
      // Compares with the slot labelled last, not with the bin just before, so a day that began at
      // an unlabelled slot still gets its date at the next label. Past the first slot, i is a
      // multiple of every and at least that large, so the index stays in range.
      const DosDate before = DayOf(i == 0 ? minute : f_.hours[i - every].hour * 60);
      label(16, byDay ? Two(d.day) + "/" + Two(d.month) : ClockText(minute).substr(0, 2));
      if (i == 0 || (byDay ? d.year != before.year : d != before))
        label(32, byDay ? std::to_string(d.year) : Two(d.day) + "/" + Two(d.month));
      out_ += "\n";
    }
  }

  void Legend(const std::array<bool, kBandCount + 1>& shown) {
    out_ += "<p class=\"legend\">";
    const bool gaps =
        std::any_of(f_.hours.begin(), f_.hours.end(), [](const HourBin& h) { return h.afterGap; });
    // The same order as the bars are stacked in, with the contacts of no known band last.
    for (BandIndex b : {1, 2, 3, 4, 5, 6, 0}) {
      if (!shown[static_cast<std::size_t>(b)]) continue;
      out_ += "<span><i style=\"background:" +
              std::string(kReportBandColours[static_cast<std::size_t>(b)]) + "\"></i>" +
              BandName(b) + "</span>";
    }
    if (gaps) out_ += "<span>dashed line: empty hours left out</span>";
    out_ += "</p>\n";
  }

  void Rate() {
    const std::string per =
        f_.hoursPerBin == 1 ? std::string("hour") : std::to_string(f_.hoursPerBin) + " hours";
    out_ += "<section id=\"rate\">\n<h2>Contacts per " + per +
            " (UTC)</h2>\n<p>Best 10 minutes: " + WindowText(f_.best10, 10) +
            ". Best 60 minutes: " + WindowText(f_.best60, 60) + ".</p>\n";
    if (f_.undated > 0) {
      out_ += "<p>Left out of the hours: " + Contacts(f_.undated) +
              " without a readable date and time.</p>\n";
    }
    if (f_.hours.empty()) {
      out_ += "</section>\n";
      return;
    }
    // The bands of a bin stand on one another, so the scale must reach the bin's total, not the
    // largest single band.
    int highest = 0;
    std::array<bool, kBandCount + 1> used{};
    for (const HourBin& h : f_.hours) {
      highest = std::max(highest, h.total());
      for (std::size_t b = 0; b < used.size(); ++b) used[b] = used[b] || h.qsos[b] > 0;
    }
    const Scale scale = ScaleFor(highest);
    OpenChart("contacts per " + per + " and band", scale);
    // Four fifths of the slot, leaving a space between bars. The limits keep a bar visible when
    // slots are narrow and stop a log of few hours from filling the plot with one block.
    const double width = std::clamp(SlotWidth() * 0.8, 0.5, kWidestBar);
    for (std::size_t i = 0; i < f_.hours.size(); ++i) {
      const HourBin& h = f_.hours[i];
      const std::string x =
          Fixed(kLeft + SlotWidth() * static_cast<double>(i) + (SlotWidth() - width) / 2, 1);
      int below = 0;
      for (BandIndex b : {1, 2, 3, 4, 5, 6, 0}) {
        const int n = h.qsos[static_cast<std::size_t>(b)];
        if (n == 0) continue;
        // Each band starts where the one under it ended: 5 contacts and then 3 give pieces from 0
        // to 5 and from 5 to 8. The height is the lower edge's y minus the upper edge's, since y
        // grows downward.
        const double top = YOf(below + n, scale);
        out_ += "<rect x=\"" + x + "\" y=\"" + Fixed(top, 1) + "\" width=\"" + Fixed(width, 1) +
                "\" height=\"" + Fixed(YOf(below, scale) - top, 1) + "\" fill=\"" +
                std::string(kReportBandColours[static_cast<std::size_t>(b)]) + "\"><title>" +
                TimeOfDayText(h.hour * 60, f_.first) + ", " + BandName(b) + ": " +
                std::to_string(n) + "</title></rect>\n";
        below += n;
      }
    }
    out_ += "</svg>\n";
    Legend(used);
    out_ += "</section>\n";
  }

  // Draws a rising step line for each band, one step for each new multiplier. Those without a time
  // cannot be placed and are not counted, so a line may end below the number in the table by band.
  // Nothing is written, not even the heading, when no multiplier has a time.
  void MultChart() {
    std::array<std::vector<const NewMult*>, kBandCount + 1> mults;
    for (const NewMult& m : f_.newMults) {
      if (!m.arrival.minute || m.band < 1) continue;
      mults[static_cast<std::size_t>(m.band)].push_back(&m);
    }
    int highest = 0;
    std::array<bool, kBandCount + 1> used{};
    for (BandIndex b = 1; b <= kBandCount; ++b) {
      auto& band = mults[static_cast<std::size_t>(b)];
      // The list is in the order the multipliers were taken, which need not be the order of time.
      // The stable sort keeps that order for those within one minute.
      std::stable_sort(band.begin(), band.end(), [](const NewMult* a, const NewMult* c) {
        return *a->arrival.minute < *c->arrival.minute;
      });
      highest = std::max(highest, static_cast<int>(band.size()));
      used[static_cast<std::size_t>(b)] = !band.empty();
    }
    if (highest == 0 || f_.hours.empty()) return;
    const Scale scale = ScaleFor(highest);
    out_ += "<h3>Multipliers on each band over the contest</h3>\n";
    OpenChart("multipliers on each band over the contest", scale);
    const double end = kLeft + kPlotWidth;
    for (BandIndex b = 1; b <= kBandCount; ++b) {
      const auto& band = mults[static_cast<std::size_t>(b)];
      if (band.empty()) continue;
      const std::string colour(kReportBandColours[static_cast<std::size_t>(b)]);
      // Starts on the base line at the left edge. Each arrival adds two points at its x, one at
      // the old count and one at the new: the third goes from height 2 to 3, which makes the
      // vertical step.
      std::string points = Fixed(kLeft, 1) + "," + Fixed(YOf(0, scale), 1);
      std::string marks;
      int count = 0;
      for (const NewMult* m : band) {
        const std::string x = Fixed(XOf(*m->arrival.minute), 1);
        points += " " + x + "," + Fixed(YOf(count, scale), 1);
        ++count;
        const std::string y = Fixed(YOf(count, scale), 1);
        points += " " + x + "," + y;
        marks += "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"3\" fill=\"" + colour +
                 "\"><title>" + ClockText(*m->arrival.minute) + " " + BandName(b) + ": " +
                 HtmlText(m->text) + (m->district ? " (district)" : "") + "</title></circle>\n";
      }
      // Carries the last count level to the right edge. The circles are written after the line so
      // that they lie on top of it and their tooltips can be reached.
      points += " " + Fixed(end, 1) + "," + Fixed(YOf(count, scale), 1);
      out_ += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2.5\" points=\"" +
              points + "\"/>\n" + marks;
    }
    out_ += "</svg>\n";
    Legend(used);
  }

  void Districts() {
    out_ +=
        "<div><h3>Districts on 80 and 40 m</h3>\n<table>\n<thead><tr><th class=\"l\">District"
        "</th><th class=\"l\"></th><th>80 m</th><th>40 m</th></tr></thead>\n<tbody>\n";
    for (const DistrictFigures& d : f_.districts) {
      // A district not worked gets a greyed dash; a worked one shows its time, or its contact
      // number when undated.
      const auto cell = [&](const MultArrival& a) {
        return a.contact == 0 ? std::string("<td class=\"no\">&ndash;</td>")
                              : "<td>" + ArrivalText(a, f_.first) + "</td>";
      };
      out_ += "<tr><td class=\"l\">" + HtmlText(d.text) + "</td><td class=\"l\">" +
              HtmlText(d.name) + "</td>" + cell(d.on80) + cell(d.on40) + "</tr>\n";
    }
    out_ += "</tbody>\n</table></div>\n";
  }

  void Multipliers() {
    out_ += "<section id=\"multipliers\">\n<h2>Multipliers</h2>\n";
    MultChart();
    // Opens the row that holds two tables side by side: Districts writes the first as a complete
    // div, the second follows here, and the row is closed at the end.
    out_ += "<div class=\"cols\">\n";
    Districts();
    out_ +=
        "<div><h3>Multipliers by band</h3>\n<table>\n<thead><tr><th class=\"l\">Band</th>"
        "<th>Countries</th><th>Districts</th><th>First</th><th>Last</th></tr></thead>\n"
        "<tbody>\n";
    for (BandIndex b = 1; b <= kBandCount; ++b) {
      const BandFigures& band = f_.bands[static_cast<std::size_t>(b)];
      std::optional<std::int64_t> firstMult, lastMult;
      for (const NewMult& m : f_.newMults) {
        if (m.band != b || !m.arrival.minute) continue;
        // The minimum and maximum are taken over the list because it need not be sorted by time;
        // value_or lets the first dated arrival start both. A band with only undated multipliers
        // keeps its counts but shows empty times.
        firstMult = std::min(firstMult.value_or(*m.arrival.minute), *m.arrival.minute);
        lastMult = std::max(lastMult.value_or(*m.arrival.minute), *m.arrival.minute);
      }
      out_ += "<tr><td class=\"l\">" + BandName(b) + "</td><td>" + std::to_string(band.countries) +
              "</td><td>" + std::to_string(band.districts) + "</td><td>" +
              (firstMult ? TimeOfDayText(*firstMult, f_.first) : "") + "</td><td>" +
              (lastMult ? TimeOfDayText(*lastMult, f_.first) : "") + "</td></tr>\n";
    }
    out_ += "</tbody>\n</table></div>\n</div>\n</section>\n";
  }

  void Countries() {
    out_ +=
        "<section id=\"countries\">\n<h2>Countries worked</h2>\n<p>Most contacts first; under "
        "each band the time the country became a multiplier there.</p>\n<table>\n<thead><tr>"
        "<th class=\"l\">Country</th><th>QSO</th><th>Share</th><th class=\"l\"></th>";
    for (BandIndex b = 1; b <= kBandCount; ++b) out_ += "<th>" + BandName(b) + "</th>";
    out_ += "</tr></thead>\n<tbody>\n";
    // The list is sorted by contacts, so the first country has the largest share and its bar the
    // full 120 pixels. With 40 percent at the front, a country with 10 percent gets 30 pixels.
    const double widest = f_.countries.empty() ? 1 : f_.countries.front().share;
    for (const CountryFigures& c : f_.countries) {
      out_ += "<tr><td class=\"l\">" + (c.id.empty() ? std::string("(none)") : HtmlText(c.id)) +
              "</td><td>" + std::to_string(c.qsos) + "</td><td>" + Fixed(c.share, 1) +
              " %</td><td class=\"l\"><span class=\"bar\" style=\"width:" +
              Fixed(120 * c.share / widest, 1) + "px\"></span></td>";
      for (BandIndex b = 1; b <= kBandCount; ++b) {
        out_ += "<td>" + ArrivalText(c.mult[static_cast<std::size_t>(b)], f_.first) + "</td>";
      }
      out_ += "</tr>\n";
    }
    out_ += "</tbody>\n</table>\n</section>\n";
  }

  const ReportPageInput& in_;
  const ReportFigures& f_;
  std::string out_;
};

}  // namespace

// Works byte by byte, which suits code page 437, where each character is one byte.
std::string HtmlText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // The cast matters where char is signed: bytes from 128 up would otherwise arrive as
        // negative numbers.
        out += Cp437Utf8Glyph(static_cast<std::uint8_t>(ch));
    }
  }
  return out;
}

std::string ReportPageText(const ReportPageInput& in) { return Page(in).Build(); }

void WriteReport(const ReportPageInput& in, const std::filesystem::path& path) {
  // The page text is complete before ReplaceFile is called, so building it does not touch the old
  // file.
  ReplaceFile(path, ReportPageText(in), "WriteReport");
}

}  // namespace miru
