#pragma once
// What the program does with a parameter block that came from outside (a file
// or a logger's answers): every field of every record as the editors show it,
// and every put line of every kind and slot, including data deletion (20) and
// the set value (400).

#include <cstdint>

#include "params/protocol/ModelParams.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "platform/sys/Clock.h"

namespace fuzzsupport {

inline constexpr std::uint32_t kPutKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 400};

inline void useParamBlock(params::ModelParams& block, const sys::Clock& clock) {
    const params::ModelTable& table = block.table();
    for (const params::RecordSpec& spec : table.records) {
        const std::uint32_t inUse = params::recordsInUse(block.bytes(), spec);
        if (inUse > spec.capacity) std::abort();
        for (std::uint32_t slot = 0; slot < spec.capacity; ++slot) {
            const std::byte* at = params::slotBytes(block.bytes(), spec, slot);
            for (const params::FieldSpec& field : spec.fields) (void)params::fieldText(table, field, at);
        }
    }
    (void)block.ownerCode();
    (void)block.stationNumber();
    (void)block.stationName();
    block.formStationIdText();
    for (std::uint32_t kind : kPutKinds)
        for (std::uint32_t slot = 0; slot <= 40; ++slot)
            for (bool summer : {false, true})
                if (!summer || kind == 12) (void)params::formatPut(block, kind, slot, clock, summer);
}

inline const sys::FixedClock& fuzzClock() {
    static const sys::FixedClock clock(sys::SystemTime{2026, 7, 0, 12, 12, 0, 0, 0},
                                       sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight});
    return clock;
}

}  // namespace fuzzsupport
