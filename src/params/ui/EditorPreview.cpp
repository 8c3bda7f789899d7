#include "params/ui/EditorPreview.h"

#include "platform/sys/LocalText.h"

namespace params {
namespace {

void fillPasswords(PasswordRecord (&p)[kPasswordCapacity]) {
    sys::writeField(p[0].userName, u"Verwalter");
    sys::writeField(p[0].password, u"geheim");
    p[0].accessLevel = 0;
    sys::writeField(p[1].userName, u"Messnetz");
    sys::writeField(p[1].password, u"pegel7");
    p[1].accessLevel = 1;
    sys::writeField(p[2].userName, u"Gast");
    sys::writeField(p[2].password, u"gast");
    p[2].accessLevel = 3;
}

void fill(ModelParams& mp) {
    mp.zero();
    if (mp.model() == Model::GW8) {
        Gw8Params& g = mp.gw8();
        sys::writeField(g.ownerCode, u"BY001");
        sys::writeField(g.stationNumber, u"4711");
        sys::writeField(g.stationName, u"Musterbach Pegel");
        g.horizon = 312.45f;
        g.passwordCount = 3;
        g.channelCount = 4;
        fillPasswords(g.passwords);
        mp.formStationIdText();
        return;
    }
    LoggerParams& b = mp.block();
    sys::writeField(b.ownerCode, u"BY001");
    sys::writeField(b.stationNumber, u"4711");
    sys::writeField(b.stationName, u"Musterbach Pegel");
    sys::writeField(b.versionText, mp.model() == Model::RM7 ? u"VRM7 3.12" : u"VGW5 2.04");
    sys::writeField(b.phoneNumber, u"0891234567");
    sys::writeField(b.stationInfo, u"Br\u00FCcke Nord");
    b.horizon = 312.45f;
    b.passwordCount = 3;
    b.channelCount = 4;
    b.limitCount = 2;
    b.alarmCount = 2;
    b.eventInputCount = mp.model() == Model::RM7 ? 1 : 10;
    b.timerCount = 2;
    b.inputCount = 8;
    b.calculationCount = mp.model() == Model::RM7 ? 1 : 0;
    b.momUpdate = 60;
    fillPasswords(b.passwords);
    sys::writeField(b.alarms[0].alarmName, u"Bereitschaft");
    sys::writeField(b.alarms[1].alarmName, u"Zentrale");
    const char16_t* outputs[] = {u"Pumpe", u"Ventil", u"Sirene", u"Reserve"};
    for (u32 i = 0; i < kDigitalOutputCount; ++i) sys::writeField(b.digitalOutputs[i].outputName, outputs[i]);
    TimerRecord& t = b.timers[0];
    sys::writeField(t.timerName, mp.model() == Model::RM7 ? u"Sp\u00FClung" : u"Modem morgens");
    t.active = 1;
    t.repetition = 16;
    t.shift = 730;
    t.duration = 5;
    t.alarmChannel = 1;
    t.digitalOutput = 2;
    sys::writeField(b.timers[1].timerName, u"Abend");
    b.timers[1].shift = 1800;
    b.timers[1].duration = 30;
    b.serialNumber = 12345;
    sys::writeField(b.hardwareText, u"CPU3 / 16K");
    sys::writeField(b.calibrationText, u"12.03.2007");
    mp.formStationIdText();
}

}  // namespace

Model previewModel(Model fallback) {
    const std::string& name = ui::previewOption();
    if (name.empty()) return fallback;
    return modelByName(name).value_or(fallback);
}

ModelParams& previewParams(Model model) {
    static ModelParams hv(Model::HV5x), gw8(Model::GW8), gw5(Model::GW5x), rm7(Model::RM7);
    ModelParams* p = &rm7;
    if (model == Model::HV5x) p = &hv;
    if (model == Model::GW8) p = &gw8;
    if (model == Model::GW5x) p = &gw5;
    static bool filled = false;
    if (!filled) {
        for (ModelParams* each : {&hv, &gw8, &gw5, &rm7}) fill(*each);
        filled = true;
    }
    return *p;
}

ParamSessionState& previewState() {
    static ParamSessionState state;
    return state;
}

}  // namespace params
