#include "sim/SimData.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>

#include "core/Charset.h"
#include "datahandling/MeasurandTable.h"

namespace sim {
namespace {

using params::Model;

const ModelInfo kModels[] = {
    {Model::RM7, "RM-7", "R7", "VRM7 3.12", 512.0,
     {{1, 2, 1, 1, 2, 0.0, 10.0, u"Pegel", 150, 30, 2},
      {2, 3, 2, 2, 1, -5.0, 40.0, u"Wassertemperatur", 105, 15, 1},
      {3, 23, 9, 1, 2, 0.0, 15.0, u"Batterie", 1260, 5, 3}}},
    {Model::GW5x, "GW-5x", "G5", "VGW5 2.41", 0.0,
     {{1, 1, 1, 1, 2, 0.0, 50.0, u"Grundwasser", 1234, 5, 1},
      {2, 3, 2, 2, 1, 0.0, 30.0, u"Temperatur", 95, 2, 1},
      {3, 6, 3, 2, 0, 0.0, 2000.0, u"Leitf\u00e4higkeit", 450, 20, 5}}},
    {Model::HV5x, "HV-5x", "H5", "VHV5 1.07", 0.0,
     {{1, 28, 1, 1, 0, 0.0, 500.0, u"Pegel", 85, 10, 1},
      {2, 12, 4, 4, 1, 0.0, 100.0, u"Niederschlag", 0, 0, 3},
      {3, 16, 5, 2, 1, -30.0, 50.0, u"Lufttemperatur", 120, 60, 2}}},
    {Model::GW8, "GW-8", "G8", "VGW8 2.05", 0.0,
     {{1, 1, 1, 1, 2, 0.0, 50.0, u"Grundwasser", 1234, 5, 1},
      {2, 3, 2, 2, 1, 0.0, 30.0, u"Temperatur", 95, 2, 1},
      {3, 6, 3, 2, 0, 0.0, 2000.0, u"Leitf\u00e4higkeit", 450, 20, 5},
      {4, 5, 4, 2, 2, 0.0, 14.0, u"pH-Wert", 720, 10, 2}}},
};

std::tm civil(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

std::int64_t yearStart(int year) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mday = 1;
    return static_cast<std::int64_t>(timegm(&tm));
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::string format(const char* fmt, auto... args) {
    char buf[256];
    int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string fixed(double value, int decimals) { return format("%.*f", decimals, value); }

std::string unitOf(int measurand) {
    std::u16string unit(datahandling::measurandUnit(measurand));
    while (!unit.empty() && unit.back() == u' ') unit.pop_back();
    return loggerText(unit);
}

}  // namespace

const ModelInfo& modelInfo(params::Model model) {
    for (const auto& m : kModels)
        if (m.model == model) return m;
    return kModels[0];
}

std::string compactNumber(std::int64_t value, int digits) {
    std::int64_t span = 1;
    for (int i = 0; i < digits; ++i) span *= 224;
    std::int64_t biased = value + span / 2 - 1;
    if (biased < 0) biased = 0;
    if (biased >= span) biased = span - 1;
    std::string out(static_cast<std::size_t>(digits), ' ');
    for (int i = digits - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(32 + biased % 224);
        biased /= 224;
    }
    return out;
}

std::string loggerText(const std::u16string& local) { return core::localToLoggerBytes(local); }

int measuredRaw(std::uint64_t seed, const SimChannel& ch, std::int64_t minute) {
    const std::uint64_t h = mix(seed ^ mix(static_cast<std::uint64_t>(minute) * 31 + ch.number));
    const int spread = 2 * ch.noise + 1;
    const int noise = static_cast<int>(h % static_cast<std::uint64_t>(spread)) - ch.noise;
    if (ch.valueKind == 4) return (h >> 20) % 4 == 0 ? noise + ch.noise : 0;  // increments
    constexpr double kPi = 3.14159265358979323846;
    const double dayPhase = 2 * kPi * static_cast<double>(minute % 1440) / 1440.0;
    return ch.base + static_cast<int>(std::lround(ch.amplitude * std::sin(dayPhase + ch.number))) + noise;
}

std::string valueText(const SimChannel& ch, int raw) {
    return fixed(raw / std::pow(10.0, ch.decimals), ch.decimals);
}

std::string dateText(std::int64_t s) {
    std::tm t = civil(s);
    return format("%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}

std::string minuteText(std::int64_t s) {
    std::tm t = civil(s);
    return format("%02d:%02d", t.tm_hour, t.tm_min);
}

std::string timeText(std::int64_t s) {
    std::tm t = civil(s);
    return format("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

std::string rawDataBlocks(const ModelInfo& model, const Station& station, std::uint64_t seed, std::int64_t from,
                          std::int64_t to, unsigned interval, unsigned eventEvery) {
    if (interval == 0) interval = 15;
    const std::int64_t step = interval;
    std::int64_t first = (from + step * 60 - 1) / (step * 60) * step;  // minutes
    const std::int64_t last = to / 60;
    std::string out;
    unsigned measurements = 0;
    bool doorOpen = false;
    while (first <= last) {
        // One block a calendar day.
        const std::tm day = civil(first * 60);
        const std::int64_t nextDay = (first * 60 - day.tm_hour * 3600 - day.tm_min * 60 - day.tm_sec) / 60 + 1440;
        std::int64_t end = first;
        while (end + step <= last && end + step < nextDay) end += step;
        const int year = day.tm_year + 1900;
        const std::int64_t yearMinute0 = yearStart(year) / 60;

        out += '\x01';
        out += model.typeCode;
        out += format(" %4d %6lld %6lld\t", year, static_cast<long long>(first - yearMinute0),
                      static_cast<long long>(end - first));
        out += station.owner + '\t' + station.number + '\t' + fixed(model.levelOffset, 3) + "\t0\t0\t" +
               loggerText(station.name) + '\r';
        for (const auto& ch : model.channels) {
            out += format("QK%u\t0\t%d\t%d\t%d\t%d\t%.3f\t%.3f\t", ch.number, ch.measurand, ch.sensorCode,
                          ch.valueKind, ch.decimals, ch.rangeLow, ch.rangeHigh);
            out += loggerText(ch.name) + '\r';
        }
        out += '\x02';
        for (std::int64_t m = first; m <= end; m += step) {
            out += 'D';
            out += compactNumber(m - yearMinute0, 3);
            for (const auto& ch : model.channels) {
                out += compactNumber(ch.number, 1);
                out += compactNumber(0, 1);
                out += compactNumber(measuredRaw(seed, ch, m), 2);
            }
            out += '\r';
            if (eventEvery > 0 && ++measurements % eventEvery == 0) {
                doorOpen = !doorOpen;
                out += eventLine(m - yearMinute0, doorOpen ? u"T\u00fcrkontakt offen" : u"T\u00fcrkontakt zu");
            }
        }
        out += '\x03';
        first = end + step;
    }
    return out;
}

std::string eventLine(std::int64_t minuteOfYear, const std::u16string& text) {
    return 'E' + compactNumber(minuteOfYear, 3) + loggerText(text) + '\r';
}

std::string collectiveData(std::uint64_t seed, std::size_t bytes) {
    // What a channel may measure; a station numbers its channels through this
    // list from a place of its own, so one channel number means different
    // measurands, decimals and offsets at different stations.
    static const SimChannel kKinds[] = {
        {0, 2, 11, 1, 3, 0.0, 10.0, u"Pegel", 1250, 300, 3},
        {0, 3, 21, 1, 1, -10.0, 40.0, u"Wassertemperatur", 84, 22, 1},
        {0, 12, 31, 4, 1, 0.0, 50.0, u"Niederschlag", 0, 0, 3},
        {0, 23, 0, 1, 2, 0.0, 15.0, u"Batterie", 1268, 5, 2},
        {0, 1, 1, 1, 2, 0.0, 50.0, u"Grundwasser", 1234, 5, 1},
        {0, 6, 3, 2, 0, 0.0, 2000.0, u"Leitf\u00e4higkeit", 450, 20, 5},
        {0, 5, 4, 2, 2, 0.0, 14.0, u"pH-Wert", 720, 10, 2},
        {0, 16, 5, 2, 1, -30.0, 50.0, u"Lufttemperatur", 120, 60, 2},
        {0, 4, 6, 3, 2, 0.0, 20.0, u"Sauerstoff", 950, 100, 3},
        {0, 17, 7, 1, 0, 0.0, 100.0, u"Luftfeuchte", 70, 20, 2},
        {0, 13, 8, 2, 1, 0.0, 40.0, u"Wind", 35, 20, 5},
        {0, 15, 9, 2, 0, 900.0, 1100.0, u"Luftdruck", 1013, 10, 1},
        {0, 2, 12, 1, 2, 0.0, 5.0, u"Pegel 2", 212, 40, 1},
        {0, 7, 13, 3, 1, 0.0, 1000.0, u"Tr\u00fcbung", 120, 80, 10},
        {0, 10, 14, 2, 3, 0.0, 50.0, u"Abfluss", 2300, 900, 20},
        {0, 14, 15, 2, 0, 0.0, 1200.0, u"Strahlung", 300, 300, 15},
    };
    constexpr std::size_t kKindCount = std::size(kKinds);
    constexpr int kStations = 60;
    constexpr unsigned kIntervals[] = {5, 10, 15, 15};
    static const char* const kOffsets[] = {"0", "412.35", "98.7", "1203.125", "55"};

    std::vector<ModelInfo> models;
    std::vector<Station> stations;
    std::vector<unsigned> intervals;
    for (int s = 0; s < kStations; ++s) {
        const std::uint64_t h = mix(seed * 7919 + static_cast<std::uint64_t>(s));
        ModelInfo m{Model::GW8, "GW-8", "G8", "VGW8 2.05", std::atof(kOffsets[h % std::size(kOffsets)]), {}};
        const unsigned channels = 1 + static_cast<unsigned>((h >> 8) % 16);
        const std::size_t first = (h >> 16) % kKindCount;
        for (unsigned c = 0; c < channels; ++c) {
            SimChannel ch = kKinds[(first + c) % kKindCount];
            ch.number = c + 1;
            m.channels.push_back(ch);
        }
        models.push_back(std::move(m));
        stations.push_back({"0815", format("%04d", 4700 + s), u"M\u00fchlbach " + std::u16string(1, char16_t(u'A' + s % 26))});
        intervals.push_back(kIntervals[(h >> 24) % std::size(kIntervals)]);
    }

    std::string out;
    out.reserve(bytes + (1 << 16));
    // Downloads follow each other every few hours, from the end of a leap year on.
    std::int64_t at = yearStart(2023) + 350 * 86400;
    for (std::uint64_t i = 0; out.size() < bytes; ++i) {
        const std::uint64_t h = mix(seed ^ (i * 0x2545F4914F6CDD1Dull));
        const auto s = static_cast<std::size_t>(h % kStations);
        const std::int64_t days = 1 + static_cast<std::int64_t>((h >> 12) % 3);
        out += rawDataBlocks(models[s], stations[s], seed + s, at - days * 86400, at - 1, intervals[s], 40);
        out += '\x04';
        at += 3600 * (1 + static_cast<std::int64_t>((h >> 20) % 6));
    }
    return out;
}

std::string momentaryLines(const ModelInfo& model, const Station& station, std::uint64_t seed, std::int64_t now) {
    std::string out = "Station " + station.owner + "/" + station.number + " " + loggerText(station.name) + "\r";
    out += dateText(now) + " " + minuteText(now) + "\r";
    for (const auto& ch : model.channels) {
        const double offset = ch.measurand == 2 ? model.levelOffset : 0.0;
        const int raw = measuredRaw(seed, ch, now / 60);
        out += format("K%u: ", ch.number) + loggerText(ch.name) + " " +
               fixed(raw / std::pow(10.0, ch.decimals) + offset, ch.decimals) + " " + unitOf(ch.measurand) + "\r";
    }
    return out;
}

std::string infoLines(const ModelInfo& model, const Station& station, std::int64_t now, std::size_t storedValues) {
    std::string out = "Info " + station.owner + "/" + station.number + " " + loggerText(station.name) + "\r";
    out += std::string("Typ: ") + model.name + " " + model.versionText + "\r";
    out += loggerText(u"Kan\u00e4le: ") + format("%zu\r", model.channels.size());
    out += format("Gespeichert: %zu Werte\r", storedValues);
    out += "Datum: " + dateText(now) + " " + timeText(now) + "\r";
    return out;
}

std::string statisticsLines(const ModelInfo& model, std::uint64_t seed, std::int64_t now, unsigned interval) {
    if (interval == 0) interval = 15;
    std::string out;
    const std::int64_t today = now / 86400 * 86400;
    for (const auto& ch : model.channels) {
        for (int r = 0; r < kStatisticsDays; ++r) {
            const std::int64_t dayStart = (today - r * 86400LL) / 60;
            int maxRaw = std::numeric_limits<int>::min(), minRaw = std::numeric_limits<int>::max();
            std::int64_t maxAt = dayStart, minAt = dayStart, sum = 0, count = 0;
            for (std::int64_t m = dayStart; m < dayStart + 1440; m += interval) {
                const int raw = measuredRaw(seed, ch, m);
                if (raw > maxRaw) maxRaw = raw, maxAt = m;
                if (raw < minRaw) minRaw = raw, minAt = m;
                sum += raw;
                ++count;
            }
            const double scale = std::pow(10.0, ch.decimals);
            out += format("TK%u/0/%d/%d/%d/", ch.number - 1, ch.measurand, ch.decimals, r) + dateText(dayStart * 60) +
                   "/" + fixed(maxRaw / scale, ch.decimals) + "/" + minuteText(maxAt * 60) + "/" +
                   fixed(minRaw / scale, ch.decimals) + "/" + minuteText(minAt * 60) + "/" +
                   fixed(static_cast<double>(sum) / static_cast<double>(count) / scale, ch.decimals) +
                   format("/%lld\r", static_cast<long long>(count));
        }
    }
    return out;
}

std::string periodicLine(const ModelInfo& model, std::uint64_t seed, std::int64_t now) {
    std::string out = "PM\t" + dateText(now) + " " + timeText(now);
    for (const auto& ch : model.channels) {
        const double offset = ch.measurand == 2 ? model.levelOffset : 0.0;
        const int raw = measuredRaw(seed, ch, now / 60);
        out += format("\t%d\t", ch.measurand) + loggerText(ch.name) + "\t" +
               fixed(raw / std::pow(10.0, ch.decimals) + offset, ch.decimals);
    }
    return out + "\r";
}

}  // namespace sim
