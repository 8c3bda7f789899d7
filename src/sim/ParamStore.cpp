#include "sim/ParamStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Two users: the maintenance login and a reader.
void describeUsers(PasswordRecord (&users)[kPasswordCapacity], u32& count) {
    count = 2;
    users[0] = PasswordRecord{};
    sys::writeField(users[0].userName, u"Wartung");
    sys::writeField(users[0].password, u"pegel");
    users[0].accessLevel = 3;
    users[1] = PasswordRecord{};
    sys::writeField(users[1].userName, u"Gast");
    sys::writeField(users[1].password, u"lesen");
    users[1].accessLevel = 1;
}

// The records a logger in service holds besides its channels: a modem
// connection, limit values on its first and last channel with an alarm call,
// timers, and (RM-7) an event input, digital outputs and a rating curve.
void describeRecords(LoggerParams& b, const ModelInfo& model, const Station& station) {
    ConnectionRecord& c = b.connections[0];
    c.pcBaud = 5;
    c.modemBaud = 3;
    c.redialCount = 3;
    c.redialDelay = 5;
    c.connectTime = 120;
    sys::writeField(c.modemName, u"Standard-Modem");
    sys::writeField(c.modemLine2, u"AT&F");
    sys::writeField(c.modemLine3, u"ATS0=2");
    sys::writeField(c.smsCentre, u"+491710760000");

    const std::size_t channels = std::min<std::size_t>(model.channels.size(), kChannelCapacity);
    b.limitCount = channels > 1 ? 2 : static_cast<u32>(channels);
    for (u32 i = 0; i < b.limitCount; ++i) {
        const SimChannel& sc = model.channels[i == 0 ? 0 : channels - 1];
        LimitRecord& l = b.limits[i];
        l.active = 1;
        l.channelA = sc.number;
        l.operation = i == 0 ? 0 : 1;  // above, below
        const double span = sc.rangeHigh - sc.rangeLow;
        l.limit = static_cast<float>(i == 0 ? sc.rangeLow + span * 0.8 : sc.rangeLow + span * 0.1);
        l.resetValue = static_cast<float>(i == 0 ? sc.rangeLow + span * 0.75 : sc.rangeLow + span * 0.15);
        l.damping = 2;
        l.resetDamping = 2;
        l.alarmChannel = 1;
        sys::writeField(l.limitName, std::u16string(i == 0 ? u"Hoch " : u"Tief ") + sc.name);
    }
    b.alarmCount = 1;
    AlarmRecord& a = b.alarms[0];
    a.active = 1;
    sys::writeField(a.phoneNumber, u"01711234567");
    a.reportAs = 1;
    sys::writeField(a.messageText, u"Alarm " + station.name);
    a.repeat = 3;
    sys::writeField(a.alarmName, u"Bereitschaft");
    a.lockFrom = 22 * 60;
    a.lockUntil = 6 * 60;
    b.timerCount = 2;
    const char16_t* timerNames[] = {u"Modem", u"Sp\u00FClen"};
    for (u32 i = 0; i < b.timerCount; ++i) {
        TimerRecord& t = b.timers[i];
        t.active = 1;
        t.repetition = i == 0 ? 4 : 16;
        t.duration = i == 0 ? 15 : 2;
        t.digitalOutput = i + 1;
        t.shift = i == 0 ? 730 : 1200;
        sys::writeField(t.timerName, timerNames[i]);
    }
    if (model.model != Model::RM7) return;
    b.eventInputCount = 1;
    b.eventInputs[0].active = 1;
    b.eventInputs[0].damping = 1;
    b.eventInputs[0].alarmChannel = 1;
    sys::writeField(b.eventInputs[0].inputName, u"T\u00FCrkontakt");
    const char16_t* outputs[] = {u"Modem", u"Pumpe", u"Sirene", u"Reserve"};
    for (u32 i = 0; i < kDigitalOutputCount; ++i) sys::writeField(b.digitalOutputs[i].outputName, outputs[i]);
    b.calculationCount = 1;
    CalculationRecord& q = b.calculations[0];
    sys::writeField(q.calculationName, u"Abfluss");
    q.calcCode = 1;
    for (int k = 0; k < 4; ++k) {
        const float x = 0.5f * static_cast<float>(k);
        q.points[k] = PointPair{x, 5.0f * x * x};  // stage to discharge
    }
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
        describeUsers(g.passwords, g.passwordCount);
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
        describeUsers(b.passwords, b.passwordCount);
        describeRecords(b, model, station);
        b.serialNumber = 10000 + parseU32(number);
        sys::writeField(b.hardwareText, sys::fromBytes(model.name));
        sys::writeField(b.calibrationText, u"01.01.2024");
    }
    params_.formStationIdText();
}

std::vector<std::string> ParamStore::handleLine(std::string_view bytes) {
    while (!bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n')) bytes.remove_suffix(1);
    if (bytes == "ok") {
        if (!pendingPut_.empty()) {
            const std::string put = std::exchange(pendingPut_, {});
            takePut(put, core::loggerBytesToLocal(put));
        }
        return {"ok"};
    }
    pendingPut_.clear();  // whatever comes instead of the "ok" leaves it unconfirmed
    std::u16string line = core::loggerBytesToLocal(std::string(bytes));
    if (line.starts_with(u"Q")) return answerQuery(line);
    if (line.starts_with(u"P")) {
        std::vector<std::string> reply = takePut(bytes, line, !storeOnOk_);
        if (storeOnOk_ && reply.size() == 1 && reply[0] == bytes) pendingPut_ = std::string(bytes);
        return reply;
    }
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

std::vector<std::string> ParamStore::takePut(std::string_view bytes, std::u16string_view line, bool store) {
    std::string echo(bytes);
    if (!store) {
        // Only whether it would be taken: the same answer, nothing changed.
        auto kind = lineKind(line);
        if (line.starts_with(u"PZak/R/")) return {echo};
        if (!kind) return {"Unbk"};
        if (*kind == Kind::DateTime || *kind == Kind::SetValue || *kind == Kind::DataDeletion) return {echo};
        const RecordSpec* spec = params_.table().record(*kind);
        return {spec && spec->sent ? echo : std::string("Unbk")};
    }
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
