#include "datahandling/GraphModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "datahandling/RawLineReader.h"
#include "datahandling/ViewerTexts.h"

namespace datahandling {
namespace {

constexpr double kCoordinateLimit = 1000000;

std::int32_t toCoordinate(double v) {
    if (!(v > -kCoordinateLimit)) return -static_cast<std::int32_t>(kCoordinateLimit);
    if (v > kCoordinateLimit) return static_cast<std::int32_t>(kCoordinateLimit);
    return static_cast<std::int32_t>(std::trunc(v));
}

sys::LocalText ascii(const char* s) { return sys::fromBytes(s); }

// "%02u.%02u.%02d %02u:%02u" with a two-digit or the full year.
sys::LocalText dateText(const CivilTime& t, bool twoDigitYear) {
    char buf[64];
    int year = twoDigitYear ? ((t.year % 100) + 100) % 100 : t.year;
    std::snprintf(buf, sizeof buf, "%02u.%02u.%02d %02u:%02u", unsigned(t.day), unsigned(t.month), year,
                  unsigned(t.hour), unsigned(t.minute));
    return ascii(buf);
}

}  // namespace

GraphModel::GraphModel() = default;
GraphModel::~GraphModel() = default;

void GraphModel::reset(int currentChannel) {
    reader_.reset();
    messages_.clear();
    for (auto& s : scales_) s = ChannelScale{};
    selection_ = ChannelSelection{};
    count_ = 0;
    truncated_ = false;
    current_ = std::clamp(currentChannel, 0, core::kChannelCount - 1);
    cursor_ = 0;
    firstTime_ = lastTime_ = 0;
    hscale_ = 1;
}

GraphOpenStatus GraphModel::open(const std::string& path, int currentChannel) {
    reset(currentChannel);
    try {
        store_.assign(kGraphStoreSize, DataRecord{});
        points_.assign(kGraphStoreSize, GraphPoint{});
        x_.assign(kGraphStoreSize, 0);
    } catch (const std::bad_alloc&) {
        store_ = {};
        points_ = {};
        x_ = {};
        return GraphOpenStatus::NoMemory;
    }

    RawLineReader file;
    if (!file.open(path)) return GraphOpenStatus::CannotOpen;
    if (!file.skipToFirstSoh()) return file.failed() ? GraphOpenStatus::CannotOpen : GraphOpenStatus::NoSoh;

    std::string_view line;
    while (file.next(line)) {
        switch (classifyLine(line)) {
            case LineKind::Header:
                if (!reader_.readHeader(line)) messages_.push_back(headNotCompleteMessage(line));
                break;
            case LineKind::ChannelDefinition:
                reader_.readChannelLine(line);
                break;
            case LineKind::Stx:
                reader_.readStx();
                break;
            case LineKind::Data:
                if (!dataLineHasTime(line)) break;
                // Past the last slot, lines still pass through the spare slot so
                // that running sums stay right; they are not shown.
                reader_.decodeDataLine(line, store_[static_cast<std::size_t>(count_)]);
                if (count_ < kGraphMaxRecords)
                    ++count_;
                else
                    truncated_ = true;
                break;
            default:
                break;
        }
        if (isEotLine(line)) break;
    }
    if (file.failed()) return GraphOpenStatus::CannotOpen;

    computeScales();
    if (truncated_) messages_.emplace_back(kNotAllShownText);
    if (!currentHasData()) messages_.emplace_back(kNoChannelDataText);
    return GraphOpenStatus::Ok;
}

void GraphModel::computeScales() {
    auto& channels = reader_.channels();
    for (int c = 0; c < channelCount(); ++c) {
        ChannelScale& s = scales_[c];
        for (int r = 0; r < count_; ++r) {
            const DataRecord& rec = store_[static_cast<std::size_t>(r)];
            if (!rec.isPresent(c)) continue;
            float v = rec.values[c];
            if (!s.hasData) {
                s.hasData = true;
                s.minimum = s.maximum = v;
            } else if (v < s.minimum) {
                s.minimum = v;
            } else if (v > s.maximum) {
                s.maximum = v;
            }
        }
        const core::ChannelInfo& ch = channels[c];
        s.span = s.maximum - s.minimum;
        float rangeSpan = (ch.rangeHigh - ch.rangeLow) / 100.0f;
        if (s.span < rangeSpan) s.span = rangeSpan;
        if (!(s.span > 0)) s.span = 1.0f / float(kPowerOfTen[effectiveDecimals(ch.decimals)]);
        s.verticalScale = double(s.span) / -double(kGraphHeight);
        channels[c].hasData = s.hasData ? 1 : 0;
    }

    if (count_ > 0) {
        firstTime_ = store_[0].time;
        lastTime_ = store_[static_cast<std::size_t>(count_ - 1)].time;
    }
    hscale_ = lastTime_ != firstTime_ ? double(lastTime_ - firstTime_) / kGraphWidth : 1.0;
    for (int r = 0; r < count_; ++r)
        x_[static_cast<std::size_t>(r)] =
            toCoordinate(double(store_[static_cast<std::size_t>(r)].time - firstTime_) / hscale_) + kGraphLeft;
}

std::u16string_view GraphModel::statusText(GraphOpenStatus s) {
    switch (s) {
        case GraphOpenStatus::Ok: return {};
        case GraphOpenStatus::NoMemory: return kNoMemoryText;
        case GraphOpenStatus::CannotOpen: return kNoDataText;
        case GraphOpenStatus::NoSoh: return kGraphFileDefectText;
    }
    return {};
}

ChannelStep GraphModel::previousChannel() {
    if (current_ <= 0) return ChannelStep::AtFirst;
    --current_;
    return ChannelStep::Moved;
}

ChannelStep GraphModel::nextChannel() {
    if (current_ >= channelCount() - 1) return ChannelStep::AtLast;
    ++current_;
    return ChannelStep::Moved;
}

ChannelSelection GraphModel::selection() const {
    ChannelSelection s = selection_;
    s.currentChannel = current_;
    return s;
}

void GraphModel::moveCursor(CursorStep step) {
    int page = scrollPage();
    switch (step) {
        case CursorStep::StepBack:
            if (cursor_ > 0) --cursor_;
            break;
        case CursorStep::StepForward:
            if (cursor_ < count_ - 1) ++cursor_;
            break;
        case CursorStep::PageBack:
            cursor_ = std::max(cursor_ - page, 0);
            break;
        case CursorStep::PageForward:
            cursor_ = std::max(std::min(cursor_ + page + page / 10, count_ - 1), 0);
            break;
    }
}

void GraphModel::jumpCursor(int position) { cursor_ = std::clamp(position, 0, scrollMax()); }

CursorStep GraphModel::tapStep(int x, int y) {
    bool right = x > kGraphSplitX, lower = y > kGraphSplitY;
    if (lower) return right ? CursorStep::PageForward : CursorStep::PageBack;
    return right ? CursorStep::StepForward : CursorStep::StepBack;
}

std::vector<int> GraphModel::channelsToDraw() const {
    std::vector<int> out;
    for (int c = 0; c < channelCount(); ++c)
        if (c == current_ || selection_.shown[static_cast<std::size_t>(c)]) out.push_back(c);
    return out;
}

std::int32_t GraphModel::yOf(float value, int channel) const {
    const ChannelScale& s = scales_[channel];
    return toCoordinate((double(value) - double(s.maximum)) / s.verticalScale) + kGraphTop;
}

GraphPoint GraphModel::pointOf(int record, int channel) const {
    const auto r = static_cast<std::size_t>(record);
    return {x_[r], yOf(store_[r].values[channel], channel)};
}

std::span<const GraphPoint> GraphModel::channelPoints(int channel) {
    std::size_t n = 0;
    const std::uint32_t bit = 1u << channel;
    const ChannelScale& s = scales_[channel];
    const double maximum = s.maximum, scale = s.verticalScale;
    for (int r = 0; r < count_; ++r) {
        const DataRecord& rec = store_[static_cast<std::size_t>(r)];
        if (!(rec.present & bit)) continue;
        points_[n++] = {x_[static_cast<std::size_t>(r)],
                        toCoordinate((double(rec.values[channel]) - maximum) / scale) + kGraphTop};
    }
    if (n == 1) points_[n++] = points_[0];
    return {points_.data(), n};
}

std::uint32_t measurandColour(int measurand, const std::uint32_t (&lineColours)[kLineColourCount]) {
    // 30 Abfluss l/min, 31 Abfluss m3/min, 32 Zeit, 33 Strom A, 34 Gain.
    static constexpr std::uint32_t kExtra[] = {0x800080, 0x808000, 0x004080, 0x008000, 0x808080};
    if (measurand >= 0 && measurand < kLineColourCount) return lineColours[measurand];
    if (measurand >= kLineColourCount && measurand < kLineColourCount + 5) return kExtra[measurand - kLineColourCount];
    return 0;
}

std::uint32_t GraphModel::colour(int channel, const std::uint32_t (&lineColours)[kLineColourCount]) const {
    return measurandColour(reader_.channel(channel).measurand, lineColours);
}

sys::LocalText GraphModel::valueText(double value) const {
    char buf[352];
    int dec = effectiveDecimals(reader_.channel(current_).decimals);
    std::snprintf(buf, sizeof buf, "%.*f", dec, value);
    return ascii(buf);
}

sys::LocalText GraphModel::titleText() const {
    const RawHeader& h = reader_.header();
    return sys::readField(reader_.channel(current_).channelName) + u" " + h.owner + u" " + h.number;
}

sys::LocalText GraphModel::cursorText() const {
    if (count_ == 0) return {};
    const DataRecord& rec = store_[static_cast<std::size_t>(cursor_)];
    sys::LocalText t = u" ->" + dateText(reader_.recordDate(rec.time), true);
    if (rec.isPresent(current_))
        t += u" " + valueText(rec.values[current_]) + u" [" + sys::readField(reader_.channel(current_).unit) + u"]";
    return t;
}

sys::LocalText GraphModel::bottomText() const {
    const ChannelScale& s = scales_[current_];
    return valueText(double(s.maximum) - double(s.span)) + u" [" + sys::readField(reader_.channel(current_).unit) +
           u"] " + cursorText();
}

sys::LocalText GraphModel::topText() const {
    const ChannelScale& s = scales_[current_];
    sys::LocalText t = valueText(s.maximum) + u" [" + sys::readField(reader_.channel(current_).unit) + u"] ";
    char buf[32];
    std::snprintf(buf, sizeof buf, " /%u MP", unsigned(count_));
    if (count_ > 0) t += u" bis:" + dateText(reader_.recordDate(lastTime_), false);
    return t + ascii(buf);
}

void GraphModel::copyDefinitionsTo(core::ChannelInfo (&channels)[core::kChannelCount]) const {
    for (int i = 0; i < core::kChannelCount; ++i) {
        if (!reader_.enabled(i)) continue;
        const core::ChannelInfo& from = reader_.channel(i);
        core::ChannelInfo& to = channels[i];
        to.measurand = from.measurand;
        to.sensorCode = from.sensorCode;
        to.rangeLow = from.rangeLow;
        to.rangeHigh = from.rangeHigh;
        to.referenceLevel = from.referenceLevel;
    }
}

}  // namespace datahandling
