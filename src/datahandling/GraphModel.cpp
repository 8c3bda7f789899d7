#include "datahandling/GraphModel.h"

#include <algorithm>
#include <climits>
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
    return static_cast<std::int32_t>(std::floor(v));
}

sys::LocalText ascii(const char* s) { return sys::fromBytes(s); }

// "%02u.%02u.%02d %02u:%02u" with a two-digit or the full year.
sys::LocalText shortDate(const CivilTime& t, bool twoDigitYear) {
    char buf[64];
    int year = twoDigitYear ? ((t.year % 100) + 100) % 100 : t.year;
    std::snprintf(buf, sizeof buf, "%02u.%02u.%02d %02u:%02u", unsigned(t.day), unsigned(t.month), year,
                  unsigned(t.hour), unsigned(t.minute));
    return ascii(buf);
}

// The span of a channel's values: at least a hundredth of its measuring range,
// and never zero.
ChannelScale finish(ChannelScale s, const core::ChannelInfo& ch) {
    s.span = s.maximum - s.minimum;
    float rangeSpan = (ch.rangeHigh - ch.rangeLow) / 100.0f;
    if (s.span < rangeSpan) s.span = rangeSpan;
    if (!(s.span > 0)) s.span = 1.0f / float(kPowerOfTen[effectiveDecimals(ch.decimals)]);
    return s;
}

}  // namespace

GraphModel::GraphModel() = default;
GraphModel::~GraphModel() = default;

void GraphModel::reset(int currentChannel) {
    reader_.reset();
    times_.clear();
    present_.clear();
    for (auto& v : values_) v.clear();
    columnsTo_ = -1;
    messages_.clear();
    for (auto& s : scales_) s = ChannelScale{};
    for (auto& s : viewScales_) s = ChannelScale{};
    selection_ = ChannelSelection{};
    current_ = std::clamp(currentChannel, 0, core::kChannelCount - 1);
    cursor_ = 0;
    firstTime_ = lastTime_ = 0;
    viewFrom_ = 0;
    viewTo_ = kMinViewMinutes;
    viewFirst_ = viewLast_ = 0;
}

GraphOpenStatus GraphModel::open(const std::string& path, int currentChannel) {
    reset(currentChannel);
    RawLineReader file;
    if (!file.open(path)) return GraphOpenStatus::CannotOpen;
    if (!file.skipToFirstSoh()) return file.failed() ? GraphOpenStatus::CannotOpen : GraphOpenStatus::NoSoh;

    try {
        std::string_view line;
        DataRecord r{};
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
                    reader_.decodeDataLine(line, r);
                    times_.push_back(r.time);
                    present_.push_back(r.present);
                    for (int c = 0; c < core::kChannelCount; ++c)
                        values_[c].push_back(r.isPresent(c) ? r.values[c] : 0.0f);
                    break;
                default:
                    break;
            }
        }
        // A download repeated from an earlier time sorts in beside the first one.
        if (!std::is_sorted(times_.begin(), times_.end())) {
            std::vector<std::uint32_t> order(times_.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
            std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return times_[a] < times_[b]; });
            auto permute = [&](auto& v) {
                std::remove_reference_t<decltype(v)> sorted(v.size());
                for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = v[order[i]];
                v.swap(sorted);
            };
            permute(times_);
            permute(present_);
            for (auto& v : values_) permute(v);
        }
        points_.reserve(4096);
    } catch (const std::bad_alloc&) {
        reset(currentChannel);
        return GraphOpenStatus::NoMemory;
    }
    if (file.failed()) return GraphOpenStatus::CannotOpen;

    computeScales();
    showNewest();
    cursor_ = scrollMax();
    if (!currentHasData()) messages_.emplace_back(kNoChannelDataText);
    return GraphOpenStatus::Ok;
}

void GraphModel::computeScales() {
    auto& channels = reader_.channels();
    for (int c = 0; c < channelCount(); ++c) {
        ChannelScale& s = scales_[c];
        const std::uint32_t bit = 1u << c;
        for (std::size_t r = 0; r < times_.size(); ++r) {
            if (!(present_[r] & bit)) continue;
            float v = values_[c][r];
            if (!s.hasData) {
                s.hasData = true;
                s.minimum = s.maximum = v;
            } else if (v < s.minimum) {
                s.minimum = v;
            } else if (v > s.maximum) {
                s.maximum = v;
            }
        }
        s = finish(s, channels[c]);
        channels[c].hasData = s.hasData ? 1 : 0;
    }
    if (!times_.empty()) {
        firstTime_ = times_.front();
        lastTime_ = times_.back();
    }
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

// ---- view ---------------------------------------------------------------------------

bool GraphModel::setRange(double from, double to) {
    if (!(to > from) || !std::isfinite(from) || !std::isfinite(to)) return false;
    double span = std::max(to - from, kMinViewMinutes);
    const double first = double(firstTime_), last = double(lastTime_);
    if (span >= last - first) {
        // Nothing further out to show: all of it, in the middle of a view that is
        // at least the narrowest.
        span = std::max(last - first, kMinViewMinutes);
        from = (first + last) / 2 - span / 2;
    } else {
        from = std::clamp(from, first, last - span);
    }
    viewFrom_ = from;
    viewTo_ = from + span;
    updateView();
    return true;
}

void GraphModel::showAll() { setRange(double(firstTime_), std::max(double(lastTime_), double(firstTime_) + kMinViewMinutes)); }
void GraphModel::showNewest() { setRange(double(lastTime_) - kNewestViewMinutes, double(lastTime_)); }

void GraphModel::zoomAt(double factor, double fraction) {
    if (!(factor > 0)) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const double span = viewTo_ - viewFrom_;
    const double anchor = viewFrom_ + fraction * span;
    const double newSpan = std::max(span * factor, kMinViewMinutes);
    setRange(anchor - fraction * newSpan, anchor - fraction * newSpan + newSpan);
}

void GraphModel::panBy(double fraction) {
    const double d = fraction * (viewTo_ - viewFrom_);
    setRange(viewFrom_ + d, viewTo_ + d);
}

void GraphModel::zoomTo(const GraphArea& a, int x0, int x1) {
    if (x1 < x0) std::swap(x0, x1);
    x0 = std::clamp(x0, a.left, a.right);
    x1 = std::clamp(x1, a.left, a.right);
    if (x1 - x0 < 2) return;
    setRange(timeAt(x0, a), timeAt(x1, a));
}

void GraphModel::updateView() {
    auto lower = std::lower_bound(times_.begin(), times_.end(), viewFrom_,
                                  [](std::int64_t r, double t) { return double(r) < t; });
    auto upper = std::upper_bound(lower, times_.end(), viewTo_, [](double t, std::int64_t r) { return t < double(r); });
    viewFirst_ = static_cast<int>(lower - times_.begin());
    viewLast_ = static_cast<int>(upper - times_.begin());
    const auto& channels = reader_.channels();
    for (int c = 0; c < channelCount(); ++c) {
        ChannelScale s;
        const std::uint32_t bit = 1u << c;
        const float* values = values_[c].data();
        for (int r = viewFirst_; r < viewLast_; ++r) {
            if (!(present_[static_cast<std::size_t>(r)] & bit)) continue;
            const float v = values[r];
            if (!s.hasData) {
                s.hasData = true;
                s.minimum = s.maximum = v;
            } else {
                s.minimum = std::min(s.minimum, v);
                s.maximum = std::max(s.maximum, v);
            }
        }
        viewScales_[c] = finish(s, channels[c]);
    }
}

int GraphModel::xOf(double time, const GraphArea& a) const {
    return toCoordinate((time - viewFrom_) / (viewTo_ - viewFrom_) * a.width()) + a.left;
}

double GraphModel::timeAt(int x, const GraphArea& a) const {
    return viewFrom_ + double(x - a.left) / std::max(a.width(), 1) * (viewTo_ - viewFrom_);
}

int GraphModel::yOf(double value, int channel, const GraphArea& a) const {
    const ChannelScale& s = viewScales_[channel];
    return toCoordinate((double(s.maximum) - value) / double(s.span) * a.height() + 0.5) + a.top;
}

const std::vector<std::int32_t>& GraphModel::columns(const GraphArea& a) {
    if (columnsFrom_ == viewFrom_ && columnsTo_ == viewTo_ && columnsArea_.left == a.left &&
        columnsArea_.right == a.right)
        return columns_;
    const double xScale = a.width() / (viewTo_ - viewFrom_);
    columns_.resize(static_cast<std::size_t>(viewLast_ - viewFirst_));
    for (int r = viewFirst_; r < viewLast_; ++r)
        columns_[static_cast<std::size_t>(r - viewFirst_)] =
            toCoordinate((double(times_[static_cast<std::size_t>(r)]) - viewFrom_) * xScale) + a.left;
    columnsArea_ = a;
    columnsFrom_ = viewFrom_;
    columnsTo_ = viewTo_;
    return columns_;
}

std::span<const GraphPoint> GraphModel::curve(int channel, const GraphArea& a) {
    points_.clear();
    const std::vector<std::int32_t>& xs = columns(a);
    const std::uint32_t bit = 1u << channel;
    const ChannelScale& s = viewScales_[channel];
    const float top = s.maximum, yScale = float(a.height() / double(s.span));
    const float* values = values_[channel].data();
    const std::uint32_t* present = present_.data();
    auto push = [&](GraphPoint p) {
        if (points_.empty() || !(points_.back() == p)) points_.push_back(p);
    };
    // One pixel column at a time: its first, highest, lowest and last value, in
    // the order they came. Values are compared before they become y.
    bool open = false;
    std::int32_t col = 0;
    float first = 0, last = 0, high = 0, low = 0;
    bool highFirst = true;
    auto y = [&](float v) {
        return static_cast<std::int32_t>(std::floor(std::clamp((top - v) * yScale + 0.5f, -1e6f, 1e6f))) + a.top;
    };
    auto flush = [&] {
        push({col, y(first)});
        push({col, y(highFirst ? high : low)});
        push({col, y(highFirst ? low : high)});
        push({col, y(last)});
    };
    for (int r = viewFirst_; r < viewLast_; ++r) {
        if (!(present[r] & bit)) continue;
        const std::int32_t x = xs[static_cast<std::size_t>(r - viewFirst_)];
        const float v = values[r];
        if (!open || x != col) {
            if (open) flush();
            open = true;
            col = x;
            first = last = high = low = v;
            highFirst = true;
            continue;
        }
        last = v;
        if (v > high) {
            high = v;
            highFirst = false;  // the highest came after the lowest so far
        } else if (v < low) {
            low = v;
            highFirst = true;
        }
    }
    if (open) flush();
    if (points_.size() == 1) points_.push_back(points_[0]);
    return {points_.data(), points_.size()};
}

bool GraphModel::cursorInView() const {
    if (times_.empty()) return false;
    const double t = double(time(cursor_));
    return t >= viewFrom_ && t <= viewTo_;
}

int GraphModel::cursorX(const GraphArea& a) const {
    if (times_.empty()) return a.left;
    return xOf(double(time(cursor_)), a);
}

void GraphModel::followCursor() {
    if (times_.empty() || cursorInView()) return;
    const double t = double(time(cursor_));
    const double span = viewTo_ - viewFrom_;
    setRange(t - span / 2, t + span / 2);
}

// ---- ticks ------------------------------------------------------------------------------

std::vector<AxisTick> GraphModel::timeTicks(const GraphArea& a, int minPixels) const {
    std::vector<AxisTick> ticks;
    if (a.width() <= 0) return ticks;
    const double perPixel = (viewTo_ - viewFrom_) / a.width();
    const double needed = perPixel * minPixels;
    static constexpr double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 10080};
    const int baseYear = reader_.recordDate(0).year;
    auto fmt = [](const char* f, int a1, int a2) {
        char buf[32];
        std::snprintf(buf, sizeof buf, f, a1, a2);
        return ascii(buf);
    };
    for (double step : kSteps) {
        if (step < needed) continue;
        int lastDay = INT_MIN, lastYear = INT_MIN;
        for (double t = std::ceil(viewFrom_ / step) * step; t <= viewTo_; t += step) {
            CivilTime c = reader_.recordDate(static_cast<std::int64_t>(t));
            AxisTick k{t, {}, {}};
            const int day = static_cast<int>(std::floor(t / kMinutesPerDay));
            if (step < kMinutesPerDay) {
                k.text = fmt("%02d:%02d", c.hour, c.minute);
                if (day != lastDay) k.text2 = fmt("%02d.%02d.", c.day, c.month);
            } else {
                k.text = fmt("%02d.%02d.", c.day, c.month);
                if (c.year != lastYear) k.text2 = fmt("%04d", c.year, 0);
            }
            lastDay = day;
            lastYear = c.year;
            ticks.push_back(std::move(k));
        }
        return ticks;
    }
    // Months: 1, 2, 3, 6 or 12 at a time, from the first of a month.
    static constexpr int kMonths[] = {1, 2, 3, 6, 12, 24, 60, 120};
    int months = kMonths[std::size(kMonths) - 1];
    for (int m : kMonths)
        if (m * 30.4 * kMinutesPerDay >= needed) {
            months = m;
            break;
        }
    CivilTime c = reader_.recordDate(static_cast<std::int64_t>(viewFrom_));
    int index = c.year * 12 + (c.month - 1);
    index = (index + months - 1) / months * months;
    for (int guard = 0; guard < 1000; ++guard, index += months) {
        const int y = index / 12, m = index % 12;
        const double t = double(minutesBetweenYears(baseYear, y) + monthStarts(y)[static_cast<std::size_t>(m)]);
        if (t > viewTo_) break;
        if (t < viewFrom_) continue;
        AxisTick k{t, fmt("%02d.%04d", m + 1, y), {}};
        if (months >= 12) k.text = fmt("%04d", y, 0);
        ticks.push_back(std::move(k));
    }
    return ticks;
}

std::vector<AxisTick> GraphModel::valueTicks(const GraphArea& a, int minPixels) const {
    std::vector<AxisTick> ticks;
    const ChannelScale& s = viewScales_[current_];
    if (a.height() <= 0 || !s.hasData || !(s.span > 0)) return ticks;
    const double needed = double(s.span) / a.height() * minPixels;
    double step = std::pow(10.0, std::floor(std::log10(needed)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (step * f >= needed) {
            step *= f;
            break;
        }
    // As many decimals as the step needs (2.5 needs one, 0.25 two).
    int decimals = 0;
    while (decimals < 6) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) break;
        ++decimals;
    }
    const double hi = s.maximum, lo = double(s.maximum) - double(s.span);
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, std::abs(v) < step * 1e-9 ? 0.0 : v);
        ticks.push_back({v, ascii(buf), {}});
    }
    return ticks;
}

// ---- channels and cursor ---------------------------------------------------------------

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

void GraphModel::setCurrentChannel(int channel) { current_ = std::clamp(channel, 0, core::kChannelCount - 1); }

ChannelSelection GraphModel::selection() const {
    ChannelSelection s = selection_;
    s.currentChannel = current_;
    return s;
}

void GraphModel::moveCursor(CursorStep step) {
    const int page = scrollPage(), count = recordCount();
    switch (step) {
        case CursorStep::StepBack:
            if (cursor_ > 0) --cursor_;
            break;
        case CursorStep::StepForward:
            if (cursor_ < count - 1) ++cursor_;
            break;
        case CursorStep::PageBack:
            cursor_ = std::max(cursor_ - page, 0);
            break;
        case CursorStep::PageForward:
            cursor_ = std::max(std::min(cursor_ + page + page / 10, count - 1), 0);
            break;
    }
    followCursor();
}

void GraphModel::jumpCursor(int position) {
    cursor_ = std::clamp(position, 0, scrollMax());
    followCursor();
}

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

// ---- texts ---------------------------------------------------------------------------

sys::LocalText GraphModel::valueText(double value, int decimals) const {
    char buf[352];
    std::snprintf(buf, sizeof buf, "%.*f", effectiveDecimals(decimals), value);
    return ascii(buf);
}

sys::LocalText GraphModel::unitText(int channel) const {
    sys::LocalText unit = sys::readField(reader_.channel(channel).unit);
    while (!unit.empty() && unit.back() == u' ') unit.pop_back();
    return u"[" + unit + u"]";
}

sys::LocalText GraphModel::titleText() const {
    const RawHeader& h = reader_.header();
    return sys::readField(reader_.channel(current_).channelName) + u" " + h.owner + u" " + h.number;
}

sys::LocalText GraphModel::cursorText() const {
    if (times_.empty()) return {};
    sys::LocalText t = u" ->" + shortDate(reader_.recordDate(time(cursor_)), true);
    if (present(cursor_, current_))
        t += u" " + valueText(value(cursor_, current_), reader_.channel(current_).decimals) + u" [" +
             sys::readField(reader_.channel(current_).unit) + u"]";
    return t;
}

sys::LocalText GraphModel::bottomText() const {
    const ChannelScale& s = viewScales_[current_];
    return valueText(double(s.maximum) - double(s.span), reader_.channel(current_).decimals) + u" [" +
           sys::readField(reader_.channel(current_).unit) + u"] " + cursorText();
}

sys::LocalText GraphModel::topText() const {
    const ChannelScale& s = viewScales_[current_];
    sys::LocalText t = valueText(s.maximum, reader_.channel(current_).decimals) + u" [" +
                       sys::readField(reader_.channel(current_).unit) + u"] ";
    char buf[32];
    std::snprintf(buf, sizeof buf, " /%u MP", unsigned(recordCount()));
    if (!times_.empty()) t += u" bis:" + shortDate(reader_.recordDate(lastTime_), false);
    return t + ascii(buf);
}

sys::LocalText GraphModel::dateText(double time) const {
    CivilTime c = reader_.recordDate(static_cast<std::int64_t>(std::floor(time)));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", c.day, c.month, c.year, c.hour, c.minute);
    return ascii(buf);
}

std::optional<double> GraphModel::parseDate(std::u16string_view text) const {
    std::string s = sys::toUtf8(text);
    int d = 0, m = 0, y = 0, h = 0, mi = 0, used = 0;
    const int n = std::sscanf(s.c_str(), " %d.%d.%d %n", &d, &m, &y, &used);
    if (n < 3) return std::nullopt;
    std::string rest = s.substr(static_cast<std::size_t>(used));
    if (!rest.empty()) {
        int used2 = 0;
        if (std::sscanf(rest.c_str(), "%d:%d %n", &h, &mi, &used2) < 2 || used2 != int(rest.size())) return std::nullopt;
    }
    if (y >= 0 && y < 100) y += 2000;
    if (m < 1 || m > 12 || y < 1900 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
    const auto& starts = monthStarts(y);
    const std::int32_t monthEnd = m < 12 ? starts[static_cast<std::size_t>(m)] : yearMinutes(y);
    const std::int32_t days = (monthEnd - starts[static_cast<std::size_t>(m - 1)]) / kMinutesPerDay;
    if (d < 1 || d > days) return std::nullopt;
    const int baseYear = reader_.recordDate(0).year;
    return double(minutesBetweenYears(baseYear, y) + starts[static_cast<std::size_t>(m - 1)] +
                  std::int64_t(d - 1) * kMinutesPerDay + h * 60 + mi);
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
