#include "sim/ParamStore.h"

#include <algorithm>
#include <cmath>

#include "core/Charset.h"
#include "params/protocol/FieldSplit.h"
#include "params/protocol/ParamTime.h"
#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"
#include "sim/SimData.h"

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

std::string bytesOf(const std::u16string& local) { return core::localToLoggerBytes(local); }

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

sys::SystemTime ParamStore::loggerTime() const {
    return readClock_ ? readClock_() : addSeconds(clock_.localTime(), clockOffsetSeconds_);
}

void ParamStore::useLoggerClock(std::function<sys::SystemTime()> read,
                                std::function<void(const sys::SystemTime&)> set) {
    readClock_ = std::move(read);
    setClock_ = std::move(set);
}

void ParamStore::describeLogger(const ModelInfo& model, const Station& station) {
    const auto owner = sys::fromBytes(station.owner);
    const auto number = sys::fromBytes(station.number);
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(model.channels.size(), kChannelCapacity));
    params_.zero();
    if (model.model == Model::GW8) {
        Gw8Params& g = params_.gw8();
        sys::writeField(g.ownerCode, owner);
        sys::writeField(g.stationNumber, number);
        sys::writeField(g.stationName, station.name);
        g.channelCount = count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const SimChannel& sc = model.channels[i];
            Gw8ChannelRecord& c = g.channels[i];
            c.active = 1;
            c.measurand = static_cast<std::uint32_t>(sc.measurand);
            c.decimals = static_cast<std::uint32_t>(sc.decimals);
            c.interval = 7;  // "15 min"
            c.rangeLow = static_cast<float>(sc.rangeLow);
            c.rangeHigh = static_cast<float>(sc.rangeHigh);
            sys::writeField(c.channelName, sc.name);
        }
    } else {
        LoggerParams& b = params_.block();
        sys::writeField(b.ownerCode, owner);
        sys::writeField(b.stationNumber, number);
        sys::writeField(b.stationName, station.name);
        sys::writeField(b.versionText, sys::fromBytes(model.versionText));
        b.channelCount = b.inputCount = count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const SimChannel& sc = model.channels[i];
            ChannelRecord& c = b.channels[i];
            c.active = 1;
            c.measurand = static_cast<std::uint32_t>(sc.measurand);
            c.input = sc.number;
            c.measureType = sc.valueKind == 4 ? 4 : 0;  // "Summe" or "Mittelwert"
            c.interval = 7;
            c.decimals = static_cast<std::uint32_t>(sc.decimals);
            c.scaling = ScalingRecord{4.0f, 20.0f, static_cast<float>(sc.rangeLow), static_cast<float>(sc.rangeHigh), 0.0f};
            sys::writeField(c.channelName, sc.name);
            sys::writeField(c.sensorName, u"Sensor " + formatU32(sc.sensorCode));
        }
        b.serialNumber = 10000 + parseU32(number);
        sys::writeField(b.hardwareText, sys::fromBytes(model.name));
        sys::writeField(b.calibrationText, u"01.01.2024");
    }
    params_.formStationIdText();
}

std::vector<std::string> ParamStore::handleLine(std::string_view bytes) {
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.remove_suffix(1);
    if (bytes == "ok") return {"ok"};
    std::u16string line = core::loggerBytesToLocal(std::string(bytes));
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
            sys::SystemTime set = parseDateTime(f[0], f[1]);
            if (setClock_) {
                setClock_(set);
            } else {
                double now = systemTimeToDays(clock_.localTime());
                clockOffsetSeconds_ = std::llround((systemTimeToDays(set) - now) * 86400.0);
            }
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
