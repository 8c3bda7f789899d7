#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"
#include "support/TempRoot.h"

using testsupport::programPath;
using testsupport::runProgram;

namespace {

testsupport::ProgramResult params(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> all{"params"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(programPath("stavrix-cli"), all, {}, input);
}

TEST(ParamsCommand, DecodeEncodeAndShowOneBlock) {
    testsupport::TempRoot root;
    std::string file = (root.path() / "station.PG5").string();
    auto d = params({"decode", "--model", "RM-7", "--into", file},
                    "APar/L/1/0/Br\x9f" "cke/412.250/0/4/0/0/0/0/8/HRoff/0123/0/0/Info\r\n"
                    "APar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/0/0/PT-100\n"
                    "PPar/E/3/0/1\n"
                    "Not in Service\n");
    ASSERT_EQ(d.exitCode, 0) << d.err;
    EXPECT_EQ(d.out, "1\n1\n0\n0\n");
    EXPECT_EQ(testsupport::readFile(file).size(), 19824u);

    auto one = params({"encode", "--model", "RM-7", file, "--kind", "4", "--slot", "2"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "PPar/E/3/0/1/5/0/1/1/8/0/2/Pegel/0.500/0/0/0/PT-100\r\n");

    auto chain = params({"encode", "--model", "GW-5x", file});
    EXPECT_EQ(chain.exitCode, 0) << chain.err;
    EXPECT_EQ(chain.out.substr(0, chain.out.find('\n') + 1),
              "PPar/L/1/0/Br\x9f" "cke/412.250/0/4/0/0/0/0/0/HRoff/0123/0/0/Info\r\n");
    EXPECT_NE(chain.out.find("PPar/V/1/0/"), std::string::npos);
    EXPECT_NE(chain.out.find("PPar/M/4/0/"), std::string::npos);  // four channels, their scaling after them
    EXPECT_EQ(chain.out.find("PPwt/"), std::string::npos);        // no passwords counted

    auto shown = params({"show", "--model", "RM-7", file, "--raw"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("logger.stationName: Brücke\n"), std::string::npos);
    EXPECT_NE(shown.out.find("channel[3].channelName: Pegel\n"), std::string::npos);
    EXPECT_NE(shown.out.find("channel[3].hysteresis: 0.500\n"), std::string::npos);
    EXPECT_EQ(shown.out.find("channel[5]"), std::string::npos);
}

TEST(ParamsCommand, DecodeIntoALongerFileKeepsWhatLiesAfterTheBlock) {
    // A GW-8 block (4204 bytes) decoded into a file of a larger model's size.
    testsupport::TempRoot root;
    const auto file = root.path() / "station.pg5";
    std::string before(19824, '\x5a');
    testsupport::writeFile(file, before);
    auto d = params({"decode", "--model", "GW-8", "--into", file.string()}, "APar/E/1/0/1\n");
    ASSERT_EQ(d.exitCode, 0) << d.err;
    const std::string after = testsupport::readFile(file);
    ASSERT_EQ(after.size(), 19824u);
    EXPECT_EQ(after.substr(4204), before.substr(4204));
    EXPECT_NE(after.substr(0, 4204), before.substr(0, 4204));
}

TEST(ParamsCommand, DecodeWithoutFileStartsFromZero) {
    auto d = params({"decode", "--model", "GW-8"}, "APar/E/1/0/1\nok\nUnbk\n");
    EXPECT_EQ(d.exitCode, 0) << d.err;
    EXPECT_EQ(d.out, "1\n1\n0\n");
}

TEST(ParamsCommand, BadInputIsReportedInGerman) {
    testsupport::TempRoot root;
    auto model = params({"show", "--model", "XY-1", "f"});
    EXPECT_EQ(model.exitCode, 2);
    EXPECT_NE(model.err.find("Unbekanntes Loggermodell: XY-1"), std::string::npos);
    auto missing = params({"encode", "--model", "RM-7", (root.path() / "nix.PG5").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Parameterdatei nicht gefunden"), std::string::npos);
    std::string file = (root.path() / "leer.PG8").string();
    testsupport::writeFile(file, "");
    auto nothing = params({"encode", "--model", "GW-8", file, "--kind", "2", "--slot", "0"});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.err.find("keine Zeile"), std::string::npos);
    EXPECT_EQ(params({"encode", "--model", "GW-8", file, "--kind", "2"}).exitCode, 2);
}

TEST(ParamsCommand, ShowRefusesAFileOfAnotherSize) {
    testsupport::TempRoot root;
    const std::string file = (root.path() / "rm7.PG5").string();
    testsupport::writeFile(file, std::string(19824, '\0'));
    auto shown = params({"show", "--model", "GW-8", file});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, file + " ist kein Parametersatz f\u00FCr GW-8 (19824 statt 4204 Byte)\n");
    EXPECT_EQ(params({"show", "--model", "RM-7", file}).exitCode, 0);
}

}  // namespace
