// stavrix-cli params show and params diff: the set in the editors' words, the
// model found from the file, and the differences of two files or of a file and
// the simulated logger.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "params/ui/ParamFields.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/LocalText.h"
#include "sim/ParamStore.h"
#include "sim/Simulator.h"
#include "support/ModelNames.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"
#include "support/VariedBlock.h"

using params::Model;
using params::ModelParams;
using testsupport::runCli;

namespace {

std::string name(Model m) { return std::string(params::modelTable(m).name); }

// Channel 4 with 2 decimals, and otherwise a value in every field.
void fill(ModelParams& p) {
    paramtest::fillVaried(p, true);
    if (p.model() == Model::GW8) p.gw8().channels[3].decimals = 2;
    else p.block().channels[3].decimals = 2;
}

class ParamsView : public ::testing::TestWithParam<Model> {
protected:
    std::string file(const std::string& leaf, const ModelParams& p) {
        const auto path = temp.path() / leaf;
        EXPECT_TRUE(params::writeParamFile(path, p));
        return path.string();
    }
    testsupport::ProgramResult cli(const std::vector<std::string>& args) { return runCli(temp.path().string(), args); }
    testsupport::TempRoot temp;
    params::SharedParams s1, s2;
};

}  // namespace

TEST_P(ParamsView, ShowNamesEveryFieldInUseUnderItsRecord) {
    ModelParams p(GetParam(), s1);
    fill(p);
    auto r = cli({"params", "show", "--model", name(GetParam()), file("satz.par", p)});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The lines under each record's heading.
    std::map<std::string, std::multiset<std::string>> shown;
    std::istringstream in(r.out);
    std::string line, record;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("Parametersatz " + name(GetParam()) + ": ", 0), 0u) << line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.rfind("  ", 0) == 0) shown[record].insert(line.substr(2));
        else record = line;
    }
    std::size_t expected = 0;
    for (const params::ReadableField& f : params::describe(p)) {
        const std::string text = sys::toUtf8(f.field + u": " + f.text);
        EXPECT_EQ(shown[sys::toUtf8(f.record)].count(text), 1u) << sys::toUtf8(f.record) << " / " << text;
        ++expected;
    }
    std::size_t lines = 0;
    for (const auto& [rec, set] : shown) lines += set.size();
    EXPECT_EQ(lines, expected);
    EXPECT_NE(r.out.find("\nMesskanal 4\n  Ein / Aus: "), std::string::npos);
    EXPECT_NE(r.out.find("\n  Kommastellen: 2\n"), std::string::npos);
}

TEST_P(ParamsView, DiffNamesTheChangedFieldsAndExitsByTheResult) {
    ModelParams a(GetParam(), s1), b(GetParam(), s2);
    fill(a);
    std::memcpy(b.bytes().data(), a.bytes().data(), a.bytes().size());
    const std::string fa = file("a.par", a), same = file("gleich.par", b);
    const std::vector<std::string> model{"--model", name(GetParam())};

    auto equal = cli({"params", "diff", model[0], model[1], fa, same});
    EXPECT_EQ(equal.exitCode, 0) << equal.err;
    EXPECT_EQ(equal.out, "");
    EXPECT_EQ(equal.err, "Keine Unterschiede.\n");

    if (GetParam() == Model::GW8) {
        b.gw8().channels[3].decimals = 0;
        sys::writeField(b.gw8().stationName, u"M\u00FChlbach");
    } else {
        b.block().channels[3].decimals = 0;
        sys::writeField(b.block().stationName, u"M\u00FChlbach");
    }
    const std::string fb = file("b.par", b);
    auto diff = cli({"params", "diff", model[0], model[1], fa, fb});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    std::string oldName;
    for (const params::ReadableField& f : params::describe(a))
        if (f.key == "logger.stationName") oldName = sys::toUtf8(f.text);
    EXPECT_EQ(diff.out, "Logger Stationsname: " + oldName +
                            " \u2192 M\u00FChlbach\nMesskanal 4 Kommastellen: 2 \u2192 0\n");
    EXPECT_EQ(diff.err, "2 Unterschiede.\n");

    auto json = cli({"params", "diff", model[0], model[1], fa, fb, "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.out.find("{\"key\": \"channel[4].decimals\", \"record\": \"Messkanal 4\", \"field\": "
                            "\"Kommastellen\", \"a\": \"2\", \"b\": \"0\"}"),
              std::string::npos)
        << json.out;
}

INSTANTIATE_TEST_SUITE_P(AllModels, ParamsView, ::testing::ValuesIn(params::kAllModels),
                         testsupport::ModelTestName{});

TEST(ParamsViewModel, TheModelIsFoundFromTheFileOrAskedFor) {
    testsupport::TempRoot temp;
    params::SharedParams s1, s2, s3;
    ModelParams gw8(Model::GW8, s1), gw5(Model::GW5x, s2), rm7(Model::RM7, s3);
    sys::writeField(gw5.block().versionText, u"VGW5 2.41");
    gw5.block().timerCount = 1;
    const auto f8 = temp.path() / "g.dat", f5 = temp.path() / "g.PG5", f7 = temp.path() / "r.PG5";
    ASSERT_TRUE(params::writeParamFile(f8, gw8));
    ASSERT_TRUE(params::writeParamFile(f5, gw5));
    ASSERT_TRUE(params::writeParamFile(f7, rm7));
    auto r8 = runCli(temp.path().string(), {"params", "show", f8.string()});
    EXPECT_EQ(r8.exitCode, 0) << r8.err;
    EXPECT_NE(r8.out.find("Parametersatz GW-8"), std::string::npos);
    auto r5 = runCli(temp.path().string(), {"params", "show", f5.string()});
    EXPECT_EQ(r5.exitCode, 0) << r5.err;
    EXPECT_NE(r5.out.find("\nZeitfenster 1\n"), std::string::npos) << r5.out;
    auto json = runCli(temp.path().string(), {"params", "show", f5.string(), "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"model\": \"GW-5x\", ", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("{\"key\": \"logger.versionText\", \"record\": \"Logger\", \"field\": \"Version\", "
                            "\"text\": \"VGW5 2.41\", \"value\": \"VGW5 2.41\"}"),
              std::string::npos);
    auto r7 = runCli(temp.path().string(), {"params", "show", f7.string()});
    EXPECT_EQ(r7.exitCode, 1);
    EXPECT_NE(r7.err.find("ist nicht zu erkennen: bitte --model"), std::string::npos) << r7.err;

    // Sets of two models are not compared.
    auto mixed = runCli(temp.path().string(), {"params", "diff", f8.string(), f5.string()});
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_NE(mixed.err.find("kein Parametersatz f\u00FCr GW-8"), std::string::npos) << mixed.err;
    auto help = runCli(temp.path().string(), {"params", "diff", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Beispiele:"), std::string::npos);
    EXPECT_EQ(runCli(temp.path().string(), {"params", "diff", f8.string()}).exitCode, 2);
}

// The file against the simulated logger: read over the file's set, so what the
// model does not read is no difference.
TEST(ParamsViewLogger, DiffWithTheLoggerNamesWhatTheFileWouldChange) {
    testsupport::TempRoot temp;
    sim::SimOptions o;
    o.logger.model = Model::RM7;
    sim::Simulator simulator(o);
    ASSERT_TRUE(simulator.start());
    const std::string root = temp.path().string();
    const auto file = temp.path() / "logger.PG5";
    auto read = runCli(root, {"params", "read", "--model", "RM-7", "--port", simulator.path(), "--into", file.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;

    auto same = runCli(root, {"params", "diff", file.string(), "--model", "RM-7", "--port", simulator.path()});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(same.out, "");

    params::SharedParams shared;
    ModelParams p(Model::RM7, shared);
    ASSERT_TRUE(params::readParamFile(file, p).ok);
    ASSERT_GE(p.block().channelCount, 1u);
    const std::uint32_t before = p.block().channels[0].decimals;
    p.block().channels[0].decimals = before == 3 ? 0 : before + 1;
    sys::writeField(p.block().connections[2].modemName, u"nicht gelesen");  // connection 3: never read
    ASSERT_TRUE(params::writeParamFile(file, p));
    auto diff = runCli(root, {"params", "diff", file.string(), "--model", "RM-7", "--port", simulator.path()});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    EXPECT_EQ(diff.out, "Messkanal 1 Kommastellen: " + std::to_string(p.block().channels[0].decimals) + " \u2192 " +
                            std::to_string(before) + "\n");

    auto gone = runCli(root, {"params", "diff", file.string(), "--model", "RM-7", "--port", "/dev/nichtda"});
    EXPECT_EQ(gone.exitCode, 3) << gone.err;
}
