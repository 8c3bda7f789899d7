// Writes the seed corpus of every fuzz target: small valid inputs made by the
// program's own writers and by the simulated logger, one file each, below the
// folder given (fuzz/corpus). Run it after a format or the simulator changed:
//
//   cmake --build build --target fuzz_seeds && build/fuzz/fuzz_seeds fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Charset.h"
#include "core/Settings.h"
#include "datahandling/StationDirectory.h"
#include "link/LinkCodes.h"
#include "params/protocol/ParamModel.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "params/ui/ConnectionProfiles.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LocalText.h"
#include "sim/Logger.h"
#include "sim/ParamStore.h"
#include "sim/SimData.h"

namespace fs = std::filesystem;

namespace {

const sys::FixedClock kClock(sys::SystemTime{2026, 7, 0, 12, 12, 0, 0, 0},
                             sys::TimeZone{-60, 0, -60, sys::ZoneState::Daylight});

fs::path corpus;

void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = corpus / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the link keeps of a logger's reply: LF and NUL dropped.
std::string asStored(const std::string& reply) {
    std::string out;
    for (char c : reply)
        if (c != '\n' && c != '\0') out += c;
    return out;
}

std::string withoutEot(std::string s) {
    std::erase(s, '\x04');
    return s;
}

const char* modelName(params::Model m) { return sim::modelInfo(m).name; }

std::string fileName(std::string name) {
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    return name;
}

sim::LoggerOptions loggerOptions(params::Model model) {
    sim::LoggerOptions o;
    o.model = model;
    o.clock = &kClock;
    o.days = 1;
    o.intervalMinutes = 120;
    o.channels = 2;
    return o;
}

// A logged-in simulated logger.
std::unique_ptr<sim::Logger> loggedIn(params::Model model) {
    auto logger = std::make_unique<sim::Logger>(loggerOptions(model));
    logger->receive("HM/geheim\r");
    return logger;
}

core::StationEntry station(std::u16string_view owner, std::u16string_view number, std::u16string_view name,
                           std::u16string_view type) {
    core::StationEntry e{};
    sys::writeField(e.owner, owner);
    sys::writeField(e.number, number);
    sys::writeField(e.name, name);
    sys::writeField(e.loggerType, type);
    sys::writeField(e.phone, u"03012345");
    datahandling::defaultStationPaths(e);
    sys::writeField(e.channels[0].measurandName, u"Wasserstand");
    sys::writeField(e.channels[0].unit, u"cm");
    return e;
}

void settingsSeeds(const core::AppPaths& paths) {
    core::SettingsRecord r{};
    core::defaultSettings(r);
    core::saveSettings(paths, r);
    seed("SettingsFuzz", "defaults", readAll(paths.settingsFile));
    sys::writeField(r.users[0].name, u"Müller");
    sys::writeField(r.users[0].visum, u"HM");
    sys::writeField(r.dataOwnerCode, u"BY001");
    sys::writeField(r.dataOwnerText, u"Landesamt\r\nReferat 7");
    sys::writeField(r.portName, u"/dev/ttyUSB0");
    r.queryKind = 8;
    r.loggerModel = 3;
    core::saveSettings(paths, r);
    const std::string whole = readAll(paths.settingsFile);
    seed("SettingsFuzz", "users", whole);
    seed("SettingsFuzz", "short", whole.substr(0, whole.size() / 2));
}

void directorySeeds(const core::AppPaths& paths) {
    const std::vector<core::StationEntry> entries = {station(u"0815", u"4711", u"Musterbach", u"RM-7"),
                                                     station(u"BY001", u"42", u"Grundwasser Nord", u"GW-8")};
    datahandling::writeStationDirectory(paths, entries);
    const std::string dir = readAll(paths.stationDirectory);
    seed("StationDirectoryFuzz", "two", dir);
    seed("StationDirectoryFuzz", "one", dir.substr(0, sizeof(core::StationEntry)));
    // The older form: each record without its channel table.
    std::string legacy;
    for (std::size_t i = 0; i < entries.size(); ++i)
        legacy += dir.substr(i * sizeof(core::StationEntry), core::kLegacyStationEntrySize);
    seed("StationDirectoryFuzz", "legacy", legacy);
}

void extModemsSeeds() {
    seed("ExtModemsFuzz", "one", "[Handy]\nDeviceType=1\nFriendlyName=Handy-Modem\nPort=COM5:\n");
    seed("ExtModemsFuzz", "several",
         "\xEF\xBB\xBF; external devices\r\n[Handy]\r\nDeviceType=0x1\r\nFriendlyName=\"Handy Modem\"\r\nPort=COM5:\r\n"
         "[Drucker]\r\ndevicetype=2\r\nfriendlyname=Drucker\r\nport=/dev/ttyUSB1\r\n");
}

// The example profiles as the demo writes them, and one with comments and LF line ends.
void profileSeeds(const core::AppPaths& paths) {
    params::writeExampleProfiles(paths);
    for (const fs::path& folder : {paths.modemProfileFolder, paths.centreProfileFolder})
        for (const auto& entry : fs::directory_iterator(folder))
            seed("ProfileFuzz", entry.path().filename().string(), readAll(entry.path()));
    seed("ProfileFuzz", "comments", "; Modem im Schacht\nGSM-Box ; Name\n\nAT&F\r\nATE0\rATS0=1\n");
}

void paramFileSeeds(const core::AppPaths& paths) {
    for (params::Model model : params::kAllModels) {
        auto logger = loggedIn(model);
        const fs::path file = paths.paraSetFolder / "seed.PG5";
        params::writeParamFile(file, logger->paramStore().params());
        seed("ParamFileFuzz", fileName(modelName(model)), readAll(file));
    }
}

void importSeeds() {
    seed("StationImportFuzz", "stations",
         "0815\t4711\t\tMusterbach\tVarimet\t03012345\t\tHM\tgeheim\r\n"
         "BY001\t42\t\tGrundwasser Nord\tGW-8\t\t\t\t\r\n"
         "BY001\t43\t\tQuelle\tAndere\t0171\t\tA\tB\r\n");
    seed("StationImportFuzz", "unix", "0815\t4711\t\tMusterbach\tvarimet\n");
}

void gw8Seeds() {
    auto logger = loggedIn(params::Model::GW8);
    seed("StatisticsFuzz", "gw8", withoutEot(asStored(logger->receive("Send/Stat/K\r"))));
    seed("StatisticsFuzz", "crlf", withoutEot(logger->receive("Send/Stat/K\r")));
    seed("Gw8LinesFuzz", "info", withoutEot(asStored(logger->receive("Send/Info\r"))));
    std::string periodic = asStored(logger->receive("Send/PM/5\r"));
    for (int i = 0; i < 3; ++i) periodic += asStored(logger->periodicLine());
    seed("Gw8LinesFuzz", "periodic", periodic);
}

// The receive target: a state, how the bytes arrive, then the bytes.
void receiveSeed(const std::string& name, std::uint32_t state, std::uint8_t how, const std::string& bytes) {
    static constexpr std::uint32_t kStates[] = {comm::Idle,      comm::ModemInit, comm::Dialling,
                                                comm::Connected, comm::LoginSent, comm::Answer,
                                                comm::RawData,   comm::ParamAnswer, comm::kParamLoggedOff};
    std::uint8_t index = 0;
    while (kStates[index] != state) ++index;
    seed("ReceiveFuzz", name, std::string{static_cast<char>(index), static_cast<char>(how)} + bytes);
}

void receiveAndRawSeeds() {
    receiveSeed("modemInit", comm::ModemInit, 0x00, "AT&MU1\r\r\nOK\r\n");
    receiveSeed("dialling", comm::Dialling, 0x00, "ATD 03012345\r\r\nCONNECT 9600\r\n");
    receiveSeed("busy", comm::Dialling, 0x00, "\r\nBUSY\r\n");
    for (params::Model model : params::kAllModels) {
        const std::string m = fileName(modelName(model));
        sim::Logger logger(loggerOptions(model));
        receiveSeed("login-" + m, comm::LoginSent, 0x05, logger.receive("HM/geheim\r"));
        receiveSeed("momentary-" + m, comm::Answer, 0x10 | 0x40, logger.receive("Send\r"));
        const std::string raw = logger.receive("Send/TP\r");
        receiveSeed("raw-" + m, comm::RawData, 0x10, raw);
        receiveSeed("rawCut-" + m, comm::RawData, 0x10 | 0x20 | 0x07, raw.substr(0, raw.size() / 2) + "\r\nNO CARRIER\r\n");
        seed("RawDataFuzz", m, asStored(raw));
        receiveSeed("param-" + m, comm::ParamAnswer, 0x00,
                    logger.receive("GoPar\r") + logger.receive(params::queryLine(params::Kind::Logger, 1)) +
                        logger.receive("logoff\r"));
    }
    receiveSeed("unbk", comm::Connected, 0x00, "Unbk\r\n");
}

// Every answer a logger of the model gives to the queries and puts of every
// kind it has, for every slot in use, in the order of its read chain: lines
// with CR.
struct ModelAnswers {
    std::string queries;  // answers to query lines
    std::string puts;     // the put lines returned
};

ModelAnswers answersOf(params::Model model) {
    auto logger = loggedIn(model);
    logger->receive("GoPar\r");
    ModelAnswers out;
    const params::ModelTable& table = params::modelTable(model);
    const params::ModelParams& block = logger->paramStore().params();
    std::vector<params::Kind> kinds(table.readChain.begin(), table.readChain.end());
    for (const params::RecordSpec& spec : table.records)
        if (std::find(kinds.begin(), kinds.end(), spec.kind) == kinds.end()) kinds.push_back(spec.kind);
    for (params::Kind k : {params::Kind::Logger, params::Kind::Connection, params::Kind::DateTime,
                           params::Kind::Hardware, params::Kind::SetValue})
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    for (params::Kind kind : kinds) {
        const params::RecordSpec* spec = table.record(kind);
        const std::uint32_t slots = spec ? std::max<std::uint32_t>(1, params::recordsInUse(block.bytes(), *spec)) : 1;
        for (std::uint32_t slot = 0; slot < std::min<std::uint32_t>(slots, 4); ++slot) {
            out.queries += asStored(logger->receive(params::queryLine(kind, slot + 1)));
            if (auto put = params::formatPut(block, static_cast<std::uint32_t>(kind), slot, kClock, false))
                out.puts += asStored(logger->receive(*put));
        }
    }
    // Data deletion: the logger returns its put line.
    if (auto put = params::formatPut(block, 20, 0, kClock, false)) out.puts += asStored(logger->receive(*put));
    out.puts += asStored(logger->receive("ok\r"));
    return out;
}

void paramSeeds() {
    for (params::Model model : params::kAllModels) {
        const std::string m = fileName(modelName(model));
        const ModelAnswers a = answersOf(model);
        seed("ParamLineFuzz", "answers-" + m, a.queries);
        seed("ParamLineFuzz", "puts-" + m, a.puts);
        // The session: model, read request, write request, scope and slot.
        const char index = static_cast<char>(std::find(params::kAllModels.begin(), params::kAllModels.end(), model) -
                                             params::kAllModels.begin());
        seed("ParamSessionFuzz", "readAll-" + m, std::string{index, 1, 0, 2} + a.queries);
        seed("ParamSessionFuzz", "writeAll-" + m, std::string{index, 0, 1, 2} + a.puts);
        seed("ParamSessionFuzz", "setValue-" + m, std::string{index, 15, 0, 0} + a.queries);
        seed("ParamSessionFuzz", "delete-" + m, std::string{index, 0, 14, 0} + a.puts);
        // By modem: the modem answers, connects, the logger answers and identifies itself.
        seed("ParamSessionFuzz", "modem-" + m,
             std::string{static_cast<char>(index | 0x80), 1, 0, 0} + "\x01M\r\x01T\x03\r\x01" "C\r\x01" "C\r\x01L0815/4711/Musterbach/" +
                 sim::modelInfo(model).versionText + "\r" + a.queries.substr(0, 400) + "\x01" "E\r");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds CORPUS_FOLDER\n";
        return 2;
    }
    corpus = argv[1];
    const fs::path scratch = fs::temp_directory_path() / ("stavrix-seeds-" + std::to_string(::getpid()));
    const core::AppPaths paths = core::buildPaths(scratch);
    core::createFolders(paths);
    settingsSeeds(paths);
    directorySeeds(paths);
    extModemsSeeds();
    paramFileSeeds(paths);
    profileSeeds(paths);
    importSeeds();
    gw8Seeds();
    receiveAndRawSeeds();
    paramSeeds();
    fs::remove_all(scratch);
    return 0;
}
