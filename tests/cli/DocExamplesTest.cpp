// Every stavrix-cli example of the README, the guide (docs/Anleitung.md) and the
// manual pages, run in the order it is written, on a new root per document,
// against the simulator: an example that fails fails here, with its document,
// its line and what the program said.
//
// How an example meets the simulator: a port of the examples (/dev/ttyUSB0,
// /dev/pts/3) is the pseudo-terminal of a simulated logger of the model the
// line names with --model, else of the GW-8 the examples' station 0815/4711
// is; a "stavrix-sim" line of a page starts that logger with its options. A
// question is answered "j". Long waits are shortened (--duration 1), and the
// simulator's stream seconds are 50 ms. Files a reader brings along (the
// station list of the PC, a changed parameter set) are given where the
// examples name them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/AppPaths.h"
#include "datahandling/SampleRawData.h"
#include "datahandling/StationDirectory.h"
#include "params/protocol/ModelParams.h"
#include "sim/PhoneExchange.h"
#include "sim/Simulator.h"
#include "support/RunProgram.h"
#include "support/TempRoot.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = STAVRIX_SOURCE_DIR;

struct Example {
    int line = 0;
    std::string text;
};

// Indented code lines of a Markdown file that start with "stavrix-cli" or
// "stavrix-sim"; a trailing "# comment" is dropped.
std::vector<Example> markdownExamples(const fs::path& file) {
    std::vector<Example> out;
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.rfind("    ", 0) != 0) continue;
        std::string text = line.substr(4);
        if (text.rfind("$ ", 0) == 0) text = text.substr(2);
        if (text.rfind("stavrix-cli ", 0) != 0 && text.rfind("stavrix-sim ", 0) != 0) continue;
        if (const auto hash = text.find("  #"); hash != std::string::npos) text.erase(hash);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out.push_back({n, text});
    }
    return out;
}

// The lines between .nf and .fi of a page's examples section, unformatted.
std::vector<Example> pageExamples(const fs::path& file) {
    std::vector<Example> out;
    std::ifstream in(file);
    bool section = false, verbatim = false;
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.rfind(".SH ", 0) == 0) section = line.rfind(".SH BEISPIEL", 0) == 0;
        if (line == ".nf") verbatim = true;
        if (line == ".fi") verbatim = false;
        if (!section || !verbatim) continue;
        std::string text = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        if (text.rfind("$ ", 0) == 0) text = text.substr(2);
        if (text.rfind("stavrix-cli ", 0) == 0 || text.rfind("stavrix-sim ", 0) == 0) out.push_back({n, text});
    }
    return out;
}

// Files a page shows with "$ cat FILE" in its examples: the lines up to the
// next "$ " line are the file.
std::map<std::string, std::string> pageFiles(const fs::path& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        if (line.rfind("$ cat ", 0) == 0) {
            current = &out[line.substr(6)];
        } else if (line.rfind("$ ", 0) == 0 || line.rfind(".", 0) == 0) {
            current = nullptr;
        } else if (current) {
            *current += line + "\n";
        }
    }
    return out;
}

// The words of a command line as a shell splits them (double and single quotes).
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ') {
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out.push_back(word);
    return out;
}

std::string valueOf(const std::vector<std::string>& w, const std::string& option) {
    for (std::size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == option) return w[i + 1];
    return {};
}

// One document's examples on a root of their own.
class Reader {
public:
    explicit Reader(std::string document) : document_(std::move(document)) {}

    // The simulated logger behind a port of the examples.
    std::string port(const std::string& model, bool modem = false) {
        auto& sim = loggers_[model];
        if (!sim) {
            sim::SimOptions o;
            o.logger.model = *params::modelByName(model);
            o.modem = modem;
            o.connectDelay = std::chrono::milliseconds(10);
            o.second = std::chrono::milliseconds(50);
            sim = std::make_unique<sim::Simulator>(o);
            std::string error;
            EXPECT_TRUE(sim->start(&error)) << error;
        }
        return sim->path();
    }

    // A telephone network of the page's station file behind `modems` modems.
    void exchange(const std::string& file, unsigned modems) {
        std::string error;
        const auto stations = sim::parseExchange(files_[file], &error);
        ASSERT_TRUE(stations) << file << ": " << error;
        sim::ExchangeOptions o;
        o.stations = *stations;
        o.modems = modems;
        o.connectDelay = std::chrono::milliseconds(10);
        exchange_ = std::make_unique<sim::PhoneExchange>(o);
        ASSERT_TRUE(exchange_->start(&error)) << error;
    }

    // A port word of an example: /dev/pts/3 and on are the exchange's modems
    // (or the simulator a page started), /dev/ttyUSB0 a logger of the model.
    std::string portOf(const std::string& word, const std::string& model) {
        if (word == "/dev/ttyUSB0") return port(model);
        if (word.rfind("/dev/pts/", 0) != 0) return word;
        if (exchange_) {
            const auto paths = exchange_->paths();
            const std::size_t n = std::stoul(word.substr(9));
            return paths[std::min(n >= 3 ? n - 3 : 0, paths.size() - 1)];
        }
        return simPort_.empty() ? port(model) : simPort_;
    }

    void setFiles(std::map<std::string, std::string> files) { files_ = std::move(files); }

    void run(const Example& e) {
        SCOPED_TRACE(document_ + ":" + std::to_string(e.line) + ": " + e.text);
        std::vector<std::string> w = words(e.text);
        if (w[0] == "stavrix-sim" && !valueOf(w, "--exchange").empty()) {
            const std::string modems = valueOf(w, "--modems");
            exchange(valueOf(w, "--exchange"), modems.empty() ? 1 : static_cast<unsigned>(std::stoul(modems)));
            return;
        }
        if (w[0] == "stavrix-sim") {
            simPort_ = port(valueOf(w, "--model").empty() ? "RM-7" : valueOf(w, "--model"),
                            std::find(w.begin(), w.end(), "--modem") != w.end());
            return;
        }
        std::string model = valueOf(w, "--model");
        if (model.empty()) model = "GW-8";
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (w[i].rfind("/dev/", 0) == 0) {
                // One port, or several with commas (collect --ports).
                std::string ports;
                std::stringstream list(w[i]);
                for (std::string one; std::getline(list, one, ',');) ports += (ports.empty() ? "" : ",") + portOf(one, model);
                w[i] = ports;
            } else if (w[i].rfind("~/", 0) == 0) w[i] = (root.path() / w[i].substr(2)).string();
            else if (w[i - 1] == "--duration") w[i] = "1";
        }
        bring(w);
        std::vector<std::string> args{"--root", root.path().string()};
        args.insert(args.end(), w.begin() + 1, w.end());
        std::string yes;
        for (int i = 0; i < 20; ++i) yes += "j\n";
        const auto r = testsupport::runProgram(testsupport::programPath("stavrix-cli"), args,
                                               {"HOME=" + root.path().string()}, yes, root.path().string());
        EXPECT_EQ(r.exitCode, 0) << "stdout:\n" << r.out << "stderr:\n" << r.err;
        if (valueOf(w, "--request") == "periodic" && !valueOf(w, "--port").empty()) {
            // A serial driver sends the closing logoff before the port closes; a
            // pty drops what its other end has not read yet, and the simulated
            // logger might stream on into the next example. A logger of its own
            // for what follows.
            loggers_.erase(model);
        }
    }

    // What the reader of a document has: the station and the port of the
    // settings a guide's reader has set up in the program with windows.
    void registerStation() {
        core::createFolders(root.paths());
        core::StationEntry s{};
        sys::writeField(s.owner, u"0815");
        sys::writeField(s.number, u"4711");
        sys::writeField(s.name, u"Musterbach");
        sys::writeField(s.loggerType, u"GW-8");
        datahandling::defaultStationPaths(s);
        ASSERT_TRUE(datahandling::writeStationDirectory(root.paths(), {s}));
        const auto r = testsupport::runProgram(testsupport::programPath("stavrix-cli"),
                                               {"--root", root.path().string(), "settings", "set", "portName",
                                                port("GW-8")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    testsupport::TempRoot root;

private:
    // Files an example reads that the reader brings along.
    void bring(const std::vector<std::string>& w) {
        const bool readsRawData = w.size() > 1 && (w[1] == "export" || w[1] == "plot" || w[1] == "table");
        for (const std::string& word : w) {
            const fs::path file = root.path() / word;
            if (readsRawData && file.extension() == ".rdt" && !fs::exists(file)) {
                // A download the reader made before (a week of the sample station).
                fs::create_directories(file.parent_path());
                root.write(word, datahandling::sampleRawData());
            }
            if (word == "Stationen.txt" && !fs::exists(file))
                root.write(word, "BY001\t0100\tx\tIsar\tVarimet\r\nBY001\t0101\tx\tAmper\tVarimet\r\n");
            if ((word == "neu.PG5" || word == "nachher.PG5") && !fs::exists(file) &&
                fs::exists(root.path() / "vorher.PG5"))
                fs::copy_file(root.path() / "vorher.PG5", file);  // "changed" by the reader
        }
    }

    std::string document_;
    std::map<std::string, std::unique_ptr<sim::Simulator>> loggers_;
    std::map<std::string, std::string> files_;
    std::unique_ptr<sim::PhoneExchange> exchange_;
    std::string simPort_;
};

void runAll(Reader& reader, const std::vector<Example>& examples) {
    ASSERT_FALSE(examples.empty());
    for (const Example& e : examples) reader.run(e);
}

}  // namespace

TEST(DocExamples, Readme) {
    Reader reader("README.md");
    runAll(reader, markdownExamples(kSource / "README.md"));
}

TEST(DocExamples, Guide) {
    Reader reader("docs/Anleitung.md");
    reader.registerStation();
    runAll(reader, markdownExamples(kSource / "docs/Anleitung.md"));
}

TEST(DocExamples, ManualPageOfStavrixCli) {
    Reader reader("stavrix-cli.1");
    runAll(reader, pageExamples(kSource / "packaging/man/stavrix-cli.1"));
}

TEST(DocExamples, ManualPageOfStavrixSim) {
    Reader reader("stavrix-sim.1");
    reader.setFiles(pageFiles(kSource / "packaging/man/stavrix-sim.1"));
    runAll(reader, pageExamples(kSource / "packaging/man/stavrix-sim.1"));
}
