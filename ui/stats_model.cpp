/*
 * Turns a GameState into what the stats view shows: how many crops of each rarity have been found,
 * the rarest and the most harvested crop, the key list with its bars and colours, and the activity
 * calendar built from the daily figures. Dates are passed around as "YYYY-MM-DD" strings. dateKey
 * writes them and parseDateKey reads them back, and the calendar uses both to match stored days
 * and to find the month of each column. Crops are always walked in catalogue order, so in any tie
 * the crop that comes earlier in the catalogue is kept.
 */
#include "ui/stats_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>

namespace growdeck {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr std::array<std::string_view, 12> kMonthAbbreviations{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Quarters of the busiest day, compared in whole numbers so that a boundary such as 25 of 100
// lands in the lower level.
int dayLevel(std::int64_t keyPresses, std::int64_t largest) {
  if (keyPresses == 0) return 0;
  // With largest 100: a count of 25 gives level 1, 26 to 50 give 2, 51 to 75 give 3, and 76 or
  // more give 4. Any count above zero gets at least level 1.
  if (keyPresses * 4 <= largest) return 1;
  if (keyPresses * 2 <= largest) return 2;
  if (keyPresses * 4 <= largest * 3) return 3;
  return 4;
}

}  // namespace

int discoveredCount(const GameState& state) {
  int discovered = 0;
  for (const Crop& crop : cropCatalogue()) {
    // Only crops in the catalogue are counted; harvests recorded under any other id are ignored.
    if (countOf(state.harvestsByCrop, crop.id) > 0) ++discovered;
  }
  return discovered;
}

std::vector<RarityCollection> collectionByRarity(const GameState& state) {
  std::vector<RarityCollection> collection;
  for (const Rarity& rarity : rarities()) {
    RarityCollection entry;
    entry.rarity = &rarity;
    for (const Crop& crop : cropCatalogue()) {
      if (crop.rarity != rarity.id) continue;
      entry.crops.push_back(&crop);
      ++entry.total;
      if (countOf(state.harvestsByCrop, crop.id) > 0) ++entry.found;
    }
    collection.push_back(std::move(entry));
  }
  return collection;
}

std::optional<CropHighlight> rarestFind(const GameState& state) {
  std::optional<CropHighlight> held;
  for (const Crop& crop : cropCatalogue()) {
    const std::int64_t count = countOf(state.harvestsByCrop, crop.id);
    if (count <= 0) continue;
    // The comparison is strict, so among crops of equal rank the first one in the catalogue stays.
    if (!held || rarityRank(crop.rarity) > rarityRank(held->crop->rarity)) held = CropHighlight{&crop, count};
  }
  return held;
}

std::optional<CropHighlight> mostHarvested(const GameState& state) {
  std::optional<CropHighlight> held;
  for (const Crop& crop : cropCatalogue()) {
    const std::int64_t count = countOf(state.harvestsByCrop, crop.id);
    if (count <= 0) continue;
    if (!held || count > held->count) held = CropHighlight{&crop, count};
  }
  return held;
}

std::string rarestFindName(const CropHighlight& find) { return capitaliseWords(find.crop->id); }

std::string mostHarvestedName(const CropHighlight& most) {
  // A crop with id "carrot" and a count of 3 becomes "Carrot X3", because the x follows a space.
  return capitaliseWords(std::string(most.crop->id) + " x" + std::to_string(most.count));
}

std::vector<KeyListEntry> keyList(const GameState& state, const KeyLabelTexts* labels) {
  std::vector<KeyListEntry> list;
  list.reserve(state.totalKeyPresses.size());
  for (const auto& [id, count] : state.totalKeyPresses) {
    if (std::string_view(id).starts_with(kSpacerPrefix)) continue;
    list.push_back({id, keyName(state, id, labels), count});
  }
  // A stable sort, so keys with equal counts keep the order in which the state's container yields
  // them.
  std::stable_sort(list.begin(), list.end(),
                   [](const KeyListEntry& a, const KeyListEntry& b) { return a.count > b.count; });
  return list;
}

// An empty list gives 1, so the bar and colour maths never divide by zero.
std::int64_t topCount(const std::vector<KeyListEntry>& list) { return list.empty() ? 1 : list.front().count; }

int filledBlocks(std::int64_t count, std::int64_t top) {
  if (top <= 0 || count <= 0) return 0;
  // round(count / top × 20) with an exact half going up, in whole numbers.
  const std::int64_t filled = (count * 2 * kKeyBarBlocks + top) / (2 * top);
  return static_cast<int>(std::min<std::int64_t>(filled, kKeyBarBlocks));
}

QColor keyBarColor(std::int64_t count, std::int64_t top) {
  const double r = top > 0 ? std::clamp(static_cast<double>(count) / static_cast<double>(top), 0.0, 1.0) : 0.0;
  // The hue runs from 100° at zero to 40° at the top, and the lightness from 40% to 50%; half the
  // top gives 70° and 45%.
  const double hue = 100 - 60 * r;
  const double lightness = (40 + 10 * r) / 100;
  return QColor::fromHslF(static_cast<float>(hue / 360), 0.55f, static_cast<float>(lightness));
}

std::string dateKey(std::chrono::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

std::optional<std::chrono::year_month_day> parseDateKey(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t length) -> std::optional<int> {
    int value = 0;
    const char* begin = text.data() + from;
    const auto [end, error] = std::from_chars(begin, begin + length, value);
    // from_chars has to consume the whole field, so "2024-1a-05" fails. date.ok() then rejects
    // impossible dates such as 02-30.
    if (error != std::errc() || end != begin + length) return std::nullopt;
    return value;
  };
  const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                                         std::chrono::day(static_cast<unsigned>(*d))};
  if (!date.ok()) return std::nullopt;
  return date;
}

ActivityCalendar activityCalendar(const std::vector<DailyStat>& dailyStats, std::chrono::year_month_day today) {
  const sys_days lastDay{today};
  sys_days firstDay = lastDay - days{kEmptyCalendarDays};
  // A stored date that cannot be read is treated like no stored days rather than guessed at.
  if (!dailyStats.empty()) {
    // The first stored entry is taken as the earliest day.
    if (const auto first = parseDateKey(dailyStats.front().date)) firstDay = sys_days{*first};
  }
  const std::chrono::weekday firstWeekday{firstDay};
  // Steps back to the Monday of that week: a Wednesday (ISO 3) moves back 2 days.
  const sys_days start = firstDay - days{firstWeekday.iso_encoding() - 1};

  // Later entries win when two share a date.
  std::map<std::string, const DailyStat*, std::less<>> byDate;
  for (const auto& stat : dailyStats) byDate[stat.date] = &stat;

  ActivityCalendar calendar;
  // When the first stored day falls after today, no cell is made here and the calendar comes out
  // empty.
  for (sys_days day = start; day <= lastDay; day += days{1}) {
    CalendarDay cell;
    cell.date = dateKey(std::chrono::year_month_day{day});
    if (const auto found = byDate.find(cell.date); found != byDate.end()) {
      cell.keyPresses = found->second->keyPresses;
      cell.harvests = found->second->harvests;
    }
    cell.isToday = day == lastDay;
    calendar.days.push_back(std::move(cell));
  }
  sys_days next = std::max(start, lastDay + days{1});
  // Pads the last week up to Sunday with future cells; a Thursday today adds Friday to Sunday.
  while (calendar.days.size() % 7 != 0) {
    CalendarDay cell;
    cell.date = dateKey(std::chrono::year_month_day{next});
    cell.isFuture = true;
    calendar.days.push_back(std::move(cell));
    next += days{1};
  }
  calendar.weeks = static_cast<int>(calendar.days.size() / 7);

  for (const auto& day : calendar.days) calendar.largest = std::max(calendar.largest, day.keyPresses);
  for (auto& day : calendar.days) day.level = day.isFuture ? -1 : dayLevel(day.keyPresses, calendar.largest);

  std::optional<unsigned> lastMonth;
  for (std::size_t i = 0; i < calendar.days.size(); ++i) {
    // Every date here was written by dateKey, so parsing it back always gives a value.
    const unsigned month = static_cast<unsigned>(parseDateKey(calendar.days[i].date)->month());
    if (month != lastMonth) {
      // A label marks the week column that holds the first cell of a new month.
      calendar.monthLabels.push_back({std::string(kMonthAbbreviations[month - 1]), static_cast<int>(i / 7)});
      lastMonth = month;
    }
  }
  return calendar;
}

std::vector<MonthLabel> spreadMonthLabels(const std::vector<MonthLabel>& labels, int weeks, int minWeeksApart) {
  std::vector<MonthLabel> placed;
  for (const MonthLabel& label : labels) {
    MonthLabel next = label;
    // With labels at weeks 0, 3 and 4, a gap of 3 and 6 weeks: the 4 would move to 6, which is
    // past the end. So it stays at 4, the label at 3 is dropped, and the result is weeks 0 and 4.
    if (!placed.empty() && next.week < placed.back().week + minWeeksApart) {
      next.week = placed.back().week + minWeeksApart;
      if (next.week >= weeks) {
        next.week = label.week;
        // The earlier labels give way, as many as stand too close to this one.
        while (!placed.empty() && placed.back().week + minWeeksApart > next.week) placed.pop_back();
      }
    }
    placed.push_back(std::move(next));
  }
  return placed;
}

int monthOfLabel(std::string_view text) {
  for (std::size_t i = 0; i < kMonthAbbreviations.size(); ++i)
    if (kMonthAbbreviations[i] == text) return static_cast<int>(i) + 1;
  // Text that is not one of the abbreviations gives 0.
  return 0;
}

std::string dayTooltip(const CalendarDay& day) {
  if (day.isFuture) return {};
  return day.date + ": " + std::to_string(day.keyPresses) + " keys, " + std::to_string(day.harvests) + " harvests";
}

std::string capitaliseWords(std::string_view text) {
  std::string result(text);
  bool wordStart = true;
  for (char& c : result) {
    if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A word starts only after a space, and only ASCII lowercase is changed, so "sweet-corn"
    // becomes "Sweet-corn".
    wordStart = c == ' ';
  }
  return result;
}

}  // namespace growdeck
