// The model tables: which fields each record kind has on the wire, where its
// slots lie in each block, and what each model reads and sends.

#include "params/protocol/ParamModel.h"

#include "params/protocol/LoggerParams.h"

namespace params {
namespace {

using Use = std::array<std::uint8_t, 4>;  // per model: HV-5x, GW-8, GW-5x, RM-7

// Each Use holds one flag set per model, in the column order HV-5x, GW-8, GW-5x, RM-7, which is
// also the order of kTables. kShared leaves the GW-8 column absent because GW-8 has its own field
// tables.
constexpr Use kShared = {kBoth, kAbsent, kBoth, kBoth};  // RM-7, GW-5x, HV-5x
constexpr Use kEvery = {kBoth, kBoth, kBoth, kBoth};
// kRm7 is present only in RM-7's column.
constexpr Use kRm7 = {kAbsent, kAbsent, kAbsent, kBoth};
// Present for GW-5x and RM-7 only.
constexpr Use kNotHv = {kAbsent, kAbsent, kBoth, kBoth};
constexpr Use kGw8 = {kAbsent, kBoth, kAbsent, kAbsent};
// Read alone, with no send flag, in the GW-8 column. It is used for values that the answer carries
// but that are never sent.
constexpr Use kGw8AnswerOnly = {kAbsent, kRead, kAbsent, kAbsent};

// FIELD stringizes the member name and takes its offset from the start of REC, not of the block.
// Its length is sizeof divided by two: stationName[26] gives 26, and a four-byte u32 or f32 gives
// 2.
#define FIELD(TYPE, REC, NAME, USE) \
    FieldSpec{#NAME, FieldType::TYPE, offsetof(REC, NAME), sizeof(REC::NAME) / sizeof(char16_t), USE}
// A WORD has offset and length 0. It holds a position in the wire order but has no storage in the
// block.
#define WORD(TEXT, USE) FieldSpec{TEXT, FieldType::Word, 0, 0, USE}

// Fields in wire order.
constexpr FieldSpec kLoggerFields[] = {
    FIELD(Text, LoggerParams, stationName, kShared),
    FIELD(F32, LoggerParams, horizon, kShared),
    FIELD(U32, LoggerParams, passwordCount, kShared),
    FIELD(U32, LoggerParams, channelCount, kShared),
    FIELD(U32, LoggerParams, limitCount, kShared),
    // GW-5x and HV-5x use this word for the number of values averaged; HV-5x
    // sends it but does not take it from the answer.
    FIELD(U32, LoggerParams, eventInputCount, (Use{kSend, kAbsent, kBoth, kBoth})),
    FIELD(U32, LoggerParams, alarmCount, kShared),
    FIELD(U32, LoggerParams, timerCount, kShared),
    FIELD(U32, LoggerParams, inputCount, (Use{kRead | kSendZero, kAbsent, kRead | kSendZero, kBoth})),
    WORD("HRoff", kShared),
    FIELD(Text, LoggerParams, phoneNumber, kShared),
    FIELD(U32, LoggerParams, calculationCount, (Use{kSendZero, kAbsent, kSendZero, kBoth})),
    FIELD(U32, LoggerParams, momUpdate, (Use{kSendZero, kAbsent, kSendZero, kBoth})),
    FIELD(Text, LoggerParams, stationInfo, kShared),
};

// The GW-8 logger line has only these four fields, all at Gw8Params offsets; stationName, for
// example, lies at 162.
constexpr FieldSpec kGw8LoggerFields[] = {
    FIELD(Text, Gw8Params, stationName, kGw8),
    FIELD(F32, Gw8Params, horizon, kGw8),
    FIELD(U32, Gw8Params, passwordCount, kGw8),
    FIELD(U32, Gw8Params, channelCount, kGw8),
};

// The modem lines go in profile order, the name first.
constexpr FieldSpec kConnectionFields[] = {
    FIELD(U32, ConnectionRecord, pcBaud, kShared),
    FIELD(U32, ConnectionRecord, modemBaud, kShared),
    FIELD(U32, ConnectionRecord, reserved1, kShared),
    FIELD(U32, ConnectionRecord, linkType, kShared),
    FIELD(U32, ConnectionRecord, reserved2, kShared),
    FIELD(U32, ConnectionRecord, redialCount, kShared),
    FIELD(U32, ConnectionRecord, redialDelay, kShared),
    FIELD(U32, ConnectionRecord, connectTime, kShared),
    FIELD(Text, ConnectionRecord, modemName, kShared),
    FIELD(Text, ConnectionRecord, modemLine2, kShared),
    FIELD(Text, ConnectionRecord, modemLine3, kShared),
    FIELD(Text, ConnectionRecord, modemLine4, kShared),
    FIELD(Text, ConnectionRecord, modemLine5, kShared),
    FIELD(Text, ConnectionRecord, modemLine6, kShared),
    FIELD(Text, ConnectionRecord, smsCentre, kShared),
    FIELD(Text, ConnectionRecord, pagerCentre, kRm7),
    FIELD(U32, ConnectionRecord, baud3, kRm7),
    FIELD(U32, ConnectionRecord, baud4, kRm7),
    FIELD(U32, ConnectionRecord, dataKind1, kRm7),
    FIELD(U32, ConnectionRecord, dataKind2, kRm7),
};

// accessLevel goes first on the wire although it sits at offset 100. GW-8 uses this same table
// through kGw8Passwords, hence kEvery.
constexpr FieldSpec kPasswordFields[] = {
    FIELD(U32, PasswordRecord, accessLevel, kEvery),
    FIELD(Text, PasswordRecord, userName, kEvery),
    FIELD(Text, PasswordRecord, password, kEvery),
};

// The five scaling floats are absent here. They form kind M through kScalings over the same
// channel slots. serialPort and minFlag have no HV-5x column, and minFlag has its own field type.
constexpr FieldSpec kChannelFields[] = {
    FIELD(U32, ChannelRecord, active, kShared),
    FIELD(U32, ChannelRecord, measurand, kShared),
    FIELD(U32, ChannelRecord, variant, kShared),
    FIELD(U32, ChannelRecord, input, kShared),
    FIELD(U32, ChannelRecord, measureType, kShared),
    FIELD(U32, ChannelRecord, interval, kShared),
    FIELD(U32, ChannelRecord, alarmInterval, kShared),
    FIELD(U32, ChannelRecord, decimals, kShared),
    FIELD(Text, ChannelRecord, channelName, kShared),
    FIELD(F32, ChannelRecord, hysteresis, kShared),
    FIELD(U32, ChannelRecord, calculation, kShared),
    FIELD(U32, ChannelRecord, serialPort, kNotHv),
    FIELD(MinFlag, ChannelRecord, minFlag, kNotHv),
    FIELD(Text, ChannelRecord, sensorName, kShared),
};

// The low pair first, not in memory order.
constexpr FieldSpec kScalingFields[] = {
    FIELD(F32, ScalingRecord, signalLow, kShared),
    FIELD(F32, ScalingRecord, valueLow, kShared),
    FIELD(F32, ScalingRecord, signalHigh, kShared),
    FIELD(F32, ScalingRecord, valueHigh, kShared),
    FIELD(F32, ScalingRecord, offset, kShared),
};

// operation comes before operandB on the wire although operandB lies first in memory, at offset 8
// against 12.
constexpr FieldSpec kLimitFields[] = {
    FIELD(U32, LimitRecord, active, kShared),
    FIELD(U32, LimitRecord, channelA, kShared),
    FIELD(U32, LimitRecord, operation, kShared),
    FIELD(U32, LimitRecord, operandB, kShared),
    FIELD(U32, LimitRecord, reference, kShared),
    FIELD(F32, LimitRecord, limit, kShared),
    FIELD(F32, LimitRecord, resetValue, kShared),
    FIELD(U32, LimitRecord, damping, kShared),
    FIELD(U32, LimitRecord, resetDamping, kShared),
    FIELD(U32, LimitRecord, alarmChannel, kShared),
    FIELD(U32, LimitRecord, digitalOutput, kShared),
    FIELD(U32, LimitRecord, alarmIntervalOn, kShared),
    FIELD(Text, LimitRecord, limitName, kShared),
    FIELD(U32, LimitRecord, reserved1, kShared),
    FIELD(U32, LimitRecord, timer, kShared),
    FIELD(U32, LimitRecord, pulses, kShared),
    FIELD(U32, LimitRecord, reserved2, kShared),
    FIELD(U32, LimitRecord, outputSeconds, kShared),
};

// The two lock words use the ClockTime type rather than U32, so they are converted instead of
// passed as plain numbers.
constexpr FieldSpec kAlarmFields[] = {
    FIELD(U32, AlarmRecord, active, kShared),
    FIELD(Text, AlarmRecord, phoneNumber, kShared),
    FIELD(U32, AlarmRecord, reportAs, kShared),
    FIELD(Text, AlarmRecord, messageText, kShared),
    FIELD(U32, AlarmRecord, repeat, kShared),
    FIELD(U32, AlarmRecord, reserved, kShared),
    FIELD(U32, AlarmRecord, fallbackChannel, kShared),
    FIELD(Text, AlarmRecord, alarmName, kShared),
    FIELD(ClockTime, AlarmRecord, lockFrom, kShared),
    FIELD(ClockTime, AlarmRecord, lockUntil, kShared),
};

// Every event input field is RM-7 only, and kEventInputs appears only in kRm7Records.
constexpr FieldSpec kEventInputFields[] = {
    FIELD(U32, EventInputRecord, active, kRm7),
    FIELD(U32, EventInputRecord, damping, kRm7),
    FIELD(U32, EventInputRecord, resetAfter, kRm7),
    FIELD(U32, EventInputRecord, alarmChannel, kRm7),
    FIELD(U32, EventInputRecord, digitalOutput, kRm7),
    FIELD(U32, EventInputRecord, alarmRecording, kRm7),
    FIELD(Text, EventInputRecord, inputName, kRm7),
    FIELD(U32, EventInputRecord, reserved1, kRm7),
    FIELD(U32, EventInputRecord, reserved2, kRm7),
    FIELD(U32, EventInputRecord, flushing, kRm7),
};

// Digital outputs have no count word (kNoCount), so all four slots belong to the record kind.
constexpr FieldSpec kDigitalOutputFields[] = {
    FIELD(Text, DigitalOutputRecord, outputName, kRm7),
    FIELD(ClockTime, DigitalOutputRecord, lockFrom, kRm7),
    FIELD(ClockTime, DigitalOutputRecord, lockUntil, kRm7),
    FIELD(U32, DigitalOutputRecord, invertLogic, kRm7),
    FIELD(U32, DigitalOutputRecord, reserved, kRm7),
};

// alarmChannel and unused72 are not listed, so no wire field maps to them. clearTimers likewise
// leaves alarmChannel as it is.
constexpr FieldSpec kTimerFields[] = {
    FIELD(U32, TimerRecord, active, kShared),
    FIELD(U32, TimerRecord, repetition, kShared),
    FIELD(U32, TimerRecord, duration, kShared),
    FIELD(U32, TimerRecord, digitalOutput, kShared),
    FIELD(TimerShift, TimerRecord, shift, kShared),
    FIELD(Text, TimerRecord, timerName, kShared),
};

// Pair k lies 8 bytes, one x and y pair, after points at offset 52. Pair 3 is at 76 and pair 15 at
// 172, which fits the 16-bit offset. The length is 0.
constexpr FieldSpec point(std::string_view name, int k) {
    return FieldSpec{name, FieldType::PointPair,
                     static_cast<std::uint16_t>(offsetof(CalculationRecord, points) + 8 * k), 0, kRm7};
}
// Eighteen entries cover the whole 180-byte record: the 48-byte name, the 4-byte code and sixteen
// 8-byte pairs.
constexpr FieldSpec kCalculationFields[] = {
    FIELD(Text, CalculationRecord, calculationName, kRm7),
    FIELD(U32, CalculationRecord, calcCode, kRm7),
    point("points[0]", 0), point("points[1]", 1), point("points[2]", 2), point("points[3]", 3),
    point("points[4]", 4), point("points[5]", 5), point("points[6]", 6), point("points[7]", 7),
    point("points[8]", 8), point("points[9]", 9), point("points[10]", 10), point("points[11]", 11),
    point("points[12]", 12), point("points[13]", 13), point("points[14]", 14), point("points[15]", 15),
};

// These offsets are relative to the whole LoggerParams (serialNumber at 19728), which works
// because single() gives the record base 0.
constexpr FieldSpec kHardwareFields[] = {
    FIELD(U32, LoggerParams, serialNumber, kShared),
    FIELD(Text, LoggerParams, hardwareText, kShared),
    FIELD(Text, LoggerParams, calibrationText, kShared),
};

// The GW-8 channel line; the answer carries the measuring range after the name.
constexpr FieldSpec kGw8ChannelFields[] = {
    FIELD(U32, Gw8ChannelRecord, active, kGw8),
    FIELD(U32, Gw8ChannelRecord, measurand, kGw8),
    FIELD(U32, Gw8ChannelRecord, variant, kGw8),
    FIELD(U32, Gw8ChannelRecord, interval, kGw8),
    FIELD(U32, Gw8ChannelRecord, decimals, kGw8),
    FIELD(F32, Gw8ChannelRecord, rangeValue, kGw8),
    FIELD(F32, Gw8ChannelRecord, offset, kGw8),
    FIELD(Text, Gw8ChannelRecord, channelName, kGw8),
    FIELD(F32, Gw8ChannelRecord, rangeLow, kGw8AnswerOnly),
    FIELD(F32, Gw8ChannelRecord, rangeHigh, kGw8AnswerOnly),
};

#undef FIELD
#undef WORD

// Marks a record kind that has no count word in the block.
constexpr std::int32_t kNoCount = -1;

// The stride is sizeof(Slot), the base is narrowed to 32 bits, and both trailing flags start set.
// readOnly and sendOnly clear one of them afterwards.
template <class Slot>
constexpr RecordSpec slots(Kind kind, std::string_view name, std::size_t base, std::uint32_t capacity,
                           std::int32_t countOffset, std::span<const FieldSpec> fields) {
    return RecordSpec{kind, name, static_cast<std::uint32_t>(base), sizeof(Slot), capacity,
                      countOffset, fields, true, true};
}
// Base and stride are 0 with one slot and no count, so the field offsets address the block
// directly.
constexpr RecordSpec single(Kind kind, std::string_view name, std::span<const FieldSpec> fields) {
    return RecordSpec{kind, name, 0, 0, 1, kNoCount, fields, true, true};
}
// Each helper changes its by-value copy through the comma operator and returns it, leaving the
// named constant untouched.
constexpr RecordSpec readOnly(RecordSpec r) { return r.sent = false, r; }
constexpr RecordSpec sendOnly(RecordSpec r) { return r.read = false, r; }
// Keeps only the first slot. GW-5x and HV-5x apply it to their four connection records.
constexpr RecordSpec oneSlot(RecordSpec r) { return r.capacity = 1, r; }

// The offset of a count word inside LoggerParams as a signed value; channelCount, for example,
// gives 288.
#define COUNT(field) static_cast<std::int32_t>(offsetof(LoggerParams, field))
constexpr RecordSpec kLogger = single(Kind::Logger, "logger", kLoggerFields);
// Connections have no count word, so the capacity alone fixes how many slots take part.
constexpr RecordSpec kConnections = slots<ConnectionRecord>(
    Kind::Connection, "connection", offsetof(LoggerParams, connections), kConnectionCapacity, kNoCount,
    kConnectionFields);
constexpr RecordSpec kPasswords = slots<PasswordRecord>(
    Kind::Password, "password", offsetof(LoggerParams, passwords), kPasswordCapacity,
    COUNT(passwordCount), kPasswordFields);
constexpr RecordSpec kChannels = slots<ChannelRecord>(
    Kind::Channel, "channel", offsetof(LoggerParams, channels), kChannelCapacity, COUNT(channelCount),
    kChannelFields);
// The stride stays at sizeof(ChannelRecord), 264, but the base moves to the scaling part: 5872 +
// 140 = 6012. Channel 2's scaling is then at 6012 + 2*264 = 6540. It shares channelCount, so
// scalings follow the number of channels.
constexpr RecordSpec kScalings = slots<ChannelRecord>(
    Kind::Scaling, "scaling", offsetof(LoggerParams, channels) + offsetof(ChannelRecord, scaling),
    kChannelCapacity, COUNT(channelCount), kScalingFields);
constexpr RecordSpec kLimits = slots<LimitRecord>(
    Kind::Limit, "limit", offsetof(LoggerParams, limits), kLimitCapacity, COUNT(limitCount), kLimitFields);
constexpr RecordSpec kAlarms = slots<AlarmRecord>(
    Kind::Alarm, "alarm", offsetof(LoggerParams, alarms), kAlarmCapacity, COUNT(alarmCount), kAlarmFields);
constexpr RecordSpec kEventInputs = slots<EventInputRecord>(
    Kind::EventInput, "eventInput", offsetof(LoggerParams, eventInputs), kEventInputCapacity,
    COUNT(eventInputCount), kEventInputFields);
constexpr RecordSpec kDigitalOutputs = slots<DigitalOutputRecord>(
    Kind::DigitalOutput, "digitalOutput", offsetof(LoggerParams, digitalOutputs), kDigitalOutputCount,
    kNoCount, kDigitalOutputFields);
constexpr RecordSpec kTimers = slots<TimerRecord>(
    Kind::Timer, "timer", offsetof(LoggerParams, timers), kTimerCapacity, COUNT(timerCount), kTimerFields);
constexpr RecordSpec kCalculations = slots<CalculationRecord>(
    Kind::Calculation, "calculation", offsetof(LoggerParams, calculations), kCalculationCapacity,
    COUNT(calculationCount), kCalculationFields);
constexpr RecordSpec kHardware = single(Kind::Hardware, "hardware", kHardwareFields);
#undef COUNT

constexpr RecordSpec kGw8Logger = single(Kind::Logger, "logger", kGw8LoggerFields);
// Same fields as the shared password record, but the base is 220 and the count word is at 212
// inside Gw8Params. The stride is still 104.
constexpr RecordSpec kGw8Passwords = slots<PasswordRecord>(
    Kind::Password, "password", offsetof(Gw8Params, passwords), kPasswordCapacity,
    offsetof(Gw8Params, passwordCount), kPasswordFields);
// GW-8 channels use a 184-byte stride from base 1260, counted by the word at 216.
constexpr RecordSpec kGw8Channels = slots<Gw8ChannelRecord>(
    Kind::Channel, "channel", offsetof(Gw8Params, channels), kChannelCapacity,
    offsetof(Gw8Params, channelCount), kGw8ChannelFields);

// RM-7 stores calculation answers too, so the calculation editor can read one back.
constexpr RecordSpec kRm7Records[] = {kLogger,      kConnections, kPasswords,      kChannels,
                                      kScalings,    kLimits,      kAlarms,         kEventInputs,
                                      kDigitalOutputs, kTimers,   kCalculations, readOnly(kHardware)};
// GW-5x has one connection slot and no event inputs, digital outputs or calculations. Hardware is
// read but never sent.
constexpr RecordSpec kGw5Records[] = {kLogger, oneSlot(kConnections), kPasswords, kChannels, kScalings,
                                      kLimits, kAlarms, kTimers, readOnly(kHardware)};
// HV-5x sends limit values and alarm channels but does not store their answers.
constexpr RecordSpec kHv5Records[] = {kLogger, oneSlot(kConnections), kPasswords, kChannels, kScalings,
                                      sendOnly(kLimits), sendOnly(kAlarms), kTimers, readOnly(kHardware)};
// GW-8 has only three record kinds, all laid out over Gw8Params.
constexpr RecordSpec kGw8Records[] = {kGw8Logger, kGw8Passwords, kGw8Channels};

using K = Kind;
// This is the order of the read chain. Calculation comes before Timer here, unlike the order of
// kRm7Records, and Hardware is last.
constexpr Kind kRm7Read[] = {K::Logger, K::Connection, K::Password, K::Channel, K::Scaling, K::Limit,
                             K::Alarm, K::EventInput, K::DigitalOutput, K::Calculation, K::Timer, K::Hardware};
// The write chain drops Hardware, which kRm7Records marks as readOnly.
constexpr Kind kRm7Write[] = {K::Logger, K::Connection, K::Password, K::Channel, K::Scaling, K::Limit,
                              K::Alarm, K::EventInput, K::DigitalOutput, K::Calculation, K::Timer};
// HV-5x uses these GW-5x chains too, although its limit and alarm records are sendOnly.
constexpr Kind kGw5Read[] = {K::Logger, K::Connection, K::Password, K::Channel, K::Scaling,
                             K::Limit, K::Alarm, K::Timer, K::Hardware};
constexpr Kind kGw5Write[] = {K::Logger, K::Connection, K::Password, K::Channel, K::Scaling,
                              K::Limit, K::Alarm, K::Timer};
// GW-8 reads and writes the same three kinds in the same order.
constexpr Kind kGw8Chain[] = {K::Logger, K::Password, K::Channel};

// Each entry gives the model's block size in bytes, its records, how unused slots are cleared, a
// flag set only for HV-5x, and its read and write chains. Only GW-5x and RM-7 clear slots, and
// only RM-7 includes calculations.
const ModelTable kTables[] = {
    {Model::HV5x, "HV-5x", sizeof(LoggerParams), kHv5Records, Clearing::None, true, kGw5Read, kGw5Write},
    {Model::GW8, "GW-8", sizeof(Gw8Params), kGw8Records, Clearing::None, false, kGw8Chain, kGw8Chain},
    {Model::GW5x, "GW-5x", sizeof(LoggerParams), kGw5Records, Clearing::WithoutCalculations, false,
     kGw5Read, kGw5Write},
    {Model::RM7, "RM-7", sizeof(LoggerParams), kRm7Records, Clearing::All, false, kRm7Read, kRm7Write},
};

}  // namespace

// A kind is identified by its group and letter together, not by the letter alone: M serves
// Scaling, DataDeletion and SetValue in different groups. DateTime, DataDeletion and SetValue have
// wire names but appear in no model's record list.
std::optional<WireName> wireName(Kind kind) {
    switch (kind) {
        case Kind::Logger: return WireName{u"Par", u'L'};
        case Kind::Connection: return WireName{u"Par", u'V'};
        case Kind::Password: return WireName{u"Pwt", u'P'};
        case Kind::Channel: return WireName{u"Par", u'E'};
        case Kind::Scaling: return WireName{u"Par", u'M'};
        case Kind::Limit: return WireName{u"Par", u'G'};
        case Kind::Alarm: return WireName{u"Par", u'A'};
        case Kind::EventInput: return WireName{u"Par", u'D'};
        case Kind::Timer: return WireName{u"Par", u'T'};
        case Kind::DigitalOutput: return WireName{u"Par", u'O'};
        case Kind::Calculation: return WireName{u"Par", u'Q'};
        case Kind::DateTime: return WireName{u"Daz", u'Z'};
        case Kind::Hardware: return WireName{u"Tst", u'S'};
        case Kind::DataDeletion: return WireName{u"Zak", u'M'};
        case Kind::SetValue: return WireName{u"Set", u'M'};
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

// A linear search that returns the first record of that kind. It gives nullptr when the model
// lacks the kind, as GW-8 does for Kind::Limit.
const RecordSpec* ModelTable::record(Kind kind) const {
    for (const RecordSpec& r : records)
        if (r.kind == kind) return &r;
    return nullptr;
}

const ModelTable& modelTable(Model model) {
    // The modulo keeps any value inside the four entries; a value of 5 would give entry 1, GW-8.
    return kTables[static_cast<std::size_t>(model) % std::size(kTables)];
}

// Exact, case-sensitive match against the table names, so "GW-8" finds a model and "gw-8" gives
// nullopt.
std::optional<Model> modelByName(std::string_view name) {
    for (const ModelTable& t : kTables)
        if (t.name == name) return t.id;
    return std::nullopt;
}

}  // namespace params
