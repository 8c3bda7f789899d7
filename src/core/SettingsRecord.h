#pragma once
// The settings file "SVData/Settings/Solvadin.SET" is one SettingsRecord, byte for
// byte: 4068 bytes, little-endian, texts UTF-16LE NUL-terminated inside their
// fields. Reading the file copies its bytes into the struct.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace core {

static_assert(std::endian::native == std::endian::little, "record files are little-endian images");

inline constexpr int kUserCount = 10;

// One user of the terminal and the credentials that user sends at a logger login.
struct UserRecord {
    char16_t name[25];
    char16_t firstName[25];
    char16_t visum[18];  // input limited to 4 characters
    char16_t loggerUser[22];
    char16_t loggerPassword[22];
};

struct SettingsRecord {
    char16_t deviceName[64];  // friendly name of the chosen modem or port entry
    char16_t portName[32];    // serial port, with colon ("COM1:") or a device path
    char16_t modemInit[32];   // appended to "AT"
    char16_t appPassword[22];
    std::uint32_t queryKind;    // default extent of a data query, 0..8
    std::uint32_t stationFlag;  // sort key of the station lists: 0 number, 1 name
    std::uint32_t lineColours[30];  // graph curve colours, 0x00BBGGRR
    std::uint32_t dialWait;         // seconds the modem dialling waits
    std::uint8_t reserved432[64];   // kept unchanged
    char16_t logFilePath[256];
    char16_t dataFilePath[256];     // collective raw data file
    std::uint32_t dataFileEnabled;  // 0/1
    std::uint32_t logFileEnabled;   // 0/1
    std::uint32_t queryState;
    std::uint32_t startInQuery;  // 0/1
    std::uint32_t loggerModel;   // 0 HV-5x, 1 GW-8, 2 GW-5x, 3 RM-7
    std::uint32_t currentUser;   // 0..9
    UserRecord users[kUserCount];
    char16_t dataOwnerCode[6];
    char16_t dataOwnerText[128];  // lines separated by "\r\n"
    std::uint8_t reserved4052[16];  // kept unchanged
};

static_assert(std::is_trivially_copyable_v<UserRecord> && std::is_standard_layout_v<UserRecord>);
static_assert(sizeof(UserRecord) == 224);
static_assert(offsetof(UserRecord, name) == 0);
static_assert(offsetof(UserRecord, firstName) == 50);
static_assert(offsetof(UserRecord, visum) == 100);
static_assert(offsetof(UserRecord, loggerUser) == 136);
static_assert(offsetof(UserRecord, loggerPassword) == 180);

static_assert(std::is_trivially_copyable_v<SettingsRecord> && std::is_standard_layout_v<SettingsRecord>);
static_assert(sizeof(SettingsRecord) == 4068);
static_assert(offsetof(SettingsRecord, deviceName) == 0);
static_assert(offsetof(SettingsRecord, portName) == 128);
static_assert(offsetof(SettingsRecord, modemInit) == 192);
static_assert(offsetof(SettingsRecord, appPassword) == 256);
static_assert(offsetof(SettingsRecord, queryKind) == 300);
static_assert(offsetof(SettingsRecord, stationFlag) == 304);
static_assert(offsetof(SettingsRecord, lineColours) == 308);
static_assert(offsetof(SettingsRecord, dialWait) == 428);
static_assert(offsetof(SettingsRecord, reserved432) == 432);
static_assert(offsetof(SettingsRecord, logFilePath) == 496);
static_assert(offsetof(SettingsRecord, dataFilePath) == 1008);
static_assert(offsetof(SettingsRecord, dataFileEnabled) == 1520);
static_assert(offsetof(SettingsRecord, logFileEnabled) == 1524);
static_assert(offsetof(SettingsRecord, queryState) == 1528);
static_assert(offsetof(SettingsRecord, startInQuery) == 1532);
static_assert(offsetof(SettingsRecord, loggerModel) == 1536);
static_assert(offsetof(SettingsRecord, currentUser) == 1540);
static_assert(offsetof(SettingsRecord, users) == 1544);
static_assert(offsetof(SettingsRecord, dataOwnerCode) == 3784);
static_assert(offsetof(SettingsRecord, dataOwnerText) == 3796);
static_assert(offsetof(SettingsRecord, reserved4052) == 4052);

}  // namespace core
