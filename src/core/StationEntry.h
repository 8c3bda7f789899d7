#pragma once
// One station of the station directory ("SVData/Settings/Pellarin.DIR"): a
// StationEntry of 3752 bytes with its table of sixteen ChannelInfo. The structs
// are the file format; records are copied to and from the file unchanged.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace core {

static_assert(std::endian::native == std::endian::little, "record files are little-endian images");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4);

// controlFlags of a channel.
inline constexpr std::uint32_t kControlTakesPart = 0x1;  // in the manual control measurement
inline constexpr std::uint32_t kControlDipDepth = 0x2;   // manual value is a dip below referenceLevel

// A channel's description; also the channel table of the raw data reader.
struct ChannelInfo {
    std::int32_t measurand;  // measurand code; 0 or less is an empty slot
    std::uint32_t controlFlags;
    char16_t measurandName[25];
    char16_t unit[9];
    std::int32_t sensorCode;
    std::int32_t valueKind;  // see valueKindName
    std::int32_t decimals;   // 0..3
    char16_t channelName[24];
    float rangeLow;
    float rangeHigh;
    std::uint32_t hasData;
    std::uint8_t reserved148[12];
    std::uint32_t shown;
    std::uint8_t reserved164[12];
    float referenceLevel;
};

// Station flags.
inline constexpr std::uint32_t kStationCollect = 0x1;          // "sammeln"
inline constexpr std::uint32_t kStationExport = 0x10;          // "exportieren"
inline constexpr std::uint32_t kStationControlToLogger = 0x100;  // "Kontrolldaten in Logger"
inline constexpr std::uint32_t kStationControlToFile = 0x1000;   // "Kontrolldaten in File"

inline constexpr int kChannelCount = 16;

struct StationEntry {
    char16_t loggerType[8];  // a station logger type, e.g. "GW-8"
    std::uint32_t flags;
    std::uint32_t lastDownloadMark;  // logger minute mark of the last download
    char16_t lastDownloadText[32];
    char16_t owner[8];           // input limit 6
    char16_t number[7];          // input limit 5
    char16_t name[22];           // input limit 20
    char16_t phone[32];          // input limit 30
    char16_t loggerUser[22];     // input limit 20
    char16_t loggerPassword[44];  // input limit 20
    char16_t rawDataPath[128];
    char16_t momentaryPath[128];
    std::uint8_t reserved870[2];
    ChannelInfo channels[kChannelCount];  // channel number = index + 1
};

// Input limits of the station form (characters).
inline constexpr int kOwnerInputLimit = 6;
inline constexpr int kNumberInputLimit = 5;
inline constexpr int kNameInputLimit = 20;
inline constexpr int kPhoneInputLimit = 30;
inline constexpr int kLoggerUserInputLimit = 20;
inline constexpr int kLoggerPasswordInputLimit = 20;

// Record sizes in the directory files.
inline constexpr std::size_t kStationEntrySize = 3752;
inline constexpr std::size_t kLegacyStationEntrySize = 872;  // the entry without its channel table

static_assert(std::is_trivially_copyable_v<ChannelInfo> && std::is_standard_layout_v<ChannelInfo>);
static_assert(sizeof(ChannelInfo) == 180);
static_assert(offsetof(ChannelInfo, measurand) == 0);
static_assert(offsetof(ChannelInfo, controlFlags) == 4);
static_assert(offsetof(ChannelInfo, measurandName) == 8);
static_assert(offsetof(ChannelInfo, unit) == 58);
static_assert(offsetof(ChannelInfo, sensorCode) == 76);
static_assert(offsetof(ChannelInfo, valueKind) == 80);
static_assert(offsetof(ChannelInfo, decimals) == 84);
static_assert(offsetof(ChannelInfo, channelName) == 88);
static_assert(offsetof(ChannelInfo, rangeLow) == 136);
static_assert(offsetof(ChannelInfo, rangeHigh) == 140);
static_assert(offsetof(ChannelInfo, hasData) == 144);
static_assert(offsetof(ChannelInfo, reserved148) == 148);
static_assert(offsetof(ChannelInfo, shown) == 160);
static_assert(offsetof(ChannelInfo, reserved164) == 164);
static_assert(offsetof(ChannelInfo, referenceLevel) == 176);

static_assert(std::is_trivially_copyable_v<StationEntry> && std::is_standard_layout_v<StationEntry>);
static_assert(sizeof(StationEntry) == kStationEntrySize);
static_assert(offsetof(StationEntry, loggerType) == 0);
static_assert(offsetof(StationEntry, flags) == 16);
static_assert(offsetof(StationEntry, lastDownloadMark) == 20);
static_assert(offsetof(StationEntry, lastDownloadText) == 24);
static_assert(offsetof(StationEntry, owner) == 88);
static_assert(offsetof(StationEntry, number) == 104);
static_assert(offsetof(StationEntry, name) == 118);
static_assert(offsetof(StationEntry, phone) == 162);
static_assert(offsetof(StationEntry, loggerUser) == 226);
static_assert(offsetof(StationEntry, loggerPassword) == 270);
static_assert(offsetof(StationEntry, rawDataPath) == 358);
static_assert(offsetof(StationEntry, momentaryPath) == 614);
static_assert(offsetof(StationEntry, reserved870) == 870);
static_assert(offsetof(StationEntry, channels) == kLegacyStationEntrySize);

// Text of a channel's valueKind: 1 "Momentan", 2 "MittelOpt", 3 "MomentanOpt",
// 4 "Summe", any other value "Mittel".
inline std::u16string_view valueKindName(std::int32_t valueKind) {
    switch (valueKind) {
        case 1: return u"Momentan";
        case 2: return u"MittelOpt";
        case 3: return u"MomentanOpt";
        case 4: return u"Summe";
        default: return u"Mittel";
    }
}

}  // namespace core
