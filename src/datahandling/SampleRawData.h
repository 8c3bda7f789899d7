#pragma once
// A week of quarter-hour values as a logger stores them, for the previews of the
// viewers (`stavrix --render 107` / `113`): level with a flood wave (offset
// 500.00, "Pegel m\u00fcM"), water temperature, rain as "Summe" and battery voltage,
// station 0815 4711 "Musterbach", from 5 March 2024.

#include <string>

#include "core/AppContext.h"

namespace datahandling {

std::string sampleRawData();

// A context with default settings whose current station names a freshly
// written sample file as its raw data file; removeSample deletes that file.
core::AppContext& sampleContext();
void removeSample(const core::AppContext& ctx);

}  // namespace datahandling
