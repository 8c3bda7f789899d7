// Station form (105) and channel selection (124) driven headless on the edit buffer.

#include <gtest/gtest.h>

#include <cstring>

#include "StationDialogFixture.h"
#include "datahandling/ChannelSelectDialog.h"
#include "datahandling/MeasurandTable.h"
#include "datahandling/StationFormDialog.h"

using namespace datahandling;

namespace {

constexpr int kOwner = 1010, kNumber = 1011, kName = 1012, kPhone = 1013, kUser = 1014, kPassword = 1015;
constexpr int kType = 1018, kLastDownload = 1019;
constexpr int kCollect = 1020, kExport = 1021, kToLogger = 1022, kToFile = 1023, kChannels = 1024;

using Row = ChannelSelectDialog;

class StationForm : public stationtest::StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        core::StationEntry& e = ctx.editBuffer;
        e = stationtest::station(u"BY001", u"0042", u"Isar");
        sys::writeField(e.phone, u"0891234");
        sys::writeField(e.loggerUser, u"mess");
        sys::writeField(e.loggerPassword, u"geheim");
        sys::writeField(e.lastDownloadText, u"05.03.2024 10:15");
        sys::writeField(e.loggerType, u"HV-5x");
        e.flags = core::kStationExport | core::kStationControlToFile;
    }
    StationFormDialog form{ctx};
};

}  // namespace

TEST_F(StationForm, OpensWithTheEditBuffer) {
    loop.open(form);
    EXPECT_EQ(form.text(kOwner), u"BY001");
    EXPECT_EQ(form.text(kNumber), u"0042");
    EXPECT_EQ(form.text(kName), u"Isar");
    EXPECT_EQ(form.text(kPhone), u"0891234");
    EXPECT_EQ(form.text(kUser), u"mess");
    EXPECT_EQ(form.text(kPassword), u"geheim");
    EXPECT_TRUE(form.control(kPassword).def.has(ui::Password));
    EXPECT_EQ(form.text(kLastDownload), u"05.03.2024 10:15");
    EXPECT_EQ(stationtest::lines(form, kType),
              (std::vector<std::u16string>{u"GW-5x", u"GW-8", u"HV-5x", u"NQ-3", u"RM-7", u"ZB-4"}));
    EXPECT_EQ(form.text(kType), u"HV-5x");
    EXPECT_FALSE(form.checked(kCollect));
    EXPECT_TRUE(form.checked(kExport));
    EXPECT_FALSE(form.checked(kToLogger));
    EXPECT_TRUE(form.checked(kToFile));
    EXPECT_TRUE(loop.inputPanel());
}

TEST_F(StationForm, LoggerTypeTicksCollectForGw8AndZb4Only) {
    loop.open(form);
    struct Case {
        std::u16string_view type;
        bool collect;
    };
    for (Case c : {Case{u"GW-8", true}, Case{u"RM-7", false}, Case{u"ZB-4", true}, Case{u"NQ-3", false},
                   Case{u"GW-5x", false}, Case{u"HV-5x", false}}) {
        form.user().choose(kType, c.type);
        EXPECT_EQ(form.checked(kCollect), c.collect) << sys::toUtf8(c.type);
        EXPECT_EQ(sys::readField(ctx.editBuffer.loggerType), c.type);  // stored at once
    }
    form.user().choose(kType, u"GW-8");
    form.user().click(kCollect);  // the user may untick it again
    form.user().click(1);
    EXPECT_EQ(ctx.editBuffer.flags & core::kStationCollect, 0u);
    EXPECT_EQ(sys::readField(ctx.editBuffer.loggerType), u"GW-8");
}

TEST_F(StationForm, OkTakesTheFieldsCutToTheirLimits) {
    loop.open(form);
    form.user().type(kOwner, u"ABCDEFGHIJ");
    form.user().type(kNumber, u"1234567");
    form.user().type(kName, u"Pegel an der Großen Mühl Brücke");
    form.user().type(kPhone, std::u16string(40, u'7'));
    form.user().type(kUser, u"benutzer-mit-langem-namen");
    form.user().type(kPassword, u"ein-sehr-langes-passwort");
    form.user().click(kToLogger);
    form.user().click(kExport);
    form.user().click(1);
    EXPECT_TRUE(form.ended());
    EXPECT_EQ(form.result(), 1);
    EXPECT_FALSE(loop.inputPanel());
    const core::StationEntry& e = ctx.editBuffer;
    EXPECT_EQ(sys::readField(e.owner), u"ABCDEF");
    EXPECT_EQ(sys::readField(e.number), u"12345");
    EXPECT_EQ(sys::readField(e.name), u"Pegel an der Großen ");
    EXPECT_EQ(sys::readField(e.phone), std::u16string(30, u'7'));
    EXPECT_EQ(sys::readField(e.loggerUser), u"benutzer-mit-langem-");
    EXPECT_EQ(sys::readField(e.loggerPassword), u"ein-sehr-langes-pass");
    EXPECT_EQ(e.flags, core::kStationControlToLogger | core::kStationControlToFile);
}

TEST_F(StationForm, BlanksAroundOwnerAndNumberAreDropped) {
    loop.open(form);
    form.user().type(kOwner, u" BY 1 ");
    form.user().type(kNumber, u"0100 ");
    form.user().click(1);
    EXPECT_EQ(sys::readField(ctx.editBuffer.owner), u"BY 1");  // a blank inside stays
    EXPECT_EQ(sys::readField(ctx.editBuffer.number), u"0100");
}

TEST_F(StationForm, CancelLeavesTheEditBufferAsItWas) {
    core::StationEntry before = ctx.editBuffer;
    loop.open(form);
    form.user().type(kName, u"anders");
    form.user().choose(kType, u"GW-8");
    loop.onModal(124, [](ui::Dialog& d) {
        d.user().click(Row::takesPartBox(0));
        d.user().click(1);
    });
    form.user().click(kChannels);
    EXPECT_EQ(ctx.editBuffer.channels[0].controlFlags, core::kControlTakesPart);  // taken while the form is open
    EXPECT_TRUE(loop.inputPanel());
    form.user().click(2);
    EXPECT_EQ(form.result(), 2);
    EXPECT_FALSE(loop.inputPanel());
    EXPECT_EQ(std::memcmp(&ctx.editBuffer, &before, sizeof before), 0);
}

// ---- channel selection -----------------------------------------------------

class ChannelSelect : public stationtest::StationDialogs {
protected:
    void SetUp() override {
        StationDialogs::SetUp();
        auto set = [&](int index, int measurand, const char16_t* name, std::uint32_t flags) {
            core::ChannelInfo& ch = entry.channels[index];
            ch.measurand = measurand;
            sys::writeField(ch.measurandName, name);
            ch.controlFlags = flags;
        };
        set(0, 1, u"Pegel", core::kControlTakesPart | core::kControlDipDepth);
        set(1, 7, u"Temperatur", core::kControlTakesPart | core::kControlDipDepth);  // dip depth is no level option
        set(3, 2, u"Pegel müM", 0);
        set(4, 0, u"leer", core::kControlTakesPart);
        set(12, 1, u"Pegel 13", core::kControlTakesPart);  // beyond the ten rows
    }
    core::StationEntry entry{};
    ChannelSelectDialog dlg{entry};
};

TEST_F(ChannelSelect, RowsOnlyForChannelsWithAMeasurandAndDipDepthOnlyForLevels) {
    loop.showInputPanel(true);
    loop.open(dlg);
    EXPECT_FALSE(loop.inputPanel());
    for (int row : {0, 1, 3}) {
        EXPECT_TRUE(dlg.visible(Row::takesPartBox(row))) << row;
        EXPECT_TRUE(dlg.visible(Row::labelOf(row))) << row;
    }
    for (int row : {2, 4, 5, 9}) {
        EXPECT_FALSE(dlg.visible(Row::takesPartBox(row))) << row;
        EXPECT_FALSE(dlg.visible(Row::labelOf(row))) << row;
        EXPECT_FALSE(dlg.visible(Row::dipDepthBox(row))) << row;
    }
    EXPECT_TRUE(dlg.visible(Row::dipDepthBox(0)));
    EXPECT_FALSE(dlg.visible(Row::dipDepthBox(1)));
    EXPECT_TRUE(dlg.visible(Row::dipDepthBox(3)));
    EXPECT_EQ(dlg.text(Row::labelOf(0)), u"K1:Pegel / " + std::u16string(measurandName(1)));
    EXPECT_EQ(dlg.text(Row::labelOf(3)), u"K4:Pegel müM / " + std::u16string(measurandName(2)));
    EXPECT_TRUE(dlg.checked(Row::takesPartBox(0)));
    EXPECT_TRUE(dlg.checked(Row::dipDepthBox(0)));
    EXPECT_TRUE(dlg.checked(Row::takesPartBox(1)));
    EXPECT_FALSE(dlg.checked(Row::takesPartBox(3)));
}

TEST_F(ChannelSelect, OkRebuildsTheControlFlags) {
    loop.open(dlg);
    dlg.user().click(Row::takesPartBox(0));  // off: dip depth alone stays
    dlg.user().click(Row::takesPartBox(3));
    dlg.user().click(Row::dipDepthBox(3));
    dlg.user().click(1);
    EXPECT_EQ(entry.channels[0].controlFlags, core::kControlDipDepth);
    EXPECT_EQ(entry.channels[1].controlFlags, core::kControlTakesPart);
    EXPECT_EQ(entry.channels[3].controlFlags, core::kControlTakesPart | core::kControlDipDepth);
    EXPECT_EQ(entry.channels[4].controlFlags, 0u);  // no measurand: no bits
    EXPECT_EQ(entry.channels[12].controlFlags, core::kControlTakesPart);
}

TEST_F(ChannelSelect, CancelChangesNothing) {
    core::StationEntry before = entry;
    loop.open(dlg);
    dlg.user().click(Row::takesPartBox(0));
    dlg.user().click(2);
    EXPECT_EQ(std::memcmp(&entry, &before, sizeof before), 0);
}
