#include "datahandling/Statistics.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Charset.h"
#include "datahandling/MeasurandTable.h"
#include "platform/sys/AtomicFile.h"

namespace datahandling {

namespace {

constexpr std::size_t kFieldChars = 50;
constexpr std::size_t kMaxFields = 12;

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '/') {
            if (fields.size() == kMaxFields) break;
            fields.emplace_back();
        } else if (fields.back().size() < kFieldChars) {
            fields.back() += c;
        }
    }
    return fields;
}

// A whole number at the start of `text` (after blanks); nullopt when none.
std::optional<long> leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long v = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec != std::errc()) return std::nullopt;
    return v;
}

float fraction(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '+') ++i;
    float v = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), v);
    return v;
}

sys::LocalText shortText(const std::string& bytes) {
    return core::loggerBytesToLocal(bytes.substr(0, kStatisticsTextChars));
}

void storeLine(StatisticsStore& store, std::string_view line) {
    const auto channel = leadingNumber(line.substr(std::min<std::size_t>(2, line.size())));
    if (!channel || *channel < 0 || *channel >= kStatisticsChannels) return;
    store.highestChannel = std::max(store.highestChannel, static_cast<int>(*channel));
    const auto f = splitFields(line);
    auto field = [&](std::size_t i) { return i < f.size() ? std::string_view(f[i]) : std::string_view(); };
    const auto day = leadingNumber(field(4));
    if (!day || *day < 0 || *day >= kStatisticsDays) return;
    StatisticsChannel& ch = store.channels[static_cast<std::size_t>(*channel)];
    ch.measurand = static_cast<std::int32_t>(leadingNumber(field(2)).value_or(0));
    ch.decimals = static_cast<std::int32_t>(leadingNumber(field(3)).value_or(0));
    StatisticsDay& d = ch.days[static_cast<std::size_t>(*day)];
    d.day = shortText(std::string(field(5)));
    d.maximum = fraction(field(6));
    d.maximumTime = shortText(std::string(field(7)));
    d.minimum = fraction(field(8));
    d.minimumTime = shortText(std::string(field(9)));
    d.mean = fraction(field(10));
    d.count = static_cast<std::int32_t>(leadingNumber(field(11)).value_or(0));
}

}  // namespace

StatisticsStore parseStatistics(std::string_view bytes) {
    StatisticsStore store;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c != '\r') {
            line += c;
            continue;
        }
        if (!line.empty() && line[0] == 'T') storeLine(store, line);
        line.clear();
    }
    return store;
}

std::optional<StatisticsStore> readStatisticsFile(const std::filesystem::path& path) {
    std::string bytes;
    // A logger's statistics are a few kilobytes: a file far larger is none (and is not read).
    if (sys::readUserFile(path, 4u * 1024 * 1024, bytes) != sys::ReadStatus::Ok) return std::nullopt;
    return parseStatistics(bytes);
}

sys::LocalText statisticsNumber(float value, std::int32_t decimals) {
    const int places = decimals >= 0 && decimals <= 2 ? decimals : 3;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(value));
    return sys::fromBytes(buf);
}

std::array<sys::LocalText, 6> statisticsRow(const StatisticsChannel& channel, int day) {
    if (day < 0 || day >= kStatisticsDays) return {};
    const StatisticsDay& d = channel.days[static_cast<std::size_t>(day)];
    if (d.day.empty()) return {};
    return {d.day,
            statisticsNumber(d.maximum, channel.decimals),
            d.maximumTime,
            statisticsNumber(d.minimum, channel.decimals),
            d.minimumTime,
            statisticsNumber(d.mean, channel.decimals)};
}

sys::LocalText statisticsMeasurand(const StatisticsChannel& channel) {
    // A channel the file says nothing about names no measurand (code 0 would read "Relativ").
    if (std::none_of(channel.days.begin(), channel.days.end(), [](const StatisticsDay& d) { return !d.day.empty(); }))
        return {};
    return sys::LocalText(measurandName(channel.measurand)) + u" [ " + sys::LocalText(measurandUnit(channel.measurand)) +
           u" ]";
}

}  // namespace datahandling
