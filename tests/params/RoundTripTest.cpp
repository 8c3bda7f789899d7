// For every model: a block with a different value in every field, sent as put
// lines, the puts turned into the matching answers, read into an empty block,
// gives back every field the model both sends and reads.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ParamTestSupport.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "support/ModelNames.h"

namespace {

using namespace params;

std::size_t fieldWidth(const FieldSpec& f) {
    switch (f.type) {
        case FieldType::Text: return f.capacity * sizeof(char16_t);
        case FieldType::PointPair: return 8;
        case FieldType::Word: return 0;
        default: return 4;
    }
}

template <class T>
void put(std::byte* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Every wire field of every slot gets its own value.
void fillVaried(ModelParams& params) {
    const ModelTable& model = params.table();
    std::uint32_t seed = 0;
    for (const RecordSpec& r : model.records)
        for (std::uint32_t slot = 0; slot < r.capacity; ++slot) {
            std::byte* s = slotBytes(params.bytes(), r, slot);
            for (const FieldSpec& f : r.fields) {
                if (f.useFor(model.id) == kAbsent) continue;
                std::byte* p = s + f.offset;
                ++seed;
                switch (f.type) {
                    case FieldType::U32:
                    case FieldType::MinFlag: put<std::uint32_t>(p, seed * 7 % 1000 + 1); break;
                    case FieldType::F32: put<float>(p, static_cast<float>(seed) * 1.125f - 50.0f); break;
                    case FieldType::ClockTime: put<std::uint32_t>(p, seed * 37 % 1440); break;
                    case FieldType::TimerShift: put<std::uint32_t>(p, seed % 24 * 100 + seed % 60); break;
                    case FieldType::PointPair:
                        put<float>(p, static_cast<float>(seed) * 0.5f);
                        put<float>(p + 4, -static_cast<float>(seed) * 0.25f);
                        break;
                    case FieldType::Text: {
                        std::u16string text = u"T" + std::u16string(1, char16_t(u'A' + seed % 26)) +
                                              u"äÖß " + std::u16string(seed % 40, u'x');
                        text.resize(std::min<std::size_t>(text.size(), f.capacity - 1u));
                        for (std::size_t i = 0; i < f.capacity; ++i)
                            put<char16_t>(p + 2 * i, i < text.size() ? text[i] : u'\0');
                        break;
                    }
                    case FieldType::Word: break;
                }
            }
        }
}

void setCounts(ModelParams& params) {
    if (params.model() == Model::GW8) {
        params.gw8().passwordCount = 7;
        params.gw8().channelCount = 16;
        return;
    }
    LoggerParams& b = params.block();
    b.passwordCount = 7, b.channelCount = 16, b.limitCount = 32, b.eventInputCount = 3;
    b.alarmCount = 11, b.timerCount = 4, b.calculationCount = 5;
}

// Every put line of the model: the write chain with the block's counts, and
// every connection slot.
std::vector<std::string> allPuts(const ModelParams& params) {
    std::vector<std::string> lines;
    for (Kind kind : params.table().writeChain) {
        const RecordSpec* spec = params.table().record(kind);
        std::uint32_t n = kind == Kind::Connection ? spec->capacity : recordsInUse(params.bytes(), *spec);
        for (std::uint32_t slot = 0; slot < n; ++slot)
            if (auto line = formatPut(params, static_cast<std::uint32_t>(kind), slot, sys::systemClock(), false))
                lines.push_back(*line);
    }
    return lines;
}

class RoundTrip : public ::testing::TestWithParam<Model> {};

TEST_P(RoundTrip, EveryFieldSentAndReadComesBack) {
    paramtest::Block source(GetParam());
    fillVaried(source.params);
    setCounts(source.params);
    paramtest::Block target(GetParam());
    PlainLineHost host;

    std::vector<std::string> puts = allPuts(source.params);
    ASSERT_FALSE(puts.empty());
    for (std::string line : puts) {
        ASSERT_EQ(line.substr(0, 1), "P");
        ASSERT_EQ(line.back(), '\r');
        line[0] = 'A';
        line.pop_back();
        EXPECT_EQ(paramtest::feed(target.params, host, line), 1) << line;
    }

    const ModelTable& model = source.params.table();
    int compared = 0;
    for (const RecordSpec& r : model.records) {
        if (!r.read || !r.sent) continue;
        std::uint32_t n = r.kind == Kind::Connection ? r.capacity : recordsInUse(source.params.bytes(), r);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            const std::byte* a = slotBytes(std::as_const(source.params).bytes(), r, slot);
            const std::byte* b = slotBytes(std::as_const(target.params).bytes(), r, slot);
            for (const FieldSpec& f : r.fields) {
                std::uint8_t use = f.useFor(model.id);
                if (!(use & kRead) || !(use & kSend) || f.type == FieldType::Word) continue;
                EXPECT_EQ(std::memcmp(a + f.offset, b + f.offset, fieldWidth(f)), 0)
                    << r.name << "[" << slot + 1 << "]." << f.name << ": "
                    << sys::toUtf8(fieldText(model, f, a)) << " came back as " << sys::toUtf8(fieldText(model, f, b));
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 50);
}

INSTANTIATE_TEST_SUITE_P(AllModels, RoundTrip,
                         ::testing::Values(Model::RM7, Model::GW5x, Model::HV5x, Model::GW8),
                         testsupport::ModelTestName());

}  // namespace
