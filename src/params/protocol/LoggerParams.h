#pragma once
// The parameter block of a logger model. The structs below ARE the parameter
// file format: a file is the block's byte image, so every size and every
// offset is fixed and checked at compile time. Texts are local text (Windows-1252
// codes in 16-bit units), NUL-terminated inside their fixed fields.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace params {

static_assert(std::endian::native == std::endian::little,
              "parameter blocks are little-endian byte images");
static_assert(sizeof(float) == 4 && sizeof(char16_t) == 2);

using u32 = std::uint32_t;
using f32 = float;

// Wire kind V: one logger connection. Bytes 36..535 mirror a logger-modem profile.
struct ConnectionRecord {
    u32 pcBaud;          // 0 "1200" .. 6 "57600"
    u32 modemBaud;
    u32 unused8;         // not on the wire
    u32 reserved1;       // carried
    u32 linkType;        // 0 "Modem", 1 "PC", 2 "GSM"
    u32 reserved2;       // carried
    u32 redialCount;
    u32 redialDelay;     // minutes
    u32 connectTime;     // seconds
    char16_t modemLine2[23];   // profile line 2
    char16_t modemName[23];    // profile line 1
    char16_t modemLine3[51];
    char16_t modemLine4[51];
    char16_t modemLine5[51];
    char16_t modemLine6[51];
    unsigned char unused536[306];
    char16_t smsCentre[51];
    char16_t pagerCentre[52];
    u32 baud3;
    u32 baud4;
    u32 dataKind1;       // 0 "Mittew.", 1 "Dat+Mittel", 2 "Mom."
    u32 dataKind2;
};

// Wire group Pwt, kind P.
struct PasswordRecord {
    char16_t userName[25];
    char16_t password[25];
    u32 accessLevel;     // 0..3
};

// The measuring parameters (wire kind M) inside a channel.
struct ScalingRecord {
    f32 signalLow;
    f32 signalHigh;
    f32 valueLow;
    f32 valueHigh;
    f32 offset;
};

// Wire kind E: a measuring channel.
struct ChannelRecord {
    u32 measurand;
    unsigned char unused4[72];
    u32 variant;
    u32 measureType;     // cleared slots hold 1 ("Momentanwert")
    u32 decimals;
    char16_t channelName[26];
    ScalingRecord scaling;
    f32 hysteresis;
    u32 interval;
    u32 alarmInterval;
    u32 unused172[3];
    u32 active;
    u32 unused188;
    u32 input;
    u32 unused196;
    u32 serialPort;
    u32 minFlag;         // 0 whenever serialPort is 0
    u32 calculation;
    char16_t sensorName[26];
};

// Wire kind G: a limit value.
struct LimitRecord {
    u32 active;
    u32 channelA;
    u32 operandB;
    u32 operation;
    u32 reference;
    f32 limit;
    f32 resetValue;
    u32 damping;
    u32 resetDamping;
    u32 alarmChannel;
    u32 digitalOutput;
    u32 alarmIntervalOn;
    char16_t limitName[24];
    u32 reserved1;       // carried
    u32 timer;
    u32 pulses;
    u32 reserved2;       // carried
    u32 outputSeconds;
};

// Wire kind A: an alarm channel.
struct AlarmRecord {
    u32 active;
    char16_t phoneNumber[22];
    u32 reportAs;
    char16_t messageText[52];
    u32 repeat;
    u32 reserved;        // carried
    u32 fallbackChannel;
    char16_t alarmName[24];
    u32 lockFrom;        // minutes since midnight
    u32 lockUntil;
};

// Wire kind D: an event input (RM-7).
struct EventInputRecord {
    u32 active;
    u32 damping;
    u32 resetAfter;
    u32 alarmChannel;
    u32 digitalOutput;
    u32 alarmRecording;
    char16_t inputName[24];
    u32 reserved1;       // carried
    u32 reserved2;       // carried
    u32 flushing;
};

// Wire kind O: a digital output (RM-7; always four).
struct DigitalOutputRecord {
    char16_t outputName[24];
    u32 lockFrom;        // minutes since midnight
    u32 lockUntil;
    u32 invertLogic;
    u32 reserved;        // carried
};

// Wire kind T: a timer (time window in GW-5x and HV-5x).
struct TimerRecord {
    u32 active;
    u32 repetition;      // 0..16
    u32 duration;        // minutes
    u32 digitalOutput;
    u32 shift;           // hours*100+minutes
    char16_t timerName[24];
    u32 alarmChannel;    // not on the wire
    u32 unused72;
};

struct PointPair {
    f32 x;
    f32 y;
};

// Wire kind Q: a calculation (RM-7).
struct CalculationRecord {
    char16_t calculationName[24];
    u32 calcCode;        // carried
    PointPair points[16];
};

inline constexpr u32 kConnectionCapacity = 4;
inline constexpr u32 kPasswordCapacity = 10;
inline constexpr u32 kChannelCapacity = 16;
inline constexpr u32 kLimitCapacity = 32;
inline constexpr u32 kEventInputCapacity = 4;
inline constexpr u32 kAlarmCapacity = 16;
inline constexpr u32 kTimerCapacity = 4;
inline constexpr u32 kDigitalOutputCount = 4;
inline constexpr u32 kCalculationCapacity = 8;

// The block of RM-7, GW-5x and HV-5x (19824 bytes). Header bytes without a
// name are not used by the protocol but kept with the rest of the block.
struct LoggerParams {
    unsigned char unused0[28];
    f32 horizon;
    unsigned char unused32[100];
    char16_t ownerCode[25];
    char16_t stationNumber[25];
    char16_t stationName[26];
    u32 passwordCount;
    u32 channelCount;
    u32 limitCount;
    u32 alarmCount;
    u32 eventInputCount;
    u32 timerCount;
    char16_t versionText[25];
    unsigned char unused358[106];
    char16_t phoneNumber[25];
    char16_t stationInfo[25];
    u32 inputCount;
    u32 calculationCount;
    u32 momUpdate;
    ConnectionRecord connections[kConnectionCapacity];
    PasswordRecord passwords[kPasswordCapacity];
    ChannelRecord channels[kChannelCapacity];
    LimitRecord limits[kLimitCapacity];
    EventInputRecord eventInputs[kEventInputCapacity];
    AlarmRecord alarms[kAlarmCapacity];
    TimerRecord timers[kTimerCapacity];
    DigitalOutputRecord digitalOutputs[kDigitalOutputCount];
    CalculationRecord calculations[kCalculationCapacity];
    u32 serialNumber;
    char16_t hardwareText[23];
    char16_t calibrationText[23];
};

// A GW-8 measuring channel (184 bytes).
struct Gw8ChannelRecord {
    u32 measurand;
    unsigned char unused4[72];
    u32 variant;
    u32 unused80;
    u32 decimals;        // 0..3
    char16_t channelName[26];
    f32 rangeLow;        // from the channel answer; shown, never sent
    f32 rangeHigh;
    f32 offset;
    f32 rangeValue;      // carried
    u32 interval;
    unsigned char unused160[12];
    u32 active;
    unsigned char unused176[8];
};

// The GW-8 block (4204 bytes).
struct Gw8Params {
    unsigned char unused0[28];
    f32 horizon;
    unsigned char unused32[100];
    char16_t ownerCode[8];
    char16_t stationNumber[7];
    char16_t stationName[25];
    u32 passwordCount;
    u32 channelCount;
    PasswordRecord passwords[kPasswordCapacity];
    Gw8ChannelRecord channels[kChannelCapacity];
};

// Clearing of unused slots: each clears the slots from `from` (limited to the
// capacity) to the end of its array, with the defaults of its record kind.
void clearPasswords(PasswordRecord (&slots)[kPasswordCapacity], u32 from);
void clearPasswords(LoggerParams& p, u32 from);
void clearChannels(LoggerParams& p, u32 from);
void clearLimits(LoggerParams& p, u32 from);
void clearAlarms(LoggerParams& p, u32 from);
void clearTimers(LoggerParams& p, u32 from);
void clearCalculations(LoggerParams& p, u32 from);
// All counted arrays from their counts; calculations only when asked (RM-7).
void clearUnusedSlots(LoggerParams& p, bool withCalculations);

// A count limited to its array's capacity: every use of a count goes through this.
constexpr u32 limitCount(u32 count, u32 capacity) { return count < capacity ? count : capacity; }

// ---- layout checks: the block is a file format ----
#define STAVRIX_AT(T, f, off) static_assert(offsetof(T, f) == (off), #T "." #f)
static_assert(sizeof(ConnectionRecord) == 1064);
STAVRIX_AT(ConnectionRecord, modemBaud, 4);
STAVRIX_AT(ConnectionRecord, reserved1, 12);
STAVRIX_AT(ConnectionRecord, linkType, 16);
STAVRIX_AT(ConnectionRecord, reserved2, 20);
STAVRIX_AT(ConnectionRecord, redialCount, 24);
STAVRIX_AT(ConnectionRecord, redialDelay, 28);
STAVRIX_AT(ConnectionRecord, connectTime, 32);
STAVRIX_AT(ConnectionRecord, modemLine2, 36);
STAVRIX_AT(ConnectionRecord, modemName, 82);
STAVRIX_AT(ConnectionRecord, modemLine3, 128);
STAVRIX_AT(ConnectionRecord, modemLine4, 230);
STAVRIX_AT(ConnectionRecord, modemLine5, 332);
STAVRIX_AT(ConnectionRecord, modemLine6, 434);
STAVRIX_AT(ConnectionRecord, smsCentre, 842);
STAVRIX_AT(ConnectionRecord, pagerCentre, 944);
STAVRIX_AT(ConnectionRecord, baud3, 1048);
STAVRIX_AT(ConnectionRecord, baud4, 1052);
STAVRIX_AT(ConnectionRecord, dataKind1, 1056);
STAVRIX_AT(ConnectionRecord, dataKind2, 1060);

static_assert(sizeof(PasswordRecord) == 104);
STAVRIX_AT(PasswordRecord, password, 50);
STAVRIX_AT(PasswordRecord, accessLevel, 100);

static_assert(sizeof(ScalingRecord) == 20);
static_assert(sizeof(ChannelRecord) == 264);
STAVRIX_AT(ChannelRecord, variant, 76);
STAVRIX_AT(ChannelRecord, measureType, 80);
STAVRIX_AT(ChannelRecord, decimals, 84);
STAVRIX_AT(ChannelRecord, channelName, 88);
STAVRIX_AT(ChannelRecord, scaling.signalLow, 140);
STAVRIX_AT(ChannelRecord, scaling.signalHigh, 144);
STAVRIX_AT(ChannelRecord, scaling.valueLow, 148);
STAVRIX_AT(ChannelRecord, scaling.valueHigh, 152);
STAVRIX_AT(ChannelRecord, scaling.offset, 156);
STAVRIX_AT(ChannelRecord, hysteresis, 160);
STAVRIX_AT(ChannelRecord, interval, 164);
STAVRIX_AT(ChannelRecord, alarmInterval, 168);
STAVRIX_AT(ChannelRecord, active, 184);
STAVRIX_AT(ChannelRecord, input, 192);
STAVRIX_AT(ChannelRecord, serialPort, 200);
STAVRIX_AT(ChannelRecord, minFlag, 204);
STAVRIX_AT(ChannelRecord, calculation, 208);
STAVRIX_AT(ChannelRecord, sensorName, 212);

static_assert(sizeof(LimitRecord) == 116);
STAVRIX_AT(LimitRecord, channelA, 4);
STAVRIX_AT(LimitRecord, operandB, 8);
STAVRIX_AT(LimitRecord, operation, 12);
STAVRIX_AT(LimitRecord, reference, 16);
STAVRIX_AT(LimitRecord, limit, 20);
STAVRIX_AT(LimitRecord, resetValue, 24);
STAVRIX_AT(LimitRecord, damping, 28);
STAVRIX_AT(LimitRecord, resetDamping, 32);
STAVRIX_AT(LimitRecord, alarmChannel, 36);
STAVRIX_AT(LimitRecord, digitalOutput, 40);
STAVRIX_AT(LimitRecord, alarmIntervalOn, 44);
STAVRIX_AT(LimitRecord, limitName, 48);
STAVRIX_AT(LimitRecord, reserved1, 96);
STAVRIX_AT(LimitRecord, timer, 100);
STAVRIX_AT(LimitRecord, pulses, 104);
STAVRIX_AT(LimitRecord, reserved2, 108);
STAVRIX_AT(LimitRecord, outputSeconds, 112);

static_assert(sizeof(AlarmRecord) == 224);
STAVRIX_AT(AlarmRecord, phoneNumber, 4);
STAVRIX_AT(AlarmRecord, reportAs, 48);
STAVRIX_AT(AlarmRecord, messageText, 52);
STAVRIX_AT(AlarmRecord, repeat, 156);
STAVRIX_AT(AlarmRecord, reserved, 160);
STAVRIX_AT(AlarmRecord, fallbackChannel, 164);
STAVRIX_AT(AlarmRecord, alarmName, 168);
STAVRIX_AT(AlarmRecord, lockFrom, 216);
STAVRIX_AT(AlarmRecord, lockUntil, 220);

static_assert(sizeof(EventInputRecord) == 84);
STAVRIX_AT(EventInputRecord, damping, 4);
STAVRIX_AT(EventInputRecord, resetAfter, 8);
STAVRIX_AT(EventInputRecord, alarmChannel, 12);
STAVRIX_AT(EventInputRecord, digitalOutput, 16);
STAVRIX_AT(EventInputRecord, alarmRecording, 20);
STAVRIX_AT(EventInputRecord, inputName, 24);
STAVRIX_AT(EventInputRecord, reserved1, 72);
STAVRIX_AT(EventInputRecord, reserved2, 76);
STAVRIX_AT(EventInputRecord, flushing, 80);

static_assert(sizeof(DigitalOutputRecord) == 64);
STAVRIX_AT(DigitalOutputRecord, lockFrom, 48);
STAVRIX_AT(DigitalOutputRecord, lockUntil, 52);
STAVRIX_AT(DigitalOutputRecord, invertLogic, 56);
STAVRIX_AT(DigitalOutputRecord, reserved, 60);

static_assert(sizeof(TimerRecord) == 76);
STAVRIX_AT(TimerRecord, repetition, 4);
STAVRIX_AT(TimerRecord, duration, 8);
STAVRIX_AT(TimerRecord, digitalOutput, 12);
STAVRIX_AT(TimerRecord, shift, 16);
STAVRIX_AT(TimerRecord, timerName, 20);
STAVRIX_AT(TimerRecord, alarmChannel, 68);

static_assert(sizeof(CalculationRecord) == 180);
STAVRIX_AT(CalculationRecord, calcCode, 48);
STAVRIX_AT(CalculationRecord, points, 52);

static_assert(sizeof(LoggerParams) == 19824);
STAVRIX_AT(LoggerParams, horizon, 28);
STAVRIX_AT(LoggerParams, ownerCode, 132);
STAVRIX_AT(LoggerParams, stationNumber, 182);
STAVRIX_AT(LoggerParams, stationName, 232);
STAVRIX_AT(LoggerParams, passwordCount, 284);
STAVRIX_AT(LoggerParams, channelCount, 288);
STAVRIX_AT(LoggerParams, limitCount, 292);
STAVRIX_AT(LoggerParams, alarmCount, 296);
STAVRIX_AT(LoggerParams, eventInputCount, 300);
STAVRIX_AT(LoggerParams, timerCount, 304);
STAVRIX_AT(LoggerParams, versionText, 308);
STAVRIX_AT(LoggerParams, phoneNumber, 464);
STAVRIX_AT(LoggerParams, stationInfo, 514);
STAVRIX_AT(LoggerParams, inputCount, 564);
STAVRIX_AT(LoggerParams, calculationCount, 568);
STAVRIX_AT(LoggerParams, momUpdate, 572);
STAVRIX_AT(LoggerParams, connections, 576);
STAVRIX_AT(LoggerParams, passwords, 4832);
STAVRIX_AT(LoggerParams, channels, 5872);
STAVRIX_AT(LoggerParams, limits, 10096);
STAVRIX_AT(LoggerParams, eventInputs, 13808);
STAVRIX_AT(LoggerParams, alarms, 14144);
STAVRIX_AT(LoggerParams, timers, 17728);
STAVRIX_AT(LoggerParams, digitalOutputs, 18032);
STAVRIX_AT(LoggerParams, calculations, 18288);
STAVRIX_AT(LoggerParams, serialNumber, 19728);
STAVRIX_AT(LoggerParams, hardwareText, 19732);
STAVRIX_AT(LoggerParams, calibrationText, 19778);

static_assert(sizeof(Gw8ChannelRecord) == 184);
STAVRIX_AT(Gw8ChannelRecord, variant, 76);
STAVRIX_AT(Gw8ChannelRecord, decimals, 84);
STAVRIX_AT(Gw8ChannelRecord, channelName, 88);
STAVRIX_AT(Gw8ChannelRecord, rangeLow, 140);
STAVRIX_AT(Gw8ChannelRecord, rangeHigh, 144);
STAVRIX_AT(Gw8ChannelRecord, offset, 148);
STAVRIX_AT(Gw8ChannelRecord, rangeValue, 152);
STAVRIX_AT(Gw8ChannelRecord, interval, 156);
STAVRIX_AT(Gw8ChannelRecord, active, 172);

static_assert(sizeof(Gw8Params) == 4204);
STAVRIX_AT(Gw8Params, horizon, 28);
STAVRIX_AT(Gw8Params, ownerCode, 132);
STAVRIX_AT(Gw8Params, stationNumber, 148);
STAVRIX_AT(Gw8Params, stationName, 162);
STAVRIX_AT(Gw8Params, passwordCount, 212);
STAVRIX_AT(Gw8Params, channelCount, 216);
STAVRIX_AT(Gw8Params, passwords, 220);
STAVRIX_AT(Gw8Params, channels, 1260);
#undef STAVRIX_AT

}  // namespace params
