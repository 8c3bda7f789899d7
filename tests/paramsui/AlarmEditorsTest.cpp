// The limit, alarm, digital-output, connection and calculation editors without
// a logger: the second operand's list, lock times of day, the GW-5x reduced
// lists, profile choices and the calculation's points.

#include <gtest/gtest.h>

#include <cstring>

#include "params/ui/AlarmEditors.h"
#include "params/ui/CalculationEditor.h"
#include "params/ui/ConnectionEditor.h"
#include "params/ui/EditorPreview.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "support/TempRoot.h"

namespace {

using namespace params;

class Editors : public ::testing::Test {
protected:
    explicit Editors(Model m = Model::RM7) : params(m, shared) {
        std::memcpy(params.bytes().data(), previewParams(m).bytes().data(), params.bytes().size());
        LoggerParams& b = params.block();
        b.limitCount = 3;
        for (std::uint32_t i = 0; i < 3; ++i)
            sys::writeField(b.limits[i].limitName, i == 0 ? u"Hoch" : i == 1 ? u"Tief" : u"Kombi");
    }
    LoggerParams& b() { return params.block(); }
    headless::Loop loop;
    SharedParams shared;
    ModelParams params;
    ParamSessionState state;
};

TEST_F(Editors, ALimitOnTwoLimitsShowsTheLimitListAndKeepsItsOperandWhenPaging) {
    b().limits[2].operation = 3;
    b().limits[2].operandB = 2;
    b().limits[1].operation = 1;
    b().limits[1].operandB = 1;
    state.recordIndex = 2;
    LimitEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Grenzwert:3 von 3");
    EXPECT_TRUE(ed.visible(LimitEditor::kOperandLimit));
    EXPECT_FALSE(ed.visible(LimitEditor::kOperandChannel));
    EXPECT_FALSE(ed.visible(LimitEditor::kOperandEvent));
    EXPECT_EQ(ed.text(LimitEditor::kOperandLimit), u"G2:Tief");
    ed.user().click(RecordEditor::kPrevious);
    EXPECT_TRUE(ed.visible(LimitEditor::kOperandChannel));
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(b().limits[2].operandB, 2u);
    EXPECT_EQ(ed.text(LimitEditor::kOperandLimit), u"G2:Tief");
    EXPECT_EQ(b().limits[1].operandB, 1u);

    // Another operation: its own list, its operand still to be chosen.
    ed.user().choose(LimitEditor::kOperation, u"Messwert A+B");
    EXPECT_EQ(b().limits[2].operation, 1u);
    EXPECT_EQ(b().limits[2].operandB, 0u);
    EXPECT_TRUE(ed.visible(LimitEditor::kOperandChannel));
    EXPECT_EQ(ed.selection(LimitEditor::kOperandChannel), -1);
    ed.user().choose(LimitEditor::kOperandChannel, 1);
    ed.user().choose(LimitEditor::kOperation, 0);
    EXPECT_EQ(b().limits[2].operandB, 0u);  // "Messwert A" has no second operand
    EXPECT_FALSE(ed.visible(LimitEditor::kOperandChannel));
}

TEST_F(Editors, LockTimesOfDay) {
    AlarmEditor ed(params, state, nullptr);
    loop.open(ed);
    ed.user().type(AlarmEditor::kLockFrom, u"6:5");
    ed.user().type(AlarmEditor::kLockUntil, u"7");
    ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(b().alarms[0].lockFrom, 410u);
    EXPECT_EQ(b().alarms[0].lockUntil, 420u);
    ed.user().click(RecordEditor::kPrevious);
    EXPECT_EQ(ed.text(AlarmEditor::kLockFrom), u"06:50");
    EXPECT_EQ(ed.text(AlarmEditor::kLockUntil), u"07:00");

    ed.user().type(AlarmEditor::kLockUntil, u"25:00");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    EXPECT_EQ(ed.focus(), AlarmEditor::kLockUntil);
    EXPECT_NE(loop.messages().back().box.text.find(u"Alarmsperre bis"), std::u16string::npos);
    EXPECT_EQ(b().alarms[0].lockUntil, 420u);
}

TEST_F(Editors, AlarmListWithoutAlarmChannelsOffersOnlyKeiner) {
    b().alarmCount = 0;
    b().eventInputCount = 1;
    EventInputEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.itemCount(EventInputEditor::kAlarm), 1);
    EXPECT_EQ(ed.itemText(EventInputEditor::kAlarm, 0), u"keiner");
    EXPECT_EQ(ed.itemCount(EventInputEditor::kOutput), 5);
}

TEST_F(Editors, DigitalOutputsAreAlwaysFour) {
    DigitalOutputEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Digital-Ausg.:1 von 4");
    ed.user().type(DigitalOutputEditor::kLockFrom, u"22.15");
    for (int i = 0; i < 5; ++i) ed.user().click(RecordEditor::kNext);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Digital-Ausg.:4 von 4");
    EXPECT_EQ(b().digitalOutputs[0].lockFrom, 22u * 60 + 15);
}

class Gw5Editors : public Editors {
protected:
    Gw5Editors() : Editors(Model::GW5x) {}
};

TEST_F(Gw5Editors, LimitListsAreReducedAndAStoredOperationIsKept) {
    b().limits[0].operation = 2;
    b().limits[0].digitalOutput = 3;
    LimitEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.itemCount(LimitEditor::kOperation), 1);
    EXPECT_EQ(ed.itemCount(LimitEditor::kReference), 1);
    EXPECT_EQ(ed.itemCount(LimitEditor::kOutput), 1);
    EXPECT_EQ(ed.itemCount(LimitEditor::kTimer), 1);
    ed.user().click(RecordEditor::kQuit);
    EXPECT_EQ(b().limits[0].operation, 2u);
    EXPECT_EQ(b().limits[0].digitalOutput, 3u);
}

class ConnectionEditorTest : public Editors {
protected:
    void SetUp() override { ASSERT_TRUE(core::createFolders(paths)); }
    void file(const std::filesystem::path& folder, const char* name, std::string_view text) {
        testsupport::writeFile(folder / name, text);
    }
    ConnectionRecord& rec() { return b().connections[0]; }
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
};

TEST_F(ConnectionEditorTest, EmptyProfileFoldersLeaveTheProfileLinesAndCentres) {
    sys::writeField(rec().modemName, u"Altmodem");
    sys::writeField(rec().modemLine4, u"ATX4");
    sys::writeField(rec().smsCentre, u"+4917");
    ConnectionEditor ed(params, state, nullptr, &paths);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"Station BY001 / 4711");
    // No profile: the lists hold what the logger holds, marked as its own.
    EXPECT_EQ(ed.itemCount(ConnectionEditor::kModemType), 1);
    EXPECT_EQ(ed.text(ConnectionEditor::kModemType), u"Altmodem (im Logger)");
    EXPECT_EQ(ed.text(ConnectionEditor::kSms), u"+4917 (im Logger)");
    EXPECT_EQ(ed.itemCount(ConnectionEditor::kPager), 0);  // the record holds no pager centre
    ed.user().click(ConnectionEditor::kPc);
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_EQ(rec().linkType, 1u);
    EXPECT_EQ(sys::readField(rec().modemName), u"Altmodem");
    EXPECT_EQ(sys::readField(rec().modemLine4), u"ATX4");
    EXPECT_EQ(sys::readField(rec().smsCentre), u"+4917");
}

TEST_F(ConnectionEditorTest, ProfilesChosenByNameAndLine2AndCopiedWhenStored) {
    file(paths.modemProfileFolder, "a", "; Kommentar\r\nGSM Neu\r\nAT+CPIN?\r\nATS0=1\r\n");
    file(paths.modemProfileFolder, "b", "Analog\r\nATZ\r\n");
    file(paths.centreProfileFolder, "x", "Netz B\r\n+4917\r\n");
    file(paths.centreProfileFolder, "y", "Netz A\r\n+4917\r\n");
    file(paths.centreProfileFolder, "z", "Pager\r\n+4930\r\n");
    sys::writeField(rec().modemName, u"gsm");
    sys::writeField(rec().smsCentre, u"+4917");
    sys::writeField(rec().pagerCentre, u"+4930");
    sys::writeField(rec().modemLine6, u"alt");
    ConnectionEditor ed(params, state, nullptr, &paths);
    loop.open(ed);
    EXPECT_EQ(ed.text(ConnectionEditor::kModemType), u"GSM Neu");
    EXPECT_EQ(ed.text(ConnectionEditor::kSms), u"Netz B");  // the later of the two with +4917
    EXPECT_EQ(ed.text(ConnectionEditor::kPager), u"Pager");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_EQ(sys::readField(rec().modemName), u"GSM Neu");
    EXPECT_EQ(sys::readField(rec().modemLine2), u"AT+CPIN?");
    EXPECT_EQ(sys::readField(rec().modemLine3), u"ATS0=1");
    EXPECT_EQ(sys::readField(rec().modemLine6), u"");

    // Choosing another modem copies its lines.
    ConnectionEditor again(params, state, nullptr, &paths);
    loop.open(again);
    again.user().choose(ConnectionEditor::kModemType, u"Analog");
    again.user().choose(ConnectionEditor::kSms, u"Pager");
    again.user().click(RecordEditor::kQuit);
    EXPECT_EQ(sys::readField(rec().modemName), u"Analog");
    EXPECT_EQ(sys::readField(rec().modemLine2), u"ATZ");
    EXPECT_EQ(sys::readField(rec().modemLine3), u"");
    EXPECT_EQ(sys::readField(rec().smsCentre), u"+4930");
}

TEST_F(ConnectionEditorTest, ModelsHideWhatTheyDoNotHaveAndKeepIt) {
    ModelParams hv(Model::HV5x, shared);
    hv.block().connections[0].linkType = 2;
    hv.block().connections[0].baud3 = 4;
    ConnectionEditor ed(hv, state, nullptr, &paths);
    loop.open(ed);
    for (int id : {ConnectionEditor::kModem, ConnectionEditor::kPager, ConnectionEditor::kBaud3,
                   ConnectionEditor::kDataKind1})
        EXPECT_FALSE(ed.visible(id)) << id;
    ed.user().click(RecordEditor::kQuit);
    EXPECT_EQ(hv.block().connections[0].linkType, 2u);
    EXPECT_EQ(hv.block().connections[0].baud3, 4u);
}

TEST_F(Editors, CalculationNameCodeAndPoints) {
    b().calculationCount = 1;
    CalculationRecord& q = b().calculations[0];
    sys::writeField(q.calculationName, u"Kurve");
    q.calcCode = 7;
    q.points[0] = {0.5f, 1234567.0f};
    q.points[1] = {0.1234567f, -2.0f};
    CalculationEditor ed(params, state, nullptr);
    loop.open(ed);
    EXPECT_EQ(ed.text(RecordEditor::kTitle), u"BY001 / 4711 Berechnung:1 von 1");
    EXPECT_EQ(ed.text(CalculationEditor::kName), u"Kurve");
    EXPECT_EQ(ed.text(CalculationEditor::kCode), u"7");
    EXPECT_EQ(ed.text(CalculationEditor::pointX(0)), u"0.5");
    EXPECT_EQ(ed.text(CalculationEditor::pointY(0)), u"1234567");
    EXPECT_EQ(ed.text(CalculationEditor::pointY(15)), u"0");
    ed.user().type(CalculationEditor::pointX(15), u"3,25");
    ed.user().type(CalculationEditor::pointY(15), u"x");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_FALSE(ed.ended());
    EXPECT_EQ(ed.focus(), CalculationEditor::pointY(15));
    ed.user().type(CalculationEditor::pointY(15), u"-1");
    ed.user().click(RecordEditor::kQuit);
    EXPECT_TRUE(ed.ended());
    EXPECT_EQ(q.points[1].x, 0.1234567f);  // left as shown: exact
    EXPECT_FLOAT_EQ(q.points[15].x, 3.25f);
    EXPECT_FLOAT_EQ(q.points[15].y, -1.0f);
}

}  // namespace
