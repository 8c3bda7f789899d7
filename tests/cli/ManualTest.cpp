// The manual pages against the programs' own help: every sub-command and every
// option a program's help names must be in its manual page, stavrix-cli's in
// the page's subsection of that command (".SS NAME"). A command added with its
// help and without its paragraph in the page fails here, by name.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempRoot.h"

namespace {

using testsupport::programPath;
using testsupport::runProgram;

const std::string kManDir = std::string(STAVRIX_SOURCE_DIR) + "/packaging/man/";

// The page's text without the formatting: fonts, escaped hyphens and quotes.
std::string plainPage(const std::string& name) {
    std::string page = testsupport::readFile(kManDir + name + ".1");
    page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    page = std::regex_replace(page, std::regex(R"(\\\(dq)"), "\"");
    return page;
}

std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> out;
    static const std::regex option(R"((^|[^A-Za-z0-9-])(--?[a-z][a-z-]*))");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) out.insert((*it)[2]);
    return out;
}

// The commands of stavrix-cli: the first word of each line of the overview's
// list ("  query --station ...").
std::vector<std::string> cliCommands() {
    const std::string help = runProgram(programPath("stavrix-cli"), {"help"}).out;
    std::vector<std::string> out;
    std::istringstream in(help.substr(help.find("Befehle:")));
    static const std::regex command(R"(^  ([a-z][a-z-]*)\b.*)");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, m, command) && (out.empty() || out.back() != m[1])) out.push_back(m[1]);
    return out;
}

// The text of ".SS name" up to the next subsection or section.
std::string subsection(const std::string& page, const std::string& name) {
    const std::size_t at = page.find("\n.SS " + name + "\n");
    if (at == std::string::npos) return {};
    const std::size_t end = std::min(page.find("\n.SS ", at + 1), page.find("\n.SH ", at + 1));
    return page.substr(at, end - at);
}

}  // namespace

TEST(Manual, EveryCommandOfStavrixCliHasItsHelpAndItsPageSubsection) {
    const std::string page = plainPage("stavrix-cli");
    const std::vector<std::string> commands = cliCommands();
    ASSERT_GE(commands.size(), 10u);
    for (const std::string& c : commands) {
        SCOPED_TRACE(c);
        // The same text three ways, each ending 0.
        const auto help = runProgram(programPath("stavrix-cli"), {"help", c});
        ASSERT_EQ(help.exitCode, 0);
        const auto dashed = runProgram(programPath("stavrix-cli"), {c, "--help"});
        EXPECT_EQ(dashed.exitCode, 0);
        EXPECT_EQ(dashed.out, help.out);
        for (const std::string& part : {"Aufruf: stavrix-cli " + c, std::string("\nEnde:\n"),
                                        "\nBeispiel:\n  stavrix-cli " + c})
            EXPECT_NE(help.out.find(part), std::string::npos) << "the help lacks \"" << part << "\"";

        const std::string section = subsection(page, c);
        ASSERT_FALSE(section.empty()) << "stavrix-cli.1 has no \".SS " << c << "\"";
        for (const std::string& option : optionsIn(help.out))
            EXPECT_NE(section.find(option), std::string::npos) << "stavrix-cli.1, .SS " << c << ", lacks " << option;
        // Sub-commands: the word after the command in the usage lines.
        static const std::regex usage(R"(stavrix-cli ([a-z]+) ([a-z]+)\b)");
        for (std::sregex_iterator it(help.out.begin(), help.out.end(), usage), end; it != end; ++it) {
            if ((*it)[1] != c) continue;
            const std::string sub = c + " " + (*it)[2].str();
            EXPECT_NE(section.find(sub), std::string::npos) << "stavrix-cli.1 lacks \"" << sub << "\"";
        }
    }
    // The global options.
    const std::string global = runProgram(programPath("stavrix-cli"), {"--help"}).out;
    const std::string options = page.substr(page.find("\n.SH OPTIONEN"), page.find("\n.SH BEFEHLE") - page.find("\n.SH OPTIONEN"));
    for (const std::string& option : optionsIn(global.substr(0, global.find("Befehle:"))))
        EXPECT_NE(options.find(option), std::string::npos) << "stavrix-cli.1, OPTIONEN, lacks " << option;
    // A command unknown to help is an error, as any wrong call.
    EXPECT_EQ(runProgram(programPath("stavrix-cli"), {"help", "gibtsnicht"}).exitCode, 2);
}

TEST(Manual, EveryOptionOfTheOtherProgramsIsInItsPage) {
    std::vector<std::string> programs{"stavrix-sim"};
    if (std::filesystem::exists(programPath("stavrix"))) programs.push_back("stavrix");
    for (const std::string& p : programs) {
        SCOPED_TRACE(p);
        const auto help = runProgram(programPath(p), {"--help"}, {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_EQ(help.exitCode, 0);
        const std::string page = plainPage(p);
        for (const std::string& option : optionsIn(help.out))
            EXPECT_NE(page.find(option), std::string::npos) << p << ".1 lacks " << option;
    }
}
