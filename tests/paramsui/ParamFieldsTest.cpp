// The readable parameter set: every field a model uses is named in German,
// values read as the editors show them, and compare() finds exactly the fields
// that were changed.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "params/protocol/RecordCodec.h"
#include "params/protocol/WireFormat.h"
#include "params/ui/ParamFields.h"
#include "platform/sys/LocalText.h"
#include "support/ModelNames.h"
#include "support/VariedBlock.h"

namespace {

using namespace params;

std::map<std::string, ReadableField> byKey(const std::vector<ReadableField>& fields) {
    std::map<std::string, ReadableField> out;
    for (const ReadableField& f : fields) out[f.key] = f;
    return out;
}

std::string keyOf(const RecordSpec& spec, std::uint32_t slot, const FieldSpec& f) {
    std::string key(spec.name);
    if (spec.slotSize != 0) key += "[" + std::to_string(slot + 1) + "]";
    return key + "." + std::string(f.name);
}

bool inUse(const FieldSpec& f, Model m) {
    return (f.useFor(m) & (kRead | kSend)) && f.type != FieldType::Word;
}

// Changes a field so that its stored value differs.
void change(const FieldSpec& f, std::byte* slot) {
    std::byte* p = slot + f.offset;
    switch (f.type) {
        case FieldType::F32:
        case FieldType::PointPair: {
            float v;
            std::memcpy(&v, p, sizeof v);
            v += 1.0f;
            std::memcpy(p, &v, sizeof v);
            break;
        }
        case FieldType::Text: {
            char16_t c;
            std::memcpy(&c, p, sizeof c);
            c = c == u'Q' ? u'R' : u'Q';
            std::memcpy(p, &c, sizeof c);
            break;
        }
        default: {  // numbers, times of day, the timer shift
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            v = v % 1439 + 1;  // another valid minute of the day, and another number
            if (f.type == FieldType::TimerShift) v = v % 2300 + 1;
            std::memcpy(p, &v, sizeof v);
            break;
        }
    }
}

class ParamFieldsAllModels : public ::testing::TestWithParam<Model> {};

}  // namespace

TEST_P(ParamFieldsAllModels, EveryFieldInUseIsNamedAndNoUnusedRecordShows) {
    SharedParams shared;
    ModelParams p(GetParam(), shared);
    paramtest::fillVaried(p, true);
    const ModelTable& model = p.table();
    const auto fields = byKey(describe(p));
    int named = 0;
    for (const RecordSpec& spec : model.records) {
        const std::uint32_t n = recordsInUse(p.bytes(), spec);
        for (std::uint32_t slot = 0; slot < spec.capacity; ++slot)
            for (const FieldSpec& f : spec.fields) {
                if (!inUse(f, model.id)) continue;
                auto it = fields.find(keyOf(spec, slot, f));
                if (slot >= n) {
                    EXPECT_EQ(it, fields.end()) << keyOf(spec, slot, f) << " is not in use";
                    continue;
                }
                ASSERT_NE(it, fields.end()) << keyOf(spec, slot, f);
                // A German label, not the code's name; a value to read.
                EXPECT_NE(it->second.field, widen(f.name)) << it->first;
                EXPECT_FALSE(it->second.record.empty()) << it->first;
                EXPECT_FALSE(it->second.text.empty()) << it->first;
                ++named;
            }
    }
    EXPECT_GT(named, 20);
    EXPECT_EQ(fields.at("logger.stationNumber").field, u"Stations-Nr.");
}

TEST_P(ParamFieldsAllModels, CompareFindsExactlyTheChangedFields) {
    SharedParams s1, s2;
    ModelParams a(GetParam(), s1), b(GetParam(), s2);
    paramtest::fillVaried(a, true);
    std::memcpy(b.bytes().data(), a.bytes().data(), a.bytes().size());
    EXPECT_TRUE(compare(a, b).empty());

    // Every third field of every record in use, counts aside (they change which
    // records are in use, which has a test of its own).
    const ModelTable& model = a.table();
    std::set<std::string> changed;
    int k = 0;
    for (const RecordSpec& spec : model.records)
        for (std::uint32_t slot = 0; slot < recordsInUse(b.bytes(), spec); ++slot)
            for (const FieldSpec& f : spec.fields) {
                if (!inUse(f, model.id) || (spec.kind == Kind::Logger && f.name.ends_with("Count"))) continue;
                if (++k % 3 != 0) continue;
                change(f, slotBytes(b.bytes(), spec, slot));
                changed.insert(keyOf(spec, slot, f));
            }
    ASSERT_GT(changed.size(), 10u);

    std::set<std::string> found;
    for (const SetDifference& d : compare(a, b)) {
        EXPECT_FALSE(d.field.empty()) << d.key;
        EXPECT_NE(d.textA, d.textB) << d.key;
        found.insert(d.key);
    }
    EXPECT_EQ(found, changed);
}

INSTANTIATE_TEST_SUITE_P(AllModels, ParamFieldsAllModels, ::testing::ValuesIn(kAllModels),
                         testsupport::ModelTestName{});

namespace {

class ParamFieldsRm7 : public ::testing::Test {
protected:
    ParamFieldsRm7() : p(Model::RM7, shared) {
        LoggerParams& b = p.block();
        sys::writeField(b.stationName, u"Br\u00FCcke");
        b.horizon = 412.25f;
        b.channelCount = 2;
        b.inputCount = 4;
        b.alarmCount = 1;
        b.timerCount = 1;
        sys::writeField(b.alarms[0].alarmName, u"Hochwasser");
        ChannelRecord& c = b.channels[1];
        sys::writeField(c.channelName, u"Pegel");
        c.active = 1;
        c.measurand = 2;
        c.input = 42;
        c.measureType = 3;
        c.decimals = 2;
        c.hysteresis = 0.5f;
        c.interval = 7;
        c.scaling.signalLow = 4;
        c.scaling.valueHigh = 2.5f;
        b.channels[0].measurand = 12;
        b.channels[0].measureType = 9;
        b.timers[0].duration = 5;
        b.timers[0].shift = 730;
        b.timers[0].alarmChannel = 1;
        b.connections[3].pcBaud = 3;
    }
    std::u16string text(const std::string& key) const {
        const auto fields = byKey(describe(p));
        auto it = fields.find(key);
        return it == fields.end() ? u"(fehlt)" : it->second.record + u" " + it->second.field + u": " + it->second.text;
    }
    SharedParams shared;
    ModelParams p;
};

}  // namespace

TEST_F(ParamFieldsRm7, ValuesReadAsTheEditorsShowThem) {
    const std::pair<const char*, const char16_t*> cases[] = {
        {"logger.stationName", u"Logger Stationsname: Br\u00FCcke"},
        {"logger.horizon", u"Logger Horizont: 412.250 m\u00FCM"},
        {"channel[2].active", u"Messkanal 2 Ein / Aus: Ein"},
        {"channel[2].measurand", u"Messkanal 2 Messgr\u00F6sse: Pegel m\u00FCM / m\u00FCM"},
        {"channel[2].input", u"Messkanal 2 Eingang: D1: Ereignis-Eing. 1"},
        {"channel[2].measureType", u"Messkanal 2 Messart: Mom. opt."},
        {"channel[2].interval", u"Messkanal 2 Intervall: 15 min"},
        {"channel[2].decimals", u"Messkanal 2 Kommastellen: 2"},
        {"channel[2].hysteresis", u"Messkanal 2 Hysterese: 0.50 m\u00FCM"},
        {"scaling[2].signalLow", u"Messkanal 2 Signalwert Unterer: 4.000 mA"},
        {"scaling[2].valueHigh", u"Messkanal 2 Messwert Oberer: 2.50 m\u00FCM"},
        {"scaling[1].signalLow", u"Messkanal 1 Signalwert Unterer: 0.000 Imp."},
        {"channel[1].measureType", u"Messkanal 1 Messart: unbekannt (9)"},
        {"timer[1].duration", u"Timer 1 Dauer: 05 min"},
        {"timer[1].shift", u"Timer 1 Verschiebung: 07:30"},
        {"timer[1].alarmChannel", u"Timer 1 Alarmkanal: A1:Hochwasser"},
        {"connection[4].pcBaud", u"Verbindung 4 PC Baudrate: 9600"},
        {"connection[1].pcBaud", u"Verbindung 1 PC Baudrate: 1200"},
        {"connection[2].pcBaud", u"(fehlt)"},  // not set up
        {"channel[3].active", u"(fehlt)"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(sys::toUtf8(text(key)), sys::toUtf8(expected)) << key;
}

TEST_F(ParamFieldsRm7, DifferencesBelowTheShownDecimalsAndOfCountsAreNamed) {
    SharedParams other;
    ModelParams q(Model::RM7, other);
    std::memcpy(q.bytes().data(), p.bytes().data(), p.bytes().size());
    q.block().channels[1].hysteresis = 0.501f;  // shown "0.50" with two decimals
    auto d = compare(p, q);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(differenceLine(d[0]), "Messkanal 2 Hysterese: 0.500 m\u00FCM \u2192 0.501 m\u00FCM");
    // Fewer decimals and a changed value at once: the change still shows.
    q.block().channels[1].hysteresis = 0.05f;
    q.block().channels[1].decimals = 0;
    d = compare(p, q);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(differenceLine(d[1]), "Messkanal 2 Hysterese: 0.500 m\u00FCM \u2192 0.050 m\u00FCM");
    q.block().channels[1].decimals = 2;
    q.block().channels[1].hysteresis = 0.5f;
    q.block().channels[0].measureType = 11;  // unknown either way: the numbers named
    p.block().channels[0].measureType = 10;
    d = compare(p, q);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(differenceLine(d[0]), "Messkanal 1 Messart: unbekannt (10) \u2192 unbekannt (11)");
    q.block().channels[0].measureType = 10;

    q.block().channelCount = 1;
    d = compare(p, q);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(differenceLine(d[0]), "Logger Messkan\u00E4le: 2 \u2192 1");
    EXPECT_EQ(d[1].key, "channel[2]");
    EXPECT_EQ(differenceLine(d[1]), "Messkanal 2: vorhanden \u2192 fehlt");
    d = compare(q, p);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(differenceLine(d[1]), "Messkanal 2: fehlt \u2192 vorhanden");
}

TEST(ParamFields, OtherModelsNameTheirOwnWords) {
    SharedParams s1, s2, s3;
    ModelParams gw8(Model::GW8, s1), gw5(Model::GW5x, s2), hv5(Model::HV5x, s3);
    gw8.gw8().channelCount = 1;
    gw8.gw8().channels[0].measurand = 1;
    gw8.gw8().channels[0].decimals = 1;
    gw8.gw8().channels[0].offset = 0.26f;
    gw5.block().channelCount = 1;
    gw5.block().channels[0].alarmInterval = 30;
    gw5.block().timerCount = 1;
    hv5.block().channelCount = 1;
    hv5.block().channels[0].interval = 10;
    auto fields8 = byKey(describe(gw8)), fields5 = byKey(describe(gw5)), fieldsH = byKey(describe(hv5));
    EXPECT_EQ(sys::toUtf8(fields8.at("channel[1].measurand").text), "Pegel m [ m ]");
    EXPECT_EQ(sys::toUtf8(fields8.at("channel[1].offset").text), "0.3 m");  // one decimal
    EXPECT_EQ(sys::toUtf8(fields8.at("logger.passwordCount").field), "Anzahl Passw\u00F6rter");
    EXPECT_EQ(sys::toUtf8(fields5.at("channel[1].alarmInterval").field + u": " +
                          fields5.at("channel[1].alarmInterval").text),
              "Verz.: Messverz. 30 s");
    EXPECT_EQ(sys::toUtf8(fields5.at("timer[1].timerName").record), "Zeitfenster 1");
    EXPECT_EQ(sys::toUtf8(fields5.at("logger.eventInputCount").field), "Anzahl Werte f\u00FCr Mittelwert");
    // HV-5x has no "ohne Abschluss".
    EXPECT_EQ(sys::toUtf8(fieldsH.at("channel[1].interval").text), "unbekannt (10)");
}
