// The collection window without a display: its lines, count, bar and button
// while it collects from the simulator's exchange, and "Abbrechen".

#include <gtest/gtest.h>

#include "core/Settings.h"
#include "datahandling/StationDirectory.h"
#include "platform/headless/Loop.h"
#include "query/CollectDialog.h"
#include "sim/PhoneExchange.h"
#include "support/TempRoot.h"

using namespace std::chrono_literals;

namespace {

class CollectWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core::createFolders(root.paths()));
        ctx.paths = root.paths();
        core::defaultSettings(ctx.settings);
        std::vector<core::StationEntry> entries;
        for (auto [phone, number] : {std::pair{u"0301", u"4711"}, {u"0302", u"4712"}, {u"", u"4715"}}) {
            core::StationEntry e{};
            sys::writeField(e.owner, u"0815");
            sys::writeField(e.number, number);
            sys::writeField(e.name, u"Pegel");
            sys::writeField(e.loggerType, u"RM-7");
            sys::writeField(e.phone, phone);
            datahandling::defaultStationPaths(e);
            entries.push_back(e);
        }
        ASSERT_TRUE(datahandling::writeStationDirectory(ctx.paths, entries));
        options.retryWait = 20ms;
        options.portRecheck = 20ms;
        options.hangUpPause = 50ms;
        options.connectWaitMs = 20;
    }

    void exchange(const std::string& text, std::chrono::milliseconds connectDelay) {
        sim::ExchangeOptions o;
        o.stations = *sim::parseExchange(text, nullptr);
        o.connectDelay = connectDelay;
        net = std::make_unique<sim::PhoneExchange>(o);
        ASSERT_TRUE(net->start());
        options.ports = {sys::fromUtf8(net->paths()[0])};
    }

    // Delivers what the collection posts until the window says it is done.
    bool runToEnd(query::CollectDialog& dlg) {
        for (int i = 0; i < 200 && dlg.running(); ++i) loop.waitForPost(100ms);
        return !dlg.running();
    }

    testsupport::TempRoot root;
    core::AppContext ctx;
    query::CollectOptions options;
    std::unique_ptr<sim::PhoneExchange> net;
    headless::Loop loop;
};

TEST_F(CollectWindow, LineByLineToTheSummary) {
    exchange("0301 RM-7 0815 4711 busy=1\n0302 RM-7 0815 4712 noanswer\n", 10ms);
    options.retries = 1;
    query::CollectDialog dlg(ctx, options);
    loop.open(dlg);
    EXPECT_EQ(dlg.itemText(1016, 0), u"0815/4711: wartet");
    EXPECT_EQ(dlg.itemText(1016, 2), u"\u00FCbersprungen (nur Kabel): 0815/4715");
    EXPECT_EQ(dlg.text(1033), u"0 von 2 Stationen fertig");
    EXPECT_EQ(dlg.text(2), u"Abbrechen");
    ASSERT_TRUE(runToEnd(dlg));

    EXPECT_EQ(dlg.itemText(1016, 0).substr(0, 23), u"0815/4711: neue Daten, ");
    EXPECT_EQ(dlg.itemText(1016, 1), u"0815/4712: kein Empfang (2 Versuche)");
    EXPECT_EQ(dlg.text(1033), u"2 von 2 Stationen fertig");
    EXPECT_EQ(dlg.text(1032), u"1 von 2 Stationen erfolgreich abgefragt.");
    EXPECT_EQ(dlg.text(2), u"Schlie\u00DFen");
    // The bar is full: its filled part reaches the frame's right end.
    const auto lines = headless::paint(dlg).lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points.back().x, 395);
    dlg.user().click(2);
    EXPECT_TRUE(dlg.ended());
}

TEST_F(CollectWindow, CancelEndsTheCallUnderWayAndLeavesTheRest) {
    exchange("0301 RM-7 0815 4711\n0302 RM-7 0815 4712\n", 10s);  // dialling takes long
    query::CollectDialog dlg(ctx, options);
    loop.open(dlg);
    for (int i = 0; i < 50 && dlg.itemText(1016, 0) == u"0815/4711: wartet"; ++i) loop.waitForPost(100ms);
    ASSERT_NE(dlg.itemText(1016, 0).find(u"w\u00E4hlt 0301"), std::u16string::npos);
    dlg.user().click(2);
    EXPECT_EQ(dlg.text(1032), u"Wird abgebrochen ...");
    ASSERT_TRUE(runToEnd(dlg));
    EXPECT_EQ(dlg.itemText(1016, 0), u"0815/4711: abgebrochen");
    EXPECT_EQ(dlg.itemText(1016, 1), u"0815/4712: nicht abgefragt (abgebrochen)");
    EXPECT_EQ(dlg.text(1032), u"0 von 2 Stationen erfolgreich abgefragt.");
    EXPECT_FALSE(dlg.ended());  // the summary stays until the user closes
}

}  // namespace
