#include "datahandling/RawDataReader.h"

#include <algorithm>

namespace datahandling {

bool RawDataReader::readHeader(std::string_view line) {
    if (!parseHeader(line, header_)) return false;
    offsetValue_ = header_.levelOffset.value();
    for (int i = 0; i < core::kChannelCount; ++i) formats_[i] = datahandling::valueFormat(channels_[i], header_.levelOffset);
    if (use_ == ReaderUse::Listing) {
        channelCount_ = 0;
    } else if (!headerSeen_) {
        headerSeen_ = true;
        baseYear_ = header_.year;
    } else {
        // A later block in another year continues the time axis of the first.
        yearCarry_ = minutesBetweenYears(baseYear_, header_.year);
    }
    return true;
}

int RawDataReader::readChannelLine(std::string_view line) {
    if (use_ == ReaderUse::Graph && stxSeen_) return 0;
    auto known = definitions_.find(line);
    if (known == definitions_.end()) {
        if (definitions_.size() >= kMaxDefinitions) definitions_.clear();
        known = definitions_.emplace(std::string(line), readChannelDefinition(line)).first;
    }
    int n = applyChannelDefinition(known->second, static_cast<float>(offsetValue_), channels_);
    formats_[n - 1] = datahandling::valueFormat(channels_[n - 1], header_.levelOffset);
    channelCount_ = std::max(channelCount_, n);
    enabled_[n - 1] = true;
    return n;
}

void RawDataReader::decodeDataLine(std::string_view line, DataRecord& r) {
    r.time = dataLineTime(line) + yearCarry_;
    r.present = 0;
    forEachGroup(line, [&](int i, int status, int raw) {
        const core::ChannelInfo& ch = channels_[i];
        std::int64_t v = raw;
        if (ch.valueKind == kValueKindSum) v = sums_[i] += raw;
        double value = double(v) / double(kPowerOfTen[effectiveDecimals(ch.decimals)]);
        if (ch.measurand == 2) value += offsetValue_;
        r.values[i] = static_cast<float>(value);
        r.status[i] = status;
        r.present |= 1u << i;
    });
}

}  // namespace datahandling
