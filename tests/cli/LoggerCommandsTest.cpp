// stavrix-cli params read|write and logger init|delete against the simulator
// (in this process, on a pty the command opens).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "datahandling/StationDirectory.h"
#include "params/protocol/ModelParams.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/LocalText.h"
#include "sim/ParamStore.h"
#include "sim/Simulator.h"
#include "support/ModelNames.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"
#include "support/VariedBlock.h"

using params::Model;
using testsupport::runCli;

namespace {

class LoggerCommands : public ::testing::TestWithParam<Model> {
protected:
    void startSim(Model model, bool modem = false) {
        sim::SimOptions o;
        o.logger.model = model;
        o.modem = modem;
        o.connectDelay = std::chrono::milliseconds(10);
        simulator = std::make_unique<sim::Simulator>(o);
        ASSERT_TRUE(simulator->start());
        runCli(root(), {"settings", "set", "dataOwnerCode", "0815"});
    }
    std::string root() const { return temp.path().string(); }
    std::string name() const { return std::string(params::modelTable(GetParam()).name); }
    testsupport::ProgramResult cli(std::vector<std::string> args) {
        args.insert(args.begin() + 2, {"--model", name(), "--port", simulator->path()});
        return runCli(root(), args);
    }
    void readFile(const std::filesystem::path& path, params::ModelParams& into) {
        ASSERT_TRUE(params::readParamFile(path, into).ok);
    }
    static void onlyFirstConnection(params::ModelParams& p) {
        if (p.model() == Model::GW8) return;
        for (std::size_t i = 1; i < std::size(p.block().connections); ++i) p.block().connections[i] = {};
    }

    testsupport::TempRoot temp;
    std::unique_ptr<sim::Simulator> simulator;
};

}  // namespace

TEST_P(LoggerCommands, ReadWriteReadRoundTripsEveryField) {
    startSim(GetParam());
    simulator->withLogger([](sim::Logger& l) { paramtest::fillVaried(l.paramStore().params(), true); return 0; });
    const auto first = temp.path() / "erst.par";
    auto r = cli({"params", "read", "--into", first.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Fertig!"), std::string::npos);

    // Change the file's set, send it, read it back.
    params::SharedParams s1, s2;
    params::ModelParams changed(GetParam(), s1), back(GetParam(), s2);
    readFile(first, changed);
    if (GetParam() == Model::GW8) sys::writeField(changed.gw8().stationName, u"Neue Br\u00FCcke");
    else sys::writeField(changed.block().stationName, u"Neue Br\u00FCcke");
    ASSERT_TRUE(params::writeParamFile(first, changed));
    auto w = cli({"params", "write", first.string(), "--yes"});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const auto second = temp.path() / "zweit.par";
    r = cli({"params", "read", "--into", second.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    readFile(second, back);
    onlyFirstConnection(changed);
    onlyFirstConnection(back);
    EXPECT_GT(paramtest::expectSameSentFields(changed, back), 0);
    EXPECT_EQ(back.stationName(), u"Neue Br\u00FCcke");
}

INSTANTIATE_TEST_SUITE_P(AllModels, LoggerCommands, ::testing::ValuesIn(params::kAllModels),
                         testsupport::ModelTestName{});

namespace {
class Rm7Commands : public LoggerCommands {};
}  // namespace

TEST_P(Rm7Commands, InitThenQueryShowsTheNewStationAndDeletionChecksIt) {
    startSim(Model::RM7);
    auto init = cli({"logger", "init", "--number", "77", "--summer-time", "no"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    EXPECT_NE(init.err.find("Initialisieren erfolgreich:\n0815/77"), std::string::npos) << init.err;
    EXPECT_EQ(simulator->withLogger([](sim::Logger& l) { return l.station().number; }), "77");

    core::StationEntry e{};
    sys::writeField(e.owner, u"0815");
    sys::writeField(e.number, u"77");
    sys::writeField(e.name, u"Neu");
    sys::writeField(e.loggerType, u"RM-7");
    datahandling::defaultStationPaths(e);
    ASSERT_TRUE(datahandling::storeStation(core::buildPaths(temp.path()), e));
    auto query = runCli(root(), {"query", "--station", "0815/77", "--port", simulator->path(), "--kind", "0"});
    EXPECT_EQ(query.exitCode, 0) << query.err;

    auto refused = cli({"logger", "delete", "--owner", "0815", "--number", "78", "--yes"});
    EXPECT_EQ(refused.exitCode, 7);
    // Another station than named: asked, and without --other-station nothing is sent.
    EXPECT_NE(refused.err.find("Sie sind mit der Station 0815/77 verbunden!"), std::string::npos) << refused.err;
    EXPECT_FALSE(simulator->waitForRequest("PZak/M/1/0/0815/78", std::chrono::milliseconds(0)));
    auto unconfirmed = cli({"logger", "delete", "--owner", "0815", "--number", "77"});
    EXPECT_EQ(unconfirmed.exitCode, 2);
    auto deleted = cli({"logger", "delete", "--station", "0815/77", "--yes"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_NE(deleted.err.find("Daten l\u00F6schen erfolgreich:\n0815/77\n"), std::string::npos) << deleted.err;
    auto stranger = cli({"logger", "init", "--number", "1", "--owner", "BY001"});
    EXPECT_EQ(stranger.exitCode, 2);  // only the settings' data owner
}

TEST_P(Rm7Commands, FailuresHaveTheirOwnExitCodes) {
    startSim(Model::RM7);
    const auto gw8File = temp.path() / "gw8.PG8";
    params::ModelParams gw8(Model::GW8);
    ASSERT_TRUE(params::writeParamFile(gw8File, gw8));
    auto wrongSize = cli({"params", "write", gw8File.string(), "--yes"});
    EXPECT_EQ(wrongSize.exitCode, 1);
    EXPECT_NE(wrongSize.err.find("ist kein Parametersatz f\u00FCr RM-7 (4204 statt 19824 Byte)"), std::string::npos);
    auto missing = cli({"params", "write", (temp.path() / "fehlt.PG5").string(), "--yes"});
    EXPECT_EQ(missing.exitCode, 1);
    auto noPort = runCli(root(), {"params", "read", "--model", "RM-7", "--port", "/dev/nichtda", "--into", "x"});
    EXPECT_EQ(noPort.exitCode, 3);
    auto unknown = runCli(root(), {"params", "read", "--model", "RM-7", "--station", "1/2", "--into", "x"});
    EXPECT_EQ(unknown.exitCode, 1);
    auto notWritten = cli({"params", "read", "--into", (temp.path() / "fehlt" / "x.PG5").string()});
    EXPECT_EQ(notWritten.exitCode, 10);
    auto wrongType = runCli(root(), {"params", "read", "--model", "GW-5x", "--port", simulator->path(), "--into", "x"});
    EXPECT_EQ(wrongType.exitCode, 11);
    EXPECT_NE(wrongType.err.find("Falscher Loggertyp VRM7 in Stavrix eingestellt!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rm7, Rm7Commands, ::testing::Values(Model::RM7), testsupport::ModelTestName{});

TEST_P(Rm7Commands, AStationWithATelephoneNumberIsCalled) {
    startSim(Model::RM7, true);
    core::StationEntry e{};
    sys::writeField(e.owner, u"0815");
    sys::writeField(e.number, u"4711");
    sys::writeField(e.loggerType, u"RM-7");
    sys::writeField(e.phone, u"0891234");
    datahandling::defaultStationPaths(e);
    ASSERT_TRUE(datahandling::storeStation(core::buildPaths(temp.path()), e));
    const auto file = temp.path() / "modem.PG5";
    auto r = cli({"params", "read", "--station", "0815/4711", "--into", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("W\u00E4hle Stations-Nr:0891234"), std::string::npos) << r.err;
    params::ModelParams got(Model::RM7);
    readFile(file, got);
    EXPECT_EQ(got.stationName(), u"Musterbach");
    auto deleted = cli({"logger", "delete", "--station", "0815/4711", "--yes"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;  // a modem answering "AT" itself would have ended it
}
