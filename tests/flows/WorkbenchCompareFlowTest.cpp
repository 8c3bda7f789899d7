// The workbench's "Vergleichen..." (with a file, with the logger's set) and its
// "schreiben" of all groups that shows the differences before sending, against
// the simulated RM-7 logger.

#include <cstring>

#include "ParamSessionFlowFixture.h"
#include "params/ui/ParamDifferencesDialog.h"
#include "params/ui/ParamFile.h"
#include "params/ui/ParameterWorkbench.h"

namespace flows {
namespace {

using params::Model;
using params::ParamDifferencesDialog;
using W = params::ParameterWorkbench;

class WorkbenchCompare : public QueryFlow {
protected:
    WorkbenchCompare() : params(Model::RM7, shared) {}

    void SetUp() override {
        QueryFlow::SetUp();
        link.setForegroundWindow([this] { return loop.foregroundAnyThread(); });
        loop.onModal(152, [](ui::Dialog& d) { d.user().click(1); });
        // The differences dialog: its lines kept, then closed (or "Senden").
        loop.onModal(params::kParamDifferencesId, [this](ui::Dialog& d) {
            ++shownDialogs;
            header = d.text(ParamDifferencesDialog::kHeader);
            lines.clear();
            for (int i = 0; i < d.itemCount(ParamDifferencesDialog::kList); ++i)
                lines.push_back(sys::toUtf8(d.itemText(ParamDifferencesDialog::kList, i)));
            sendOffered = d.visible(ParamDifferencesDialog::kSend);
            d.user().click(send ? ParamDifferencesDialog::kSend : ParamDifferencesDialog::kClose);
        });
        sim::SimOptions options;
        options.logger.model = Model::RM7;
        options.logger.clock = &clock;
        simulator = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(simulator->start());
        ctx.runPortOfModel[static_cast<std::size_t>(Model::RM7)] = sys::fromBytes(simulator->path());
        wb = std::make_unique<W>(ctx, &link, params, clock);
        loop.open(*wb);
        // The logger's set read once: the shown set is the logger's.
        loop.answer(ui::Answer::Ok);  // the empty block names another station
        wb->user().click(W::kLoggerRead);
        ASSERT_TRUE(until([&] { return idle(); }, 30s)) << headless::describe(*wb);
        ASSERT_GE(params.block().channelCount, 1u);
        decimals = params.block().channels[0].decimals;
    }
    void TearDown() override {
        if (wb && wb->isOpen() && !wb->ended()) wb->end(0);
        loop.pump();
        QueryFlow::TearDown();
    }
    bool idle() { return !wb->state().transferring() && !wb->session()->busy(); }
    std::uint32_t loggerDecimals() {
        return simulator->withLogger([](sim::Logger& l) { return l.paramStore().params().block().channels[0].decimals; });
    }
    std::string changeLine(std::uint32_t from, std::uint32_t to) {
        return "Messkanal 1 Kommastellen: " + std::to_string(from) + " \u00BB " + std::to_string(to);
    }

    params::SharedParams shared;
    params::ModelParams params;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<W> wb;
    std::uint32_t decimals = 0;
    int shownDialogs = 0;
    std::u16string header;
    std::vector<std::string> lines;
    bool sendOffered = false;
    bool send = false;
};

TEST_F(WorkbenchCompare, WithAFileNamesWhatTheFileHasOtherwise) {
    params::SharedParams otherShared;
    params::ModelParams other(Model::RM7, otherShared);
    std::memcpy(other.bytes().data(), params.bytes().data(), params.bytes().size());
    other.block().channels[0].decimals = (decimals + 1) % 4;
    const auto file = root.path() / "anders.PG5";
    ASSERT_TRUE(params::writeParamFile(file, other));

    loop.answer(ui::Answer::No);  // not the logger: a file
    loop.answerFile(sys::fromUtf8(file.string()));
    wb->user().click(W::kFileCompare);
    ASSERT_EQ(shownDialogs, 1);
    EXPECT_EQ(lines, std::vector<std::string>{changeLine(decimals, (decimals + 1) % 4)});
    EXPECT_EQ(header, u"1 Unterschied: angezeigter Satz \u00BB Datei anders.PG5");
    EXPECT_FALSE(sendOffered);

    // The same set as shown: said in a message, no list.
    ASSERT_TRUE(params::writeParamFile(file, params));
    loop.answer(ui::Answer::No);
    loop.answerFile(sys::fromUtf8(file.string()));
    wb->user().click(W::kFileCompare);
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(loop.messages().back().box.text, u"Keine Unterschiede zur Datei anders.PG5.");
}

TEST_F(WorkbenchCompare, WithTheLoggerKeepsTheSetShown) {
    params.block().channels[0].decimals = (decimals + 1) % 4;  // edited, not sent
    loop.answer(ui::Answer::Yes);  // the logger's set
    wb->user().click(W::kFileCompare);
    ASSERT_TRUE(until([&] { return idle() && shownDialogs == 1; }, 30s)) << headless::describe(*wb);
    EXPECT_EQ(lines, std::vector<std::string>{changeLine((decimals + 1) % 4, decimals)});
    EXPECT_EQ(params.block().channels[0].decimals, (decimals + 1) % 4);  // still what was shown
    EXPECT_EQ(wb->check(W::kCurrent), ui::Check::Indeterminate);
    EXPECT_EQ(loggerDecimals(), decimals);
}

TEST_F(WorkbenchCompare, WritingAllGroupsCanShowTheDifferencesBeforeSending) {
    params.block().channels[0].decimals = (decimals + 1) % 4;
    wb->user().click(W::kRadioBase + 0);
    loop.answer(ui::Answer::Cancel);
    wb->user().click(W::kLoggerWrite);
    EXPECT_FALSE(wb->state().transferring());  // cancelled: nothing sent

    // "Nein": the differences first; closed without sending.
    loop.answer(ui::Answer::No);
    wb->user().click(W::kLoggerWrite);
    ASSERT_TRUE(until([&] { return idle() && shownDialogs == 1; }, 30s)) << headless::describe(*wb);
    EXPECT_TRUE(sendOffered);
    EXPECT_EQ(loggerDecimals(), decimals);

    // Again, now "Senden": the set goes to the logger.
    send = true;
    loop.answer(ui::Answer::No);
    wb->user().click(W::kLoggerWrite);
    ASSERT_TRUE(until([&] { return idle() && shownDialogs == 2 && loggerDecimals() != decimals; }, 30s))
        << headless::describe(*wb);
    EXPECT_EQ(loggerDecimals(), (decimals + 1) % 4);
    EXPECT_EQ(wb->session()->outcome(), params::ParamOutcome::Done);
}

}  // namespace
}  // namespace flows
