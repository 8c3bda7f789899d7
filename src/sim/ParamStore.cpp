#include "sim/ParamStore.h"

#include <cmath>

#include "params/protocol/Charset.h"
#include "params/protocol/FieldSplit.h"
#include "params/protocol/ParamTime.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"

namespace sim {
namespace {

using namespace params;

// The fields after "Xgrp/k/n/s/".
FieldSplit fieldsAfter(std::u16string_view line, std::size_t slashes) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < slashes && pos != std::u16string_view::npos; ++i) {
        pos = line.find(u'/', pos);
        if (pos != std::u16string_view::npos) ++pos;
    }
    return splitFields(pos == std::u16string_view::npos ? std::u16string_view() : line.substr(pos));
}

std::string bytesOf(const std::u16string& local) { return localToLoggerBytes(local); }

// "dd.mm.yyyy" and "hh:mm:ss" into a date and time.
sys::SystemTime parseDateTime(std::u16string_view date, std::u16string_view time) {
    sys::SystemTime t;
    t.day = static_cast<std::uint16_t>(parseU32(date));
    t.month = static_cast<std::uint16_t>(parseU32(date.substr(date.size() > 3 ? 3 : date.size())));
    t.year = static_cast<std::uint16_t>(parseU32(date.substr(date.size() > 6 ? 6 : date.size())));
    t.hour = static_cast<std::uint16_t>(parseU32(time));
    t.minute = static_cast<std::uint16_t>(parseU32(time.substr(time.size() > 3 ? 3 : time.size())));
    t.second = static_cast<std::uint16_t>(parseU32(time.substr(time.size() > 6 ? 6 : time.size())));
    return t;
}

}  // namespace

ParamStore::ParamStore(Model model, const sys::Clock& clock) : params_(model, shared_), clock_(clock) {}

sys::SystemTime ParamStore::loggerTime() const { return addSeconds(clock_.localTime(), clockOffsetSeconds_); }

std::vector<std::string> ParamStore::handleLine(std::string_view bytes) {
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.remove_suffix(1);
    if (bytes == "ok") return {"ok"};
    std::u16string line = loggerBytesToLocal(std::string(bytes));
    if (line.starts_with(u"Q")) return answerQuery(line);
    if (line.starts_with(u"P")) return takePut(bytes, line);
    return {};
}

std::vector<std::string> ParamStore::answerQuery(std::u16string_view line) {
    auto kind = lineKind(line);
    if (!kind) return {"Unbk"};
    std::uint32_t slot = lineSlot(line);
    if (*kind == Kind::DateTime) {
        sys::SystemTime t = loggerTime();
        return {"ADaz/Z/" + formatDate(t) + "/" + formatTime(t)};
    }
    if (*kind == Kind::SetValue) {
        if (slot >= setValues_.size()) return {"NoParams"};
        return {bytesOf(linePrefix(u'A', *kind, slot + 1) + u'/' + formatU32(slot + 1) + u"/0/" +
                        formatF32(setValues_[slot]))};
    }
    const RecordSpec* spec = params_.table().record(*kind);
    if (!spec || slot >= spec->capacity) return {"NoParams"};
    return {bytesOf(linePrefix(u'A', *kind, slot + 1) +
                    encodeFields(params_.table(), *spec, slotBytes(params_.bytes(), *spec, slot),
                                 Direction::Answer))};
}

std::vector<std::string> ParamStore::takePut(std::string_view bytes, std::u16string_view line) {
    std::string echo(bytes);
    if (line.starts_with(u"PZak/R/")) {
        if (onInitOrDelete) onInitOrDelete(echo);
        return {echo};
    }
    auto kind = lineKind(line);
    if (!kind) return {"Unbk"};
    std::uint32_t slot = lineSlot(line);
    switch (*kind) {
        case Kind::DateTime: {
            FieldSplit f = fieldsAfter(line, 2);
            double set = systemTimeToDays(parseDateTime(f[0], f[1]));
            double now = systemTimeToDays(clock_.localTime());
            clockOffsetSeconds_ = std::llround((set - now) * 86400.0);
            return {echo};
        }
        case Kind::SetValue:
            setSetValue(slot, parseF32(fieldsAfter(line, 4)[0]));
            return {echo};
        case Kind::DataDeletion:
            if (onInitOrDelete) onInitOrDelete(echo);
            return {echo};
        default: break;
    }
    const RecordSpec* spec = params_.table().record(*kind);
    if (!spec || !spec->sent) return {"Unbk"};
    if (slot < spec->capacity)
        decodeRecord(params_.table(), *spec, slotBytes(params_.bytes(), *spec, slot), fieldsAfter(line, 4),
                     Direction::Put);
    return {echo};
}

}  // namespace sim
