#include "support/VariedBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "params/protocol/RecordCodec.h"
#include "platform/sys/LocalText.h"

namespace paramtest {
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

void fillField(const FieldSpec& f, std::byte* p, std::uint32_t seed, bool shortLines) {
    const std::uint32_t small = shortLines ? seed % 100 : seed;
    switch (f.type) {
        case FieldType::U32:
        case FieldType::MinFlag: put<std::uint32_t>(p, seed * 7 % 1000 + 1); break;
        case FieldType::F32: put<float>(p, static_cast<float>(seed) * 1.125f - 50.0f); break;
        case FieldType::ClockTime: put<std::uint32_t>(p, seed * 37 % 1440); break;
        case FieldType::TimerShift: put<std::uint32_t>(p, seed % 24 * 100 + seed % 60); break;
        case FieldType::PointPair:
            put<float>(p, static_cast<float>(small) * 0.5f);
            put<float>(p + 4, -static_cast<float>(small) * 0.25f);
            break;
        case FieldType::Text: {
            std::u16string text = u"T" + std::u16string(1, static_cast<char16_t>(u'A' + seed % 26)) + u"äÖß " +
                                  std::u16string(seed % (shortLines ? 12 : 40), u'x');
            text.resize(std::min<std::size_t>(text.size(), f.capacity - 1u));
            for (std::size_t i = 0; i < f.capacity; ++i) put<char16_t>(p + 2 * i, i < text.size() ? text[i] : u'\0');
            break;
        }
        case FieldType::Word: break;
    }
}

}  // namespace

void fillVaried(ModelParams& params, bool shortLines) {
    const ModelTable& model = params.table();
    std::uint32_t seed = 0;
    for (const RecordSpec& r : model.records)
        for (std::uint32_t slot = 0; slot < r.capacity; ++slot)
            for (const FieldSpec& f : r.fields)
                if (f.useFor(model.id) != kAbsent) fillField(f, slotBytes(params.bytes(), r, slot) + f.offset, ++seed, shortLines);
    if (params.model() == Model::GW8) {
        params.gw8().passwordCount = 7;
        params.gw8().channelCount = 16;
        return;
    }
    LoggerParams& b = params.block();
    b.passwordCount = 7, b.channelCount = 16, b.limitCount = 32, b.eventInputCount = 3;
    b.alarmCount = 11, b.timerCount = 4, b.calculationCount = 5;
}

int expectSameSentFields(const ModelParams& source, const ModelParams& target) {
    const ModelTable& model = source.table();
    int compared = 0;
    for (const RecordSpec& r : model.records) {
        if (!r.read || !r.sent) continue;
        std::uint32_t n = recordsInUse(source.bytes(), r);
        for (std::uint32_t slot = 0; slot < n; ++slot) {
            const std::byte* a = slotBytes(source.bytes(), r, slot);
            const std::byte* b = slotBytes(target.bytes(), r, slot);
            for (const FieldSpec& f : r.fields) {
                std::uint8_t use = f.useFor(model.id);
                if (!(use & kRead) || !(use & kSend) || f.type == FieldType::Word) continue;
                EXPECT_EQ(std::memcmp(a + f.offset, b + f.offset, fieldWidth(f)), 0)
                    << r.name << "[" << slot + 1 << "]." << f.name << ": " << sys::toUtf8(fieldText(model, f, a))
                    << " came back as " << sys::toUtf8(fieldText(model, f, b));
                ++compared;
            }
        }
    }
    return compared;
}

}  // namespace paramtest
