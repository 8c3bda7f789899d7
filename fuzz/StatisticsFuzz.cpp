// A statistics file of any bytes: every channel and day row as the viewer shows
// them, with the channel's measurand.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "datahandling/Statistics.h"
#include "platform/sys/LocalText.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const datahandling::StatisticsStore store = datahandling::parseStatistics(fuzzsupport::bytesOf(data, size));
    if (store.highestChannel < 0 || store.highestChannel >= datahandling::kStatisticsChannels) std::abort();
    for (const datahandling::StatisticsChannel& channel : store.channels) {
        (void)sys::toUtf8(datahandling::statisticsMeasurand(channel));
        for (int day = 0; day < datahandling::kStatisticsDays; ++day)
            for (const auto& text : datahandling::statisticsRow(channel, day)) (void)sys::toUtf8(text);
    }
    return 0;
}
