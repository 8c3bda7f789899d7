// Recognition of the logger's lines in parameter mode. Answers ("A...") carry a
// record and are stored as the model table says; puts the logger returns
// ("P...") are confirmations; a few key words end the transfer.

#include "params/protocol/LineInterpreter.h"

#include <optional>

#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

constexpr std::string_view kOk = "ok\r";

bool startsWith(std::u16string_view line, std::u16string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// The fields after the prefix formatted with the slot's record number.
FieldSplit fieldsAfterPrefix(std::u16string_view line, Kind kind, std::uint32_t slot) {
    std::size_t start = linePrefix(u'A', kind, slot + 1).size() + 1;
    return splitFields(line.substr(start < line.size() ? start : line.size()));
}

void checkIfNoRead(LineHost& host) {
    if (host.readRequest() == 0) host.checkCurrent();
}

void clearAfterLogger(ModelParams& params) {
    switch (params.table().clearAfterLogger) {
        case Clearing::None: break;
        case Clearing::WithoutCalculations: clearUnusedSlots(params.block(), false); break;
        case Clearing::All: clearUnusedSlots(params.block(), true); break;
    }
}

int dateTimeAnswer(std::u16string_view line, LineHost& host) {
    FieldSplit f = splitFields(line.substr(7));
    host.setControlText(kCtlLoggerDate, f[0]);
    host.setControlText(kCtlLoggerTime, f[1]);
    checkIfNoRead(host);
    return 1;
}

int setValueAnswer(ModelParams& params, std::u16string_view line, LineHost& host) {
    const RecordSpec* channels = params.table().record(Kind::Channel);
    std::uint32_t slot = lineSlot(line);
    if (!channels || slot >= recordsInUse(params.bytes(), *channels)) return 1;
    params.shared().setValue.current = parseF32(fieldsAfterPrefix(line, Kind::SetValue, slot)[2]);
    checkIfNoRead(host);
    return 1;
}

int recordAnswer(ModelParams& params, Kind kind, std::u16string_view line, LineHost& host) {
    const RecordSpec* spec = params.table().record(kind);
    if (!spec || !spec->read) return 1;
    if (kind == Kind::Logger && !startsWith(line, u"APar/L/1/0")) return 1;
    if (kind == Kind::Hardware && !startsWith(line, u"ATst/S/1/0")) return 1;
    std::uint32_t slot = lineSlot(line);
    if (slot >= recordsInUse(params.bytes(), *spec)) return 1;  // beyond the count or the capacity

    if (kind == Kind::Logger) params.formStationIdText();
    decodeRecord(params.table(), *spec, slotBytes(params.bytes(), *spec, slot),
                 fieldsAfterPrefix(line, kind, slot), Direction::Answer);

    switch (kind) {
        case Kind::Logger:
            if (host.transferScope() < 3) host.setReadRequest(0);
            checkIfNoRead(host);
            host.setControlText(kCtlStationName, params.stationName());
            if (params.model() != Model::GW8) clearAfterLogger(params);
            break;
        case Kind::Hardware: {
            const LoggerParams& b = params.block();
            checkIfNoRead(host);
            host.setControlText(kCtlHardware, u"SN:" + formatU32(b.serialNumber) + u" / " +
                                                  sys::readField(b.hardwareText));
            host.setControlText(kCtlCalibration, u"Kal. " + sys::readField(b.calibrationText));
            break;
        }
        case Kind::Connection:
            checkIfNoRead(host);
            host.setControlText(kCtlStationName, params.stationName());
            break;
        default: checkIfNoRead(host); break;
    }
    return 1;
}

// The logger returns each put; the handheld answers "ok" and waits for the
// logger's own "ok".
int confirmation(Kind kind, std::u16string_view line, LineHost& host) {
    if (kind == Kind::Hardware) return 1;
    if (kind == Kind::Logger && !startsWith(line, u"PPar/L/1/0")) return 1;
    host.sendText(kOk);
    if (kind == Kind::DataDeletion) {
        host.setWriteRequest(0);
        return 0;
    }
    bool writeDone = host.writeRequest() == 0;
    if (writeDone) host.checkCurrent();
    if (kind == Kind::Password) {
        host.setReloadAfterSubdialog(1);
        if (writeDone) host.postCommand(kCmdFromLogger);  // read the password just sent back
    }
    if (kind == Kind::SetValue) host.setReloadAfterSubdialog(1);  // the channel editor reads the channel again
    return 0;
}

void endTransfer(LineHost& host) {
    host.setReadRequest(0);
    host.setWriteRequest(0);
    host.setArrowCursor();
}

}  // namespace

int interpretLine(ModelParams& params, std::u16string_view line, LineHost& host) {
    if (startsWith(line, u"PZak/R/")) {  // the initialisation line returned
        host.sendText(kOk);
        return 0;
    }
    if (auto kind = lineKind(line)) {
        if (line[0] == u'A') {
            if (*kind == Kind::DateTime) return dateTimeAnswer(line, host);
            if (*kind == Kind::SetValue) return setValueAnswer(params, line, host);
            return recordAnswer(params, *kind, line, host);
        }
        if (line[0] == u'P') return confirmation(*kind, line, host);
    }
    if (startsWith(line, u"NoParams")) return 1;
    if (startsWith(line, u"Unbk")) {
        endTransfer(host);
        return 0;
    }
    if (startsWith(line, u"Not ")) {  // "Not in Service" and the like
        endTransfer(host);
        host.showStopMessage(line);
        return 0;
    }
    return 1;  // anything else, "ok" included
}

}  // namespace params
