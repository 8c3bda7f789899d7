#include "params/ui/ChannelRules.h"

#include <algorithm>
#include <charconv>

#include "datahandling/MeasurandTable.h"
#include "params/protocol/WireFormat.h"
#include "platform/sys/LocalText.h"

namespace params {
namespace {

std::u16string trimmed(std::u16string_view s) {
    while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
    return std::u16string(s);
}

std::u16string name(std::uint32_t code) {
    return trimmed(datahandling::measurandName(static_cast<int>(std::min<std::uint32_t>(code, 1000))));
}

}  // namespace

std::span<const std::u16string_view> intervalList(Model model) {
    std::span<const std::u16string_view> all(kIntervalList);
    return model == Model::RM7 ? all : all.first(all.size() - 1);
}

std::vector<std::u16string> measurandEntries() {
    std::vector<std::u16string> out;
    for (std::uint32_t k = 0; k < kMeasurandEntries; ++k) out.push_back(name(k) + u" / " + unitOf(k));
    return out;
}

std::u16string measurandWithUnit(std::uint32_t code) { return name(code) + u" [ " + unitOf(code) + u" ]"; }

std::u16string unitOf(std::uint32_t code) {
    return trimmed(datahandling::measurandUnit(static_cast<int>(std::min<std::uint32_t>(code, 1000))));
}

std::u16string withDecimals(double value, std::uint32_t decimals) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                           static_cast<int>(std::min<std::uint32_t>(decimals, 3)));
    if (r.ec != std::errc{}) return u"?";
    return sys::fromBytes(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

std::u16string shownReal(float value, std::uint32_t decimals) {
    for (std::uint32_t d = std::min<std::uint32_t>(decimals, 3); d < 3; ++d) {
        const std::u16string text = withDecimals(value, d);
        const std::string bytes = sys::toBytes(text);
        double back = 0;
        const auto r = std::from_chars(bytes.data(), bytes.data() + bytes.size(), back);
        if (r.ec == std::errc{} && static_cast<float>(back) == value) return text;
    }
    return withDecimals(value, 3);
}

std::u16string rangeText(double low, double high, std::uint32_t decimals, std::u16string_view unit) {
    return shownReal(static_cast<float>(low), decimals) + u" .." + shownReal(static_cast<float>(high), decimals) +
           u" [ " + std::u16string(unit) +
           u" ]";
}

// ---- The input list -------------------------------------------------------------------

std::vector<InputEntry> inputList(const LoggerParams& b) {
    std::vector<InputEntry> list{{u"keiner", 0}};
    // Physical inputs have the codes 1..N below the fixed codes from 33 on.
    const std::uint32_t inputs = std::min<std::uint32_t>(b.inputCount, 32);
    for (std::uint32_t i = 1; i <= inputs; ++i) list.push_back({u"Eingang " + formatU32(i), i});
    list.push_back({u"Multisonde 1", 33});
    list.push_back({u"Multisonde 2", 34});
    list.push_back({u"RS-232", 41});
    const std::uint32_t events = limitCount(b.eventInputCount, kEventInputCapacity);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::u16string d = u"D" + formatU32(i + 1) + u": ";
        list.push_back({d + (i < events ? sys::readField(b.eventInputs[i].inputName)
                                        : u"Ereignis-Eing. " + formatU32(i + 1)),
                        42 + i});
    }
    list.push_back({u"D4: Service", 45});
    for (std::uint32_t i = 0; i < kDigitalOutputCount; ++i)
        list.push_back({u"O" + formatU32(i + 1) + u": " + sys::readField(b.digitalOutputs[i].outputName), 46 + i});
    const std::uint32_t channels = limitCount(b.channelCount, kChannelCapacity);
    for (std::uint32_t k = 0; k < channels; ++k)
        list.push_back({u"Messk." + formatU32(k + 1) + u":" + sys::readField(b.channels[k].channelName), 64 + k});
    return list;
}

std::size_t inputPosition(const std::vector<InputEntry>& list, std::uint32_t code) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code) return i;
    return 0;
}

// ---- Variant rule ----------------------------------------------------------------------

std::vector<Message> applyVariantRule(LoggerParams& b, std::uint32_t slot) {
    std::vector<Message> messages;
    const std::uint32_t count = limitCount(b.channelCount, kChannelCapacity);
    if (slot >= kChannelCapacity) return messages;
    ChannelRecord& c = b.channels[slot];
    const std::uint32_t old = c.variant;
    c.variant = 0;
    bool maximum = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == slot) continue;
        const ChannelRecord& other = b.channels[i];
        if (other.measurand != c.measurand || other.variant != c.variant) continue;
        if (c.variant < 9) ++c.variant;
        else maximum = true;
    }
    if (maximum) messages.push_back({u"ACHTUNG: Maximum 10 gleiche Messgr\u00F6ssen m\u00F6glich", u"Messgr\u00F6ssen"});
    if (c.variant != old)
        messages.push_back({u"Variante von " + formatU32(old) + u" auf " + formatU32(c.variant) + u" ge\u00E4ndert!",
                            u"Messgr\u00F6ssen"});
    return messages;
}

// ---- Hysteresis row ----------------------------------------------------------------------

HysteresisRow hysteresisRow(Model model, std::uint32_t measureType, std::uint32_t measurand) {
    HysteresisRow row;
    const bool optimised = measureType == 2 || measureType == 3;
    if (optimised) {
        row.shown = true;
        row.label = u"Hysterese opt.Aufz.:";
        row.unit = u"[ " + unitOf(measurand) + u" ]";
        return row;
    }
    if (model == Model::GW5x && measureType <= 1) {
        row.shown = true;
        row.label = u"Signalstabilit\u00E4t:";
        row.unit = u"[mA]";
        return row;
    }
    row.cleared = true;
    return row;
}

// ---- GW-5x delay ------------------------------------------------------------------------

DelayView delayView(std::uint32_t word) {
    switch (word) {
        case 0: return {0, 0, false};
        case kDelaySensorOn: return {2, 0, false};
        case kDelayWaitMin: return {3, 0, true};
        default: return {1, word, false};
    }
}

std::uint32_t delayWord(std::size_t position, std::uint32_t seconds) {
    switch (position) {
        case 1:
            if (seconds > 50) return 50;
            if (seconds < 1) return 10;
            return seconds;
        case 2: return kDelaySensorOn;
        case 3: return kDelayWaitMin;
        default: return 0;
    }
}

// ---- Set value and dip ------------------------------------------------------------------

double pendingSetValue(std::uint32_t measurand, bool dip, double typed, double horizon) {
    if (measurand != kLevelAboveSea) return typed;
    return dip ? -typed : typed - horizon;
}

double shownSetValue(std::uint32_t measurand, double current, double horizon) {
    return measurand == kLevelAboveSea ? current + horizon : current;
}

std::u16string_view newValueLabel(bool dip) { return dip ? u"Abstich:" : u"Neuer Wert:"; }

std::u16string dipPreview(bool dip, double typed, double horizon) {
    const std::u16string value = withDecimals(horizon - typed, 3);
    return dip ? u"Wert: " + value + u"m\u00FCM" : u"Abstich: " + value + u"m";
}

}  // namespace params
