#include "params/protocol/RecordCodec.h"

#include <cstring>

#include "params/protocol/LoggerParams.h"
#include "params/protocol/ParamTime.h"
#include "params/protocol/WireFormat.h"

namespace params {
namespace {

template <class T>
T get(const std::byte* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void put(std::byte* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

std::u16string getText(const std::byte* p, std::size_t capacity) {
    std::u16string s;
    for (std::size_t i = 0; i < capacity; ++i) {
        char16_t c = get<char16_t>(p + 2 * i);
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

// Cut to capacity - 1 and terminated; the rest of the field is cleared.
void putText(std::byte* p, std::size_t capacity, std::u16string_view text) {
    if (capacity == 0) return;
    for (std::size_t i = 0; i < capacity; ++i)
        put<char16_t>(p + 2 * i, i + 1 < capacity && i < text.size() ? text[i] : u'\0');
}

// The channel's serial port, which decides whether its "Min" flag may be set.
std::uint32_t serialPortOf(const std::byte* channel) {
    return get<std::uint32_t>(channel + offsetof(ChannelRecord, serialPort));
}

bool stores(std::uint8_t use, Direction d) { return use & (d == Direction::Answer ? kRead : kSend); }

void decodeField(const FieldSpec& f, std::byte* slot, std::u16string_view text, Direction d) {
    std::byte* p = slot + f.offset;
    switch (f.type) {
        case FieldType::U32: put(p, parseU32(text)); break;
        case FieldType::MinFlag: put(p, serialPortOf(slot) ? parseU32(text) : 0u); break;
        case FieldType::F32: put(p, parseF32(text)); break;
        case FieldType::Text: putText(p, f.capacity, text); break;
        case FieldType::Word: break;
        case FieldType::ClockTime:
            put(p, d == Direction::Answer ? parseClockTime(text) : parsePutClockTime(text));
            break;
        case FieldType::TimerShift: put(p, parseTimerShift(text)); break;
        case FieldType::PointPair: {
            std::size_t tab = text.find(u'\t');
            put(p, parseF32(text.substr(0, tab)));
            put(p + 4, tab == std::u16string_view::npos ? 0.0f : parseF32(text.substr(tab + 1)));
            break;
        }
    }
}

}  // namespace

std::optional<Kind> lineKind(std::u16string_view line) {
    static constexpr Kind kKinds[] = {
        Kind::Logger,      Kind::Connection, Kind::Password,   Kind::Channel,      Kind::Scaling,
        Kind::Limit,       Kind::Alarm,      Kind::EventInput, Kind::Timer,        Kind::DigitalOutput,
        Kind::Calculation, Kind::DateTime,   Kind::Hardware,   Kind::DataDeletion, Kind::SetValue,
    };
    if (line.size() < 7 || line[4] != u'/' || line[6] != u'/') return std::nullopt;
    for (Kind k : kKinds) {
        auto name = wireName(k);
        if (name && line.substr(1, 3) == name->group && line[5] == name->letter) return k;
    }
    return std::nullopt;
}

std::uint32_t lineSlot(std::u16string_view line) {
    std::uint32_t n = parseU32(line.size() > 7 ? line.substr(7) : std::u16string_view());
    return n == 0 ? 0 : n - 1;
}

std::byte* slotBytes(std::span<std::byte> block, const RecordSpec& spec, std::uint32_t slot) {
    return block.data() + spec.base + static_cast<std::size_t>(spec.slotSize) * slot;
}

const std::byte* slotBytes(std::span<const std::byte> block, const RecordSpec& spec, std::uint32_t slot) {
    return block.data() + spec.base + static_cast<std::size_t>(spec.slotSize) * slot;
}

std::uint32_t recordsInUse(std::span<const std::byte> block, const RecordSpec& spec) {
    if (spec.countOffset < 0) return spec.capacity;
    return limitCount(get<std::uint32_t>(block.data() + spec.countOffset), spec.capacity);
}

std::u16string linePrefix(char16_t type, Kind kind, std::uint32_t number, char16_t sub) {
    auto name = wireName(kind);
    if (!name) return {};
    std::u16string s(1, type);
    s += name->group;
    s += u'/';
    s += name->letter;
    s += u'/';
    s += formatU32(number);
    s += u'/';
    s += sub;
    return s;
}

void decodeRecord(const ModelTable& model, const RecordSpec& spec, std::byte* slot,
                  const FieldSplit& fields, Direction direction) {
    std::size_t i = 0;
    for (const FieldSpec& f : spec.fields) {
        std::uint8_t use = f.useFor(model.id);
        if (use == kAbsent) continue;
        if (f.type != FieldType::Word && stores(use, direction)) decodeField(f, slot, fields[i], direction);
        ++i;
    }
}

std::u16string rawText(const FieldSpec& f, const std::byte* slot) { return getText(slot + f.offset, f.capacity); }

std::u16string fieldText(const ModelTable& model, const FieldSpec& f, const std::byte* slot) {
    const std::byte* p = slot + f.offset;
    switch (f.type) {
        case FieldType::U32: return formatU32(get<std::uint32_t>(p));
        case FieldType::MinFlag: return formatU32(serialPortOf(slot) ? get<std::uint32_t>(p) : 0u);
        case FieldType::F32: return formatF32(get<float>(p));
        case FieldType::Text: return wireText(getText(p, f.capacity));
        case FieldType::Word: return widen(f.name);
        case FieldType::ClockTime: return formatClockTime(get<std::uint32_t>(p), !model.unpaddedClockTimes);
        case FieldType::TimerShift: return formatTimerShift(get<std::uint32_t>(p));
        case FieldType::PointPair: return formatG(get<float>(p)) + u'\t' + formatG(get<float>(p + 4));
    }
    return {};
}

std::u16string encodeFields(const ModelTable& model, const RecordSpec& spec, const std::byte* slot,
                            Direction direction) {
    std::u16string out;
    for (const FieldSpec& f : spec.fields) {
        std::uint8_t use = f.useFor(model.id);
        if (use == kAbsent) continue;
        out += u'/';
        if (direction == Direction::Put && f.type != FieldType::Word) {
            if (use & kSendZero) {
                out += u'0';
                continue;
            }
            if (!(use & kSend)) {  // answer-only fields close the line
                out.pop_back();
                break;
            }
        }
        out += fieldText(model, f, slot);
    }
    return out;
}

}  // namespace params
