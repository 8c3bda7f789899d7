// Every save of a whole file, against a crash and a full disk: the settings, the
// station directory, a parameter file, an export table, a periodic file and a
// dated raw data copy. A writer process killed (SIGKILL) at random moments
// leaves each file either old or new, whole; a file-size limit leaves the old
// file and no temporary file, and the writer says why in German.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/AppPaths.h"
#include "core/Settings.h"
#include "datahandling/RawDataExport.h"
#include "datahandling/StationDirectory.h"
#include "params/ui/ParamFile.h"
#include "platform/sys/LocalText.h"
#include "query/DownloadFiles.h"
#include "query/Gw8Queries.h"
#include "support/TempRoot.h"
#include "support/VariedBlock.h"

namespace {

const std::filesystem::path kData = std::filesystem::path(STAVRIX_SOURCE_DIR) / "tests/datahandling/data";

// One writer that replaces a whole file, with two versions to write.
struct Writer {
    std::string name;
    std::filesystem::path target;
    std::function<bool(int version, std::string& error)> write;
};

// Names a writer leaves only while it writes: ".NAME.tmp-XXXXXX" and "NAME.~PID-N".
bool temporaryName(const std::string& name) {
    return (name.starts_with(".") && name.find(".tmp-") != std::string::npos) || name.find(".~") != std::string::npos;
}

class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(paths));
        // Two versions of everything, of different sizes and contents.
        for (int v = 0; v < 2; ++v) {
            core::defaultSettings(settings[v]);
            sys::writeField(settings[v].dataOwnerCode, v ? u"BBBBB" : u"A");
            for (int i = 0; i < 10 + 30 * v; ++i) {
                core::StationEntry e{};
                sys::writeField(e.owner, v ? u"BY002" : u"BY001");
                sys::writeField(e.number, sys::fromBytes(std::to_string(1000 + i)));
                sys::writeField(e.name, u"Station");
                sys::writeField(e.loggerType, u"RM-7");
                datahandling::defaultStationPaths(e);
                stations[v].push_back(e);
            }
            if (v) paramtest::fillVaried(*params[v]);
            params[v]->stationIdText = v ? u"0815/4711" : u"";
            const std::string golden = testsupport::readFile(kData / "golden.rdt");
            raw[v] = root.write("raw" + std::to_string(v) + ".rdt", v ? golden + golden : golden);
            periodic[v] = root.write("periodic" + std::to_string(v) + ".svp",
                                     std::string(20000 + 30000 * v, static_cast<char>('a' + v)));
        }
        writers = {
            {"settings", paths.settingsFile,
             [this](int v, std::string& error) { return core::saveSettings(paths, settings[v], &error); }},
            {"station directory", paths.stationDirectory,
             [this](int v, std::string& error) {
                 return datahandling::writeStationDirectory(paths, stations[v], &error);
             }},
            {"parameter file", paths.paraSetFolder / "0815-4711 Musterbach.PG5",
             [this](int v, std::string& error) {
                 std::u16string why;
                 const bool ok = params::writeParamFile(paths.paraSetFolder / "0815-4711 Musterbach.PG5", *params[v], &why);
                 error = sys::toUtf8(why);
                 return ok;
             }},
            {"export", paths.exportFolder / "golden.svt",
             [this](int v, std::string& error) {
                 const std::string out = (paths.exportFolder / "golden.svt").string();
                 const auto r = datahandling::exportRawData(raw[v].string(), out);
                 error = datahandling::exportFailureText(r, raw[v].string(), out);
                 return r.status == datahandling::ExportStatus::Ok;
             }},
            {"periodic file", paths.periDataFolder / "0815-4711-Musterbach 1234.svp",
             [this](int v, std::string& error) {
                 return query::savePeriodicCopy(periodic[v], paths.periDataFolder / "0815-4711-Musterbach 1234.svp",
                                                &error);
             }},
            {"dated copy", paths.previousFolder / "0815-4711-2024-102855.rdt",
             [this](int v, std::string& error) {
                 return query::copyRawFile(raw[v], paths.previousFolder / "0815-4711-2024-102855.rdt", &error);
             }},
        };
        // What each version looks like on the disk.
        for (auto& w : writers) {
            for (int v : {1, 0}) {
                std::string error;
                ASSERT_TRUE(w.write(v, error)) << w.name << ": " << error;
                image[v].push_back(testsupport::readFile(w.target));
            }
            ASSERT_NE(image[0].back(), image[1].back()) << w.name;
        }
    }

    // Everything in the writers' folders that is neither a target nor a
    // temporary file.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const auto& w : writers)
            for (const auto& name : testsupport::folderEntries(w.target.parent_path())) {
                if (std::filesystem::is_directory(w.target.parent_path() / name)) continue;  // the folders beside
                bool target = false;
                for (const auto& o : writers) target |= o.target.parent_path() == w.target.parent_path() && o.target.filename() == name;
                if (!target && !temporaryName(name)) stray.push_back(w.name + ": " + name);
            }
        return stray;
    }

    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
    core::SettingsRecord settings[2];
    std::vector<core::StationEntry> stations[2];
    params::SharedParams shared;
    std::unique_ptr<params::ModelParams> params[2] = {std::make_unique<params::ModelParams>(params::Model::GW5x, shared),
                                                      std::make_unique<params::ModelParams>(params::Model::GW5x, shared)};
    std::filesystem::path raw[2], periodic[2];
    std::vector<Writer> writers;
    std::vector<std::string> image[2];  // per writer, the file as each version wrote it
};

TEST_F(SaveSafety, WriterKilledAtRandomMomentsLeavesTheOldOrTheNewFileWhole) {
    // How long one pass over all writers takes, to spread the kills over it.
    const auto t0 = std::chrono::steady_clock::now();
    for (int v : {1, 0})
        for (auto& w : writers) {
            std::string error;
            w.write(v, error);
        }
    const auto pass = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

    std::mt19937 random(18);  // seeded: a failing round can be repeated
    std::uniform_int_distribution<long> moment(0, std::max<long>(2 * pass.count(), 1000));
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: saves every file again and again, version after version.
            for (int v = 1;; v ^= 1)
                for (auto& w : writers) {
                    std::string error;
                    w.write(v, error);
                }
        }
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (std::size_t i = 0; i < writers.size(); ++i) {
            const std::string now = testsupport::readFile(writers[i].target);
            EXPECT_TRUE(now == image[0][i] || now == image[1][i])
                << writers[i].name << " in round " << round << ": " << now.size() << " bytes, neither "
                << image[0][i].size() << " nor " << image[1][i].size();
        }
    }
    // A killed writer may leave its temporary file; nothing else is left.
    EXPECT_EQ(strayFiles(), std::vector<std::string>{});
}

TEST_F(SaveSafety, FullDiskLeavesTheOldFileAndSaysSo) {
    for (std::size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(writers[i].name);
        std::string error;
        bool ok = true;
        {
            testsupport::FileSizeLimit full(100);
            ok = writers[i].write(1, error);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find("Datei zu gro\xC3\x9F"), std::string::npos) << error;
        EXPECT_EQ(testsupport::readFile(writers[i].target), image[0][i]);
        for (const auto& name : testsupport::folderEntries(writers[i].target.parent_path()))
            EXPECT_FALSE(temporaryName(name)) << name;
    }
}

TEST_F(SaveSafety, FullDiskLeavesTheCollectiveFileAsItWas) {
    const auto collective = paths.documentsFolder / "Solvadin.rdt";
    testsupport::writeFile(collective, "earlier downloads\x04");
    std::string error;
    {
        testsupport::FileSizeLimit full(100);
        EXPECT_FALSE(query::appendRawFile(raw[0], collective, &error));
    }
    EXPECT_NE(error.find("Datei zu gro\xC3\x9F"), std::string::npos) << error;
    EXPECT_EQ(testsupport::readFile(collective), "earlier downloads\x04");
}

}  // namespace
