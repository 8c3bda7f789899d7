// The receive thread's byte and key-word handling in every state, through a real
// pseudo-terminal: each case starts in one linkState, the peer sends bytes, and
// the case lists everything posted to the owner, the state afterwards and what
// the data file holds.

#include "link/LinkFixture.h"

namespace linktest {
namespace {

using namespace comm;

struct StateCase {
    const char* name;
    std::uint32_t state;
    std::string bytes;
    std::vector<std::string> posted;
    std::uint32_t after;
    std::string file = "-";  // "-": no data file given
    bool echo = false;
};

const StateCase kCases[] = {
    // ModemInit: "OK" and "ERROR" both mean a modem is there.
    {"modemOk", ModemInit, "\r\nOK\r\n", {"show:", "show:OK", "MODEM_OK:0"}, ModemInit},
    {"modemError", ModemInit, "ERROR\r", {"show:ERROR", "MODEM_OK:0"}, ModemInit},
    {"modemEcho", ModemInit, "AT&MU1\r", {"show:AT&MU1"}, ModemInit},
    // Dialling.
    {"connect", Dialling, "CONNECT 9600\r", {"show:CONNECT 9600", "CONNECTED:0"}, Connected},
    {"dialOk", Dialling, "OK\r", {"show:OK", "box:Besetzt!"}, Idle},
    {"busy", Dialling, "BUSY\r", {"show:BUSY", "box:Besetzt!", "END:0"}, Idle},
    {"noCarrier", Dialling, "NO CARRIER\r", {"show:NO CARRIER", "box:Kein Empfang!", "END:0"}, Idle},
    {"noDialtone", Dialling, "NO DIALTONE\r", {"show:NO DIALTONE", "box:Keine Telefon-Leitung!", "END:0"}, Idle},
    {"ring", Dialling, "RING\r", {"show:RING"}, Dialling},
    // Connected: the logger's first line.
    {"loginAtOnce", Connected, "login 0815/4711/Au/VRM7 3.12\r",
     {"show:login 0815/4711/Au/VRM7 3.12", "LOGIN:1:0815/4711/Au/VRM7 3.12"}, Answer},
    {"unbk", Connected, "Unbk\r", {"show:Unbk", "LOGIN:0"}, Answer},
    {"modemAnswers", Connected, "OK\r",
     {"show:OK", "box:Falsche Schnittstelle gewählt! Modem antwortet!", "END:0"}, Idle},
    {"loggedOff", Connected, "logoff\r", {"show:logoff", "CONNECTED:0"}, LoginSent},
    {"parmod", Connected, "parmod\r", {"show:parmod", "LOGIN:0"}, Answer},
    {"modemNoCarrier", Connected, "NO CARRIER\r",
     {"show:NO CARRIER", "box:Falsche Schnittstelle gewählt! Modem antwortet!", "END:0"}, Idle},
    {"anyLine", Connected, "Hallo\r", {"show:Hallo", "CONNECTED:0"}, Answer},
    {"eotIsText", Connected, "a\x04" "b\r", {"show:a\x04" "b", "CONNECTED:0"}, Answer},
    // LoginSent: the identification.
    {"identified", LoginSent, "\r\nlogin 0815/4711\r\n", {"show:login 0815/4711", "LOGIN:1:0815/4711"}, Answer},
    {"emptyLinesWait", Connected, "\r\n\r\nlogoff\r\n", {"show:logoff", "CONNECTED:0"}, LoginSent},
    {"refusedUnbk", LoginSent, "Unbk\r", {"show:Unbk", "LOGIN:0"}, Answer},
    {"modemOkAgain", LoginSent, "OK\r", {"show:OK", "CONNECTED:0"}, LoginSent},
    {"badPassword", LoginSent, "logoff\r", {"show:logoff", "box:Falsches Passwort!!", "BAD_PASSWORD:0"}, Idle},
    {"lostLogin", LoginSent, "NO CARRIER\r", {"show:NO CARRIER", "box:Kein Empfang!", "END:0"}, Idle},
    {"otherIdentity", LoginSent, "Logger 0815/4711\r", {"show:Logger 0815/4711", "LOGIN:1:0815/4711"}, Answer},
    // Answer: lines go to the list and the file; "ok" only as the whole line.
    {"answerLines", Answer, "K1: Pegel\r\nK2: 9.5\r\n\x04",
     {"show:K1: Pegel", "list:K1: Pegel", "show:K2: 9.5", "list:K2: 9.5", "END:0"}, Answer, "K1: Pegel\rK2: 9.5\r"},
    {"echoed", Answer, "K1\r", {"show:K1", "list:K1", "LINE:0:K1"}, Answer, "K1\r", true},
    {"ok", Answer, "ok\r", {"show:ok", "DONE:0"}, Idle, ""},
    {"okayIsALine", Answer, "okay\r", {"show:okay", "list:okay"}, Answer, "okay\r"},
    {"unbkNotListed", Answer, "Unbk\r", {"show:Unbk"}, Answer, ""},
    {"loggerLogsOff", Answer, "logoff\r", {"show:logoff", "END:0:logoff"}, Answer, ""},
    // The owner closing the file (silence, cancel) keeps the unfinished line, as a lost line does.
    {"answerCut", Answer, "K1\rK", {"show:K1", "list:K1"}, Answer, "K1\rK"},
    {"answerNoCarrier", Answer, "K1\rNO CARRIER\r",
     {"show:K1", "list:K1", "show:NO CARRIER", "box:Kein Empfang!", "END:1"}, Idle, "K1\r"},
    {"loggerCharset", Answer, "Z\x9F" "rich\r", {"show:Zürich", "list:Zürich"}, Answer, "Z\x9F" "rich\r"},
    // ParamAnswer: every line to the owner, converted; none in its status line
    // (the session shows what it does instead of the protocol).
    {"paramLine", ParamAnswer, "APar/E/1/0/Z\x9F" "rich\r", {"PARAM_LINE:0:APar/E/1/0/Zürich"}, ParamAnswer},
    {"paramOk", ParamAnswer, "ok\r", {"PARAM_LINE:0:ok"}, ParamAnswer},
    {"paramLogoff", ParamAnswer, "logoff\r", {"END:0"}, kParamLoggedOff},
    {"paramUnbk", ParamAnswer, "Unbk\r", {"box:Parametrierung abgebrochen:Unbk", "END:1:Unbk"}, ParamAnswer},
    {"paramEot", ParamAnswer, "\x04", {"END:0"}, ParamAnswer},
    {"paramNoCarrier", ParamAnswer, "NO CARRIER\r", {"box:Kein Empfang!", "END:1"}, Idle},
    // RawData: lines unchanged into the file, the EOT after the partial line.
    {"rawData", RawData, "\x01R7 head\r\nQK1\r\x02" "D\x90\x90\x90\r\x03" "ab\x04",
     {"END:0"}, RawData, "\x01R7 head\rQK1\r\x02" "D\x90\x90\x90\r\x03" "ab\x04"},
    // The modem's CR LF before "NO CARRIER" reaches no file; the logger's own
    // empty lines do, where they came.
    {"rawNoCarrier", RawData, "D1\r\r\nNO CARRIER\r\n", {"box:Kein Empfang!", "END:1"}, Idle, "D1\r"},
    {"rawEmptyLines", RawData, "D1\r\r\rD2\r\r\x04", {"END:0"}, RawData, "D1\r\r\rD2\r\r\x04"},
    {"answerModemFraming", Answer, "K1\r\r\nNO CARRIER\r\n",
     {"show:K1", "list:K1", "show:NO CARRIER", "box:Kein Empfang!", "END:1"}, Idle, "K1\r"},
    {"answerEmptyLine", Answer, "K1\r\rK2\r", {"show:K1", "list:K1", "show:", "list:", "show:K2", "list:K2"}, Answer,
     "K1\r\rK2\r"},
    {"rawNul", RawData, std::string("D\0x\r\x04", 5), {"END:0"}, RawData, "Dx\r\x04"},
    // Idle and every other value: nothing.
    {"idle", Idle, "login 0815/4711\rok\r\x04", {}, Idle},
    {"afterParamLogoff", kParamLoggedOff, "ok\r", {}, kParamLoggedOff},
    {"unknownSix", 6, "ok\r", {}, 6},
};

class ReceiveStates : public LinkFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ReceiveStates, PostsAndState) {
    const StateCase& c = GetParam();
    open();
    if (c.file != "-") {
        ASSERT_TRUE(link->createDataFile(path("data")));
    }
    link->echoLines = c.echo ? 1 : 0;
    link->linkState = c.state;
    feed(c.bytes);
    EXPECT_EQ(posted(), c.posted);
    EXPECT_EQ(link->linkState.load(), c.after);
    if (c.file == "-") return;
    link->closeDataFile();
    EXPECT_EQ(file("data"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Link, ReceiveStates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linktest
