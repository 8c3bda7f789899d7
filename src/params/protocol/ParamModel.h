#pragma once
// The four logger models as tables of their differences. One interpreter, one
// formatter and the parameter session walk these tables; nothing is written out
// per model. A record kind is a list of wire fields (type, place in the record
// slot, and for each model whether the field is read, sent, or sent as "0"),
// placed in a model's block by a record spec (where the slots lie, how many
// there are, which word counts them).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/LoggerModel.h"

namespace params {

// The parameter models, numbered as the settings' `loggerModel`.
using Model = core::LoggerModel;
inline constexpr std::array<Model, 4> kAllModels = {Model::RM7, Model::GW5x, Model::HV5x, Model::GW8};

// Record kinds; the numbers are the request codes of the session and the kind
// codes of `sendRecord`.
enum class Kind : std::uint32_t {
    Logger = 1,
    Connection = 2,
    Password = 3,
    Channel = 4,
    Scaling = 5,
    Limit = 6,
    Alarm = 7,
    EventInput = 8,
    Timer = 9,
    DigitalOutput = 10,
    Calculation = 11,
    DateTime = 12,
    Hardware = 15,
    DataDeletion = 20,
    SetValue = 400,
};

// The three letters of the group and the kind letter of a record on the wire.
struct WireName {
    std::u16string_view group;  // "Par", "Pwt", "Set", "Daz", "Tst", "Zak"
    char16_t letter;
};
std::optional<WireName> wireName(Kind kind);

enum class FieldType : std::uint8_t {
    U32,         // "%u"
    F32,         // "%0.3f"
    Text,        // a fixed text field
    Word,        // a fixed word in the line ("HRoff"): skipped when read
    ClockTime,   // minutes since midnight, "hh:mm" ("%u:%u" where the model says so)
    TimerShift,  // hours*100+minutes, "%02u:%02u"
    PointPair,   // two floats "%g\t%g"
    MinFlag,     // a u32 that is 0 whenever the channel's serial port is 0
};

// How a field takes part on the wire for one model.
enum FieldUse : std::uint8_t {
    kAbsent = 0,    // not in this model's line
    kRead = 1,      // stored from answers
    kSend = 2,      // sent with its value
    kSendZero = 4,  // its place in the put carries "0"
    kBoth = kRead | kSend,
};

struct FieldSpec {
    std::string_view name;        // the block field's name (for Word: the word itself)
    FieldType type;
    std::uint16_t offset;         // within the record slot
    std::uint16_t capacity;       // Text: units including the terminating zero
    std::array<std::uint8_t, 4> use;  // FieldUse per model, indexed by Model

    std::uint8_t useFor(Model m) const { return use[static_cast<std::size_t>(m)]; }
};

struct RecordSpec {
    Kind kind;
    std::string_view name;        // "channel" (for display)
    std::uint32_t base;           // block offset of slot 0
    std::uint32_t slotSize;
    std::uint32_t capacity;       // number of slots
    std::int32_t countOffset;     // block offset of the u32 count; -1: always `capacity`
    std::span<const FieldSpec> fields;
    bool read;                    // the model stores its answers
    bool sent;                    // the model sends it
};

enum class Clearing { None, WithoutCalculations, All };

struct ModelTable {
    Model id;
    std::string_view name;        // "RM-7"
    std::size_t blockSize;
    std::span<const RecordSpec> records;
    Clearing clearAfterLogger;    // unused slots cleared after a logger-record answer
    bool unpaddedClockTimes;      // alarm times as "%u:%u"
    std::span<const Kind> readChain;
    std::span<const Kind> writeChain;

    // The record spec of a kind the model has, else null.
    const RecordSpec* record(Kind kind) const;
};

const ModelTable& modelTable(Model model);
// "RM-7", "GW-5x", "HV-5x", "GW-8".
std::optional<Model> modelByName(std::string_view name);

}  // namespace params
