#include "params/ui/EditorSamples.h"

#include "platform/sys/LocalText.h"

namespace params {
namespace {

struct SampleChannel {
    const char16_t* name;
    std::uint32_t measurand, input, decimals, measureType;
    float low, high;
};

constexpr SampleChannel kChannels[] = {
    {u"Pegel", 2, 1, 3, 3, 0.0f, 5.0f},
    {u"Wassertemp.", 3, 2, 1, 0, -5.0f, 35.0f},
    {u"Niederschlag", 12, 3, 1, 4, 0.0f, 100.0f},
    {u"Leitf\u00E4higkeit", 6, 42, 0, 1, 0.0f, 2000.0f},
};

void fill(ModelParams& mp) {
    if (mp.model() == Model::GW8) {
        Gw8Params& g = mp.gw8();
        for (std::uint32_t i = 0; i < 4; ++i) {
            Gw8ChannelRecord& c = g.channels[i];
            sys::writeField(c.channelName, kChannels[i].name);
            c.measurand = kChannels[i].measurand;
            c.decimals = kChannels[i].decimals;
            c.active = 1;
            c.interval = 7;
            c.rangeLow = kChannels[i].low;
            c.rangeHigh = kChannels[i].high;
        }
        g.channels[0].offset = 0.125f;
        return;
    }
    LoggerParams& b = mp.block();
    for (std::uint32_t i = 0; i < 4; ++i) {
        ChannelRecord& c = b.channels[i];
        const SampleChannel& s = kChannels[i];
        sys::writeField(c.channelName, s.name);
        sys::writeField(c.sensorName, i == 0 ? u"Drucksonde PS-12" : u"");
        c.measurand = s.measurand;
        c.input = s.input;
        c.decimals = s.decimals;
        c.measureType = s.measureType;
        c.active = 1;
        c.interval = 7;
        c.scaling = ScalingRecord{4.0f, 20.0f, s.low, s.high, 0.0f};
    }
    b.channels[0].hysteresis = 0.005f;
    b.channels[0].serialPort = 2;
    b.channels[0].minFlag = 1;
    b.channels[0].alarmInterval = 5;
    b.channels[1].alarmInterval = 200;  // GW-5x: "min.Messwert abwarten", "immer"
    b.channels[1].calculation = 1;

    const char16_t* limits[] = {u"Hochwasser", u"Niedrigwasser"};
    for (std::uint32_t i = 0; i < 2; ++i) {
        LimitRecord& l = b.limits[i];
        sys::writeField(l.limitName, limits[i]);
        l.active = 1;
        l.channelA = 1;
        l.limit = i == 0 ? 3.5f : 0.4f;
        l.resetValue = i == 0 ? 3.3f : 0.5f;
        l.damping = 3;
        l.alarmChannel = 1;
    }
    if (mp.model() != Model::GW5x) {
        b.limits[1].operation = 3;  // "Grenzwerte A + B" with the first limit
        b.limits[1].operandB = 1;
        b.limits[0].digitalOutput = 1;
        b.limits[0].outputSeconds = 30;
    }
    AlarmRecord& a = b.alarms[0];
    a.active = 1;
    sys::writeField(a.phoneNumber, u"01701234567");
    a.reportAs = 2;
    sys::writeField(a.messageText, u"Pegel Musterbach: Hochwasser");
    a.repeat = 2;
    a.fallbackChannel = 2;
    a.lockFrom = 22 * 60;
    a.lockUntil = 6 * 60 + 30;
    sys::writeField(b.alarms[1].phoneNumber, u"0891234500");

    sys::writeField(b.eventInputs[0].inputName, u"T\u00FCrkontakt");
    b.eventInputs[0].active = 1;
    b.eventInputs[0].damping = 2;
    b.eventInputs[0].alarmChannel = 1;
    b.digitalOutputs[0].lockFrom = 20 * 60;
    b.digitalOutputs[0].lockUntil = 7 * 60;

    CalculationRecord& q = b.calculations[0];
    sys::writeField(q.calculationName, u"Abflusskurve");
    q.calcCode = 1;
    const float points[][2] = {{0.0f, 0.0f}, {0.5f, 0.12f}, {1.0f, 0.85f}, {1.5f, 2.4f}, {2.0f, 5.1f}};
    for (std::size_t k = 0; k < std::size(points); ++k) q.points[k] = {points[k][0], points[k][1]};

    ConnectionRecord& v = b.connections[0];
    v.pcBaud = 5;
    v.modemBaud = 3;
    v.linkType = 2;
    v.connectTime = 60;
    v.redialCount = 3;
    v.redialDelay = 10;
    sys::writeField(v.modemName, u"GSM-Modem Dualband");
    sys::writeField(v.smsCentre, u"+49000000001");
}

}  // namespace

ModelParams& sampleParams(Model model) {
    static bool filled[4] = {};
    ModelParams& p = previewParams(model);
    bool& done = filled[static_cast<std::size_t>(model) % 4];
    if (!done) {
        fill(p);
        done = true;
    }
    return p;
}

}  // namespace params
