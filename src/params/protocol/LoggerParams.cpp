/*
 * Resets the unused tail of each counted array in a LoggerParams block to the defaults of its
 * record kind, starting at the count stored in the block. Each clear function hands its array and
 * a per-record reset to one template loop, which caps the start at the array's capacity.
 * clearUnusedSlots runs them all from the block's own counts.
 */
#include "params/protocol/LoggerParams.h"

#include <type_traits>

#include "platform/sys/LocalText.h"

namespace params {
namespace {

// Clears slots [from, N) with `clear`, `from` limited to the capacity.
template <class Record, std::size_t N, class Clear>
void clearFrom(Record (&slots)[N], u32 from, Clear clear) {
    // limitCount caps the start. A count of 20 on the 16 channel slots therefore clears nothing
    // instead of running past the end, and a count of 0 clears every slot.
    for (std::size_t i = limitCount(from, static_cast<u32>(N)); i < N; ++i) clear(slots[i]);
}

// Blocks are handled as raw byte images. These checks keep both layouts trivially copyable and
// standard-layout, so a byte copy and offsetof both stay valid.
static_assert(std::is_trivially_copyable_v<LoggerParams> && std::is_standard_layout_v<LoggerParams>);
static_assert(std::is_trivially_copyable_v<Gw8Params> && std::is_standard_layout_v<Gw8Params>);

}  // namespace

void clearPasswords(PasswordRecord (&slots)[kPasswordCapacity], u32 from) {
    // The array overload also fits Gw8Params::passwords, which has the same element type and
    // capacity.
    clearFrom(slots, from, [](PasswordRecord& r) { r = PasswordRecord{}; });
}

void clearPasswords(LoggerParams& p, u32 from) { clearPasswords(p.passwords, from); }

void clearChannels(LoggerParams& p, u32 from) {
    clearFrom(p.channels, from, [](ChannelRecord& r) {
        // The words that are not on the wire stay as they are.
        r.active = r.measurand = r.variant = r.input = 0;
        r.interval = r.alarmInterval = r.decimals = 0;
        r.hysteresis = 0;
        r.calculation = r.serialPort = r.minFlag = 0;
        // Resetting the whole ScalingRecord puts all five floats to zero.
        r.scaling = ScalingRecord{};
        r.measureType = 1;  // "Momentanwert"
        sys::writeField(r.channelName, u"");
        sys::writeField(r.sensorName, u"");
    });
}

void clearLimits(LoggerParams& p, u32 from) {
    clearFrom(p.limits, from, [](LimitRecord& r) { r = LimitRecord{}; });
}

void clearAlarms(LoggerParams& p, u32 from) {
    clearFrom(p.alarms, from, [](AlarmRecord& r) { r = AlarmRecord{}; });
}

void clearTimers(LoggerParams& p, u32 from) {
    clearFrom(p.timers, from, [](TimerRecord& r) {
        // active .. shift and the name; the alarm channel word is kept.
        r.active = r.repetition = r.duration = r.digitalOutput = r.shift = 0;
        sys::writeField(r.timerName, u"");
    });
}

void clearCalculations(LoggerParams& p, u32 from) {
    clearFrom(p.calculations, from, [](CalculationRecord& r) { r = CalculationRecord{}; });
}

void clearUnusedSlots(LoggerParams& p, bool withCalculations) {
    // Each call reads only its own count and array, so the order of these calls does not matter.
    clearPasswords(p, p.passwordCount);
    clearChannels(p, p.channelCount);
    clearLimits(p, p.limitCount);
    clearAlarms(p, p.alarmCount);
    clearTimers(p, p.timerCount);
    if (withCalculations) clearCalculations(p, p.calculationCount);
}

}  // namespace params
