#pragma once
// What the program does with a parameter block that came from outside (a file
// or a logger's answers): every field of every record as the editors show it,
// and every put line of every kind and slot, including data deletion (20) and
// the set value (400).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "params/protocol/ModelParams.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "platform/sys/Clock.h"

namespace fuzzsupport {

inline constexpr std::uint32_t kPutKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 20, 400};

inline void useParamBlock(params::ModelParams& block, const sys::Clock& clock) {
    const params::ModelTable& table = block.table();
    auto putAll = [&](std::uint32_t kind, std::uint32_t slots) {
        for (std::uint32_t slot = 0; slot < slots; ++slot)
            for (bool summer : {false, true})
                if (!summer || kind == 12) (void)params::formatPut(block, kind, slot, clock, summer);
    };
    // The slots in use and one beyond, as the editors and the put loop reach them.
    for (const params::RecordSpec& spec : table.records) {
        const std::uint32_t inUse = params::recordsInUse(block.bytes(), spec);
        if (inUse > spec.capacity) std::abort();
        const std::uint32_t reach = std::min(spec.capacity, inUse + 1);
        for (std::uint32_t slot = 0; slot < reach; ++slot) {
            const std::byte* at = params::slotBytes(block.bytes(), spec, slot);
            for (const params::FieldSpec& field : spec.fields) (void)params::fieldText(table, field, at);
        }
        putAll(static_cast<std::uint32_t>(spec.kind), reach + 1);
    }
    (void)block.ownerCode();
    (void)block.stationNumber();
    (void)block.stationName();
    block.formStationIdText();
    for (std::uint32_t kind : kPutKinds) putAll(kind, 2);
    putAll(400, 17);  // a set value for every channel and one beyond
}

inline const sys::FixedClock& fuzzClock() {
    static const sys::FixedClock clock(sys::SystemTime{2026, 7, 0, 12, 12, 0, 0, 0},
                                       sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight});
    return clock;
}

}  // namespace fuzzsupport
