#include "params/protocol/PutFormatter.h"

#include "core/Charset.h"
#include "params/protocol/ParamTime.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

std::optional<Kind> kindOfCode(std::uint32_t code) {
    switch (code) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
        case 12: case 20: case 400:
            return static_cast<Kind>(code);
        default: return std::nullopt;
    }
}

std::optional<std::u16string> localPut(const ModelParams& params, Kind kind, std::uint32_t slot) {
    switch (kind) {
        case Kind::SetValue:
            if (slot >= kChannelCapacity) return std::nullopt;
            return linePrefix(u'P', kind, slot + 1, u'3') + u'/' + formatF32(params.shared().setValue.pending);
        case Kind::DataDeletion:
            return linePrefix(u'P', kind, 1) + u'/' + wireText(params.shared().initTargetText, true);
        default: break;
    }
    const RecordSpec* spec = params.table().record(kind);
    if (!spec || !spec->sent || slot >= spec->capacity) return std::nullopt;
    return linePrefix(u'P', kind, slot + 1) +
           encodeFields(params.table(), *spec, slotBytes(params.bytes(), *spec, slot), Direction::Put);
}

}  // namespace

std::optional<std::string> formatPut(const ModelParams& params, std::uint32_t code, std::uint32_t slot,
                                     const sys::Clock& clock, bool summerTime) {
    auto kind = kindOfCode(code);
    if (!kind) return std::nullopt;
    if (*kind == Kind::DateTime) {
        sys::SystemTime t = loggerClockTime(clock, summerTime);
        return "PDaz/Z/" + formatDate(t) + "/" + formatTime(t) + "\r";
    }
    auto line = localPut(params, *kind, slot);
    if (!line) return std::nullopt;
    return core::localToLoggerBytes(*line + u'\r');
}

int sendRecord(ModelParams& params, std::uint32_t kind, std::uint32_t slot, LineHost& host) {
    if (auto line = formatPut(params, kind, slot, host.clock(), host.summerTimeChecked())) host.sendText(*line);
    return 1;
}

std::string queryLine(Kind kind, std::uint32_t number) {
    return sys::toBytes(linePrefix(u'Q', kind, number)) + "\r";
}

}  // namespace params
