// Every kind of transfer cut off by the simulator's line faults at several byte
// positions, from the first byte to the last: the line goes (hang-up) or the
// logger freezes (silence). Whatever the position, the program returns to Idle
// within the silence limit with a message, keeps every byte it received in the
// transfer's file, leaves the download mark of a cut download, and never calls a
// cut transfer done. Flows run on the virtual clock against the simulator on a
// real pseudo-terminal.

#include "flows/ParamSessionFlowFixture.h"

#include <algorithm>
#include <filesystem>

#include "params/ui/DataDeletionDialog.h"
#include "params/ui/LoggerInitDialog.h"
#include "query/StationDataDialog.h"
#include "support/VariedBlock.h"

using namespace flows;
using params::Model;
using params::ParamOutcome;

namespace {

enum class Kind { Momentary, Download, Info, Statistics, ParamRead, ParamWrite, Init, Deletion };
enum class Cut { HangUp, Silent };

const char* kindName(Kind k) {
    constexpr const char* names[] = {"Momentary", "Download", "Info", "Statistics",
                                     "ParamRead", "ParamWrite", "Init", "Deletion"};
    return names[static_cast<int>(k)];
}

constexpr std::uint32_t kEarlierMark = 4242;
const std::string kEarlierRaw = "\x01the last good download\r\x03\x04";

// What one run left behind.
struct Round {
    bool ended = false;
    bool done = false;              // the program called the transfer done
    std::int64_t quietMs = 0;       // virtual time from the last byte received to the end
    std::vector<std::u16string> messages;
    std::uint64_t received = 0;     // bytes the program received in all
    std::vector<sim::Exchange> exchanges;
    std::string left;               // where a run that did not end stood
};

class TransferFaults : public ParamFlow, public ::testing::WithParamInterface<Kind> {
protected:
    TransferFaults() : ParamFlow(Model::RM7) {}

    Kind kind() const { return GetParam(); }
    bool gw8() const { return kind() == Kind::Info || kind() == Kind::Statistics; }

    void SetUp() override {
        ParamFlow::SetUp();
        loop.onModal(157, [](ui::Dialog& d) { d.user().click(2); });  // the statistics viewer, chosen with the request
    }

    void fresh() {
        link.closePort();
        simulator.reset();
        for (const char* f : {"SVData/0815-4711.rdt", "SVData/0815-4711-teil.rdt", "SVData/MomData/0815-4711.svm",
                              "SVData/InfoData/0815-4711.svi", "SVData/StatData/0815-4711.svs"})
            std::filesystem::remove(root.path() / f);
        root.write("SVData/0815-4711.rdt", kEarlierRaw);
        auto s = station(u"0815", u"4711");
        if (gw8()) sys::writeField(s.loggerType, u"GW-8");
        s.lastDownloadMark = kEarlierMark;
        addStation(s);
        ctx.currentStation = s;
        ctx.settings.queryKind = kind() == Kind::Download ? 6 : 0;
        sys::writeField(ctx.settings.dataOwnerCode, u"0815");
        clock.setZone(sys::TimeZone{0, 0, -60, sys::ZoneState::Standard});
        state = params::ParamSessionState{};
        paramtest::fillVaried(params, true);
        params.stationIdText = u"0815/4711";
    }

    void startFaultySim(const sim::LineFaults& faults) {
        sim::SimOptions o;
        o.faults = faults;
        o.logger.model = gw8() ? Model::GW8 : Model::RM7;
        o.logger.clock = &clock;
        simulator = std::make_unique<sim::Simulator>(o);
        ASSERT_TRUE(simulator->start());
        ctx.runPort = sys::fromBytes(simulator->path());
    }

    // Moves the virtual clock on in 100 ms steps until `ended`. While bytes may
    // still come the simulator is given real time to send them; once it has
    // nothing more to say the clock runs on alone.
    Round drive(const std::function<bool()>& ended, const std::function<bool()>& done,
                std::optional<std::uint64_t> frozenAt, bool noisy) {
        Round r;
        std::int64_t now = 0, lastByteAt = 0;
        const std::uint64_t start = link.bytesReceived();
        std::uint64_t seen = start;
        const std::size_t before = loop.messages().size();
        int quietSteps = 0;
        for (int step = 0; step < 1200 && !ended(); ++step) {
            loop.advance(100);
            now += 100;
            // On a noisy line a lost end of an answer leaves both sides waiting:
            // a line quiet for a while (in real time) will stay so.
            const bool frozen = (frozenAt && simulator->bytesSent() >= *frozenAt &&
                                 link.bytesReceived() - start == simulator->bytesSent()) ||
                                (noisy && quietSteps > 10);
            ++quietSteps;
            if (frozen) loop.pump();
            else loop.waitForPost(20ms);
            if (link.bytesReceived() != seen) {
                seen = link.bytesReceived();
                lastByteAt = now;
                quietSteps = 0;
            }
        }
        loop.pump();
        r.ended = ended();
        r.done = done();
        r.quietMs = now - lastByteAt;
        for (std::size_t i = before; i < loop.messages().size(); ++i) r.messages.push_back(loop.messages()[i].box.text);
        r.received = link.bytesReceived() - start;
        r.exchanges = simulator->exchanges();
        r.left = "link state " + std::to_string(link.linkState.load()) + ", requests:";
        for (const auto& e : r.exchanges) r.left += " [" + e.request + "]";
        return r;
    }

    // One transfer of the fixture's kind against a simulator with `faults`.
    Round run(const sim::LineFaults& faults) {
        fresh();
        const std::optional<std::uint64_t> frozenAt = faults.silentAfter;
        const bool noisy = faults.dropRate > 0 || faults.corruptRate > 0;
        switch (kind()) {
            case Kind::Momentary:
            case Kind::Download:
            case Kind::Info:
            case Kind::Statistics: {
                startFaultySim(faults);
                query::StationDataDialog dlg(ctx, link, clock);
                loop.open(dlg);
                if (kind() == Kind::Info) dlg.user().choose(1039, 1);
                if (kind() == Kind::Statistics) dlg.user().choose(1039, 2);
                dlg.user().click(1078);
                Round r = drive([&] { return !dlg.session().running(); },
                                [&] { return dlg.session().outcome() == query::Outcome::Done; }, frozenAt, noisy);
                r.left += ", display \"" + sys::toUtf8(dlg.text(1032)) + "\"";
                dlg.user().click(101);
                return r;
            }
            case Kind::ParamRead:
            case Kind::ParamWrite: {
                sim::SimOptions o;
                o.faults = faults;
                startSim(o);
                state.readRequest = kind() == Kind::ParamRead ? 1 : 0;
                state.writeRequest = kind() == Kind::ParamWrite ? 1 : 0;
                state.transferScope = 3;
                const int finished = finishedCount;
                session->start(window);
                return drive([&] { return finishedCount > finished; },
                             [&] { return session->outcome() == ParamOutcome::Done; }, frozenAt, noisy);
            }
            case Kind::Init:
            case Kind::Deletion: {
                startFaultySim(faults);
                std::unique_ptr<params::LoggerTargetDialog> dlg;
                if (kind() == Kind::Init) dlg = std::make_unique<params::LoggerInitDialog>(ctx, &link, Model::RM7, state, clock);
                else dlg = std::make_unique<params::DataDeletionDialog>(ctx, &link, Model::RM7, state, clock);
                loop.open(*dlg);
                dlg->user().type(1021, kind() == Kind::Init ? u"77" : u"4711");
                const std::size_t before = loop.messages().size();
                dlg->user().click(1);
                auto succeeded = [&] {
                    for (std::size_t i = before; i < loop.messages().size(); ++i)
                        if (loop.messages()[i].box.text.find(u"erfolgreich") != std::u16string::npos) return true;
                    return false;
                };
                // Over when the dialog has ended or told why. An initialisation
                // the logger does not confirm says so in the dialog, which stays
                // open for a late confirmation (given on the logger's front)
                // until the user cancels.
                const std::u16string silent = u"Keine Antwort vom Logger!";
                Round r = drive(
                    [&] {
                        return dlg->text(1032) == silent ||
                               (link.linkState == comm::Idle && (dlg->ended() || loop.messages().size() > before));
                    },
                    succeeded, frozenAt, noisy);
                if (dlg->text(1032) == silent) r.messages.push_back(silent);
                if (!dlg->ended()) dlg->user().click(2);
                return r;
            }
        }
        return {};
    }

    // The bytes of the answer to the first request starting with `request` that
    // reached the program: the logger's bytes before it, counted off.
    static std::string receivedAnswer(const Round& r, std::string_view request) {
        std::uint64_t offset = 0;
        for (const auto& e : r.exchanges) {
            if (e.request.starts_with(request)) {
                const std::uint64_t got = r.received > offset ? r.received - offset : 0;
                return e.answer.substr(0, std::min<std::uint64_t>(got, e.answer.size()));
            }
            offset += e.answer.size();
        }
        return {};
    }
    // The bytes the logger sent before it was asked to log off: the transfer.
    static std::uint64_t transferBytes(const Round& r) {
        std::uint64_t n = 0;
        for (const auto& e : r.exchanges) {
            if (e.request == "logoff") break;
            n += e.answer.size();
        }
        return n;
    }
    std::string fileOrEmpty(const char* rel) { return root.exists(rel) ? root.read(rel) : std::string(); }
    static std::string withoutEot(std::string s) {
        std::erase(s, '\x04');
        return s;
    }
    // Files of some kilobytes: their sizes and where they first differ say enough.
    static void expectSame(const std::string& file, const std::string& arrived) {
        EXPECT_EQ(file.size(), arrived.size());
        const auto diff = std::mismatch(file.begin(), file.end(), arrived.begin(), arrived.end());
        EXPECT_TRUE(diff.first == file.end() && diff.second == arrived.end())
            << "first difference at byte " << (diff.first - file.begin());
    }

    // What the transfer's file holds against what arrived of its answer.
    void checkFiles(const Round& r) {
        switch (kind()) {
            case Kind::Momentary:
                expectSame(fileOrEmpty("SVData/MomData/0815-4711.svm"), withoutEot(receivedAnswer(r, "Send")));
                break;
            case Kind::Download: {
                        expectSame(fileOrEmpty("SVData/0815-4711-teil.rdt"), receivedAnswer(r, "Send/TP"));
                EXPECT_EQ(root.read("SVData/0815-4711.rdt"), kEarlierRaw);
                EXPECT_EQ(ctx.currentStation.lastDownloadMark, kEarlierMark);
                EXPECT_EQ(directory().at(0).lastDownloadMark, kEarlierMark);
                EXPECT_EQ(testsupport::folderEntries(ctx.paths.previousFolder), std::vector<std::string>{});
                break;
            }
            case Kind::Info:
                expectSame(fileOrEmpty("SVData/InfoData/0815-4711.svi"), withoutEot(receivedAnswer(r, "Send/Info")));
                break;
            case Kind::Statistics:
                expectSame(fileOrEmpty("SVData/StatData/0815-4711.svs"), withoutEot(receivedAnswer(r, "Send/Stat")));
                break;
            default: break;
        }
    }
};

TEST_P(TransferFaults, CutAtAnyByteEndsInIdleWithAMessageAndKeepsWhatCame) {
    // The whole transfer once, to know its length.
    const Round clean = run({});
    ASSERT_TRUE(clean.ended);
    ASSERT_TRUE(clean.done) << kindName(kind());
    const std::uint64_t total = transferBytes(clean);
    ASSERT_GT(total, 4u);

    for (const Cut cut : {Cut::HangUp, Cut::Silent})
    for (const std::uint64_t at : {std::uint64_t{1}, total / 4, total / 2, total - total / 4, total - 1}) {
        SCOPED_TRACE(std::string(kindName(kind())) + (cut == Cut::HangUp ? " hung up" : " silent") + " after byte " +
                     std::to_string(at) + " of " + std::to_string(total));
        sim::LineFaults faults;
        if (cut == Cut::HangUp) faults.hangUpAfter = at;
        else faults.silentAfter = at;
        const Round r = run(faults);
        ASSERT_TRUE(r.ended) << r.left;
        EXPECT_FALSE(r.done);
        EXPECT_EQ(link.linkState, comm::Idle);
        EXPECT_FALSE(r.messages.empty());
        // The silence rule: 30 s after the last byte, within a second (and a step).
        EXPECT_LE(r.quietMs, 31100);
        checkFiles(r);
    }
}

// Bytes lost and garbled at random (seeded, so a failure can be repeated): the
// transfer may even succeed, but it always ends, in Idle, within the limit.
TEST_P(TransferFaults, NoisyLineAlwaysEndsInIdle) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(std::string(kindName(kind())) + " seed " + std::to_string(seed));
        sim::LineFaults faults;
        faults.dropRate = 0.01;
        faults.corruptRate = 0.01;
        faults.seed = seed;
        const Round r = run(faults);
        ASSERT_TRUE(r.ended) << r.left;
        EXPECT_LE(r.quietMs, 31100);
        if (!r.done) {
            EXPECT_FALSE(r.messages.empty());
            if (kind() != Kind::Init) {  // the init dialog waits for a late "ok"
                EXPECT_EQ(link.linkState, comm::Idle);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTransfer, TransferFaults,
                         ::testing::Values(Kind::Momentary, Kind::Download, Kind::Info, Kind::Statistics,
                                           Kind::ParamRead, Kind::ParamWrite, Kind::Init, Kind::Deletion),
                         [](const auto& info) { return std::string(kindName(info.param)); });

}  // namespace
