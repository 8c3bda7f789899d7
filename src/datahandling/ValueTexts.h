#pragma once
// Texts the export and the table write for every data line, kept so that a long
// file makes each of them once:
//   ValueTextCache  the value text of a raw value in a channel's format, by format
//                   and raw value, for the whole run (a text depends on nothing
//                   else, so all channels and blocks of a file share them);
//   DateTexts       "dd.mm.yyyy hh:mm" of a line's time, the day part kept while
//                   consecutive lines fall on the same day.

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/StationEntry.h"
#include "datahandling/RawDataFormat.h"

namespace datahandling {

class ValueTextCache {
public:
    // `separator` follows every text (TAB in the export, blank in the table).
    explicit ValueTextCache(char separator);
    ~ValueTextCache();
    ValueTextCache(const ValueTextCache&) = delete;
    ValueTextCache& operator=(const ValueTextCache&) = delete;

    // Called whenever a header or channel line may have changed a channel's format.
    void setFormat(int channel, const ValueFormat& f) {
        if (channel_[channel]->format == f) return;
        channel_[channel] = table(f);
    }

    // Writes the text of `raw` in the channel's format at p (room for
    // kMaxValueText bytes) and returns its end.
    [[gnu::always_inline]] char* write(char* p, int channel, int raw) {
        const auto index = static_cast<std::size_t>(raw - kLowest);
        Table& t = *channel_[channel];
        if (index >= kCount) [[unlikely]]
            return uncached(p, t.format, raw);
        const Page* page = t.pages[index / kPageSize].get();
        if (page == nullptr) [[unlikely]]
            return make(p, t, index, raw);
        const Text& x = page->text[index % kPageSize];
        if (x.bytes[kLengthAt] == 0) [[unlikely]]
            return make(p, t, index, raw);
        std::memcpy(p, x.bytes, sizeof(Text));
        return p + x.bytes[kLengthAt];
    }

private:
    // Raw values of two compact digits; bytes below 32 in damaged lines reach below
    // the usual -25087.
    static constexpr int kLowest = compact2(0, 0);
    static constexpr std::size_t kCount = std::size_t(compact2(255, 255) - kLowest) + 1;
    // A text and its length in one 16-byte entry, so a look-up touches one place.
    static constexpr std::size_t kLengthAt = 15;  // 0: not made yet
    struct Text {
        char bytes[16];
    };
    // The texts of a format in pages made as values reach them: a channel's values
    // stay in a narrow band, so a few pages hold them.
    static constexpr std::size_t kPageSize = 256;
    static constexpr std::size_t kPages = (kCount + kPageSize - 1) / kPageSize;
    struct Page {
        Text text[kPageSize]{};
    };
    struct Table {
        ValueFormat format;
        std::unique_ptr<Page> pages[kPages];
    };
    struct FormatHash {
        std::size_t operator()(const ValueFormat& f) const;
    };

    Table* table(const ValueFormat& f);
    char* uncached(char* p, const ValueFormat& f, int raw) const {
        return writeValueText(p, scaledValue(f, raw), f.decimals, separator_);
    }
    [[gnu::noinline]] char* make(char* p, Table& t, std::size_t index, int raw);

    char separator_;
    std::unordered_map<ValueFormat, std::unique_ptr<Table>, FormatHash> tables_;
    Table* channel_[core::kChannelCount];
    std::size_t pageCount_ = 0;
};

// "hh:mm" of every minute of a day.
struct ClockTexts {
    char text[kMinutesPerDay][5];
    constexpr ClockTexts() : text{} {
        for (int m = 0; m < kMinutesPerDay; ++m) {
            int h = m / 60, mm = m % 60;
            text[m][0] = static_cast<char>('0' + h / 10);
            text[m][1] = static_cast<char>('0' + h % 10);
            text[m][2] = ':';
            text[m][3] = static_cast<char>('0' + mm / 10);
            text[m][4] = static_cast<char>('0' + mm % 10);
        }
    }
};
inline constexpr ClockTexts kClockTexts{};

class DateTexts {
public:
    // "dd.mm.yyyy hh:mm" of positions 1-3 of `line` in `year` at p (room for 32
    // bytes); returns the end.
    char* write(char* p, std::string_view line, int year) {
        const std::int64_t minute = dataLineTime(line);
        const std::int64_t day = minute >= 0 ? minute / kMinutesPerDay : -1;
        if (day != day_ || year != year_ || day < 0) [[unlikely]] {
            CivilTime t = minuteToDate(minute, year);
            if (day < 0 || t.year < 0 || t.year > 9999) return writeTableDate(p, t);
            year_ = year;
            day_ = day;
            writeTableDate(dayText_, t);
        }
        std::memcpy(p, dayText_, kDayLength);
        std::memcpy(p + kDayLength, kClockTexts.text[minute - day_ * kMinutesPerDay], 5);
        return p + kDayLength + 5;
    }

private:
    static constexpr std::size_t kDayLength = 11;  // "dd.mm.yyyy "
    int year_ = INT_MIN;
    std::int64_t day_ = -1;
    char dayText_[40];
};

}  // namespace datahandling
