#include "datahandling/ChannelSelectDialog.h"

#include <memory>

#include "datahandling/MeasurandTable.h"
#include "platform/sys/LocalText.h"
#include "platform/ui/Preview.h"

namespace datahandling {
namespace {

bool isLevel(std::int32_t measurand) { return measurand == kMeasurandLevelM || measurand == kMeasurandLevelMuM; }

}  // namespace

ChannelSelectDialog::ChannelSelectDialog(core::StationEntry& station) : Dialog(124), station_(station) {}

void ChannelSelectDialog::onInit() {
    showInputPanel(false);
    for (int row = 0; row < kRows; ++row) {
        const core::ChannelInfo& ch = station_.channels[row];
        if (ch.measurand <= 0) continue;
        sys::LocalText label = u"K" + sys::fromBytes(std::to_string(row + 1)) + u":" +
                               sys::readField(ch.measurandName) + u" / " +
                               sys::LocalText(measurandName(ch.measurand));
        setText(labelOf(row), label);
        setCheck(takesPartBox(row), (ch.controlFlags & core::kControlTakesPart) != 0);
        setCheck(dipDepthBox(row), isLevel(ch.measurand) && (ch.controlFlags & core::kControlDipDepth) != 0);
        show(takesPartBox(row));
        show(labelOf(row));
        show(dipDepthBox(row), isLevel(ch.measurand));
    }
}

void ChannelSelectDialog::onCommand(int id, ui::Notify) {
    if (id == 1) accept();
    if (id == 2) end(2);
}

void ChannelSelectDialog::accept() {
    for (int row = 0; row < kRows; ++row) {
        core::ChannelInfo& ch = station_.channels[row];
        ch.controlFlags = 0;
        if (ch.measurand <= 0) continue;
        if (checked(dipDepthBox(row)) && isLevel(ch.measurand)) ch.controlFlags |= core::kControlDipDepth;
        if (checked(takesPartBox(row))) ch.controlFlags |= core::kControlTakesPart;
    }
    end(1);
}

}  // namespace datahandling

namespace {
const ui::Preview kPreview{124, [] {
    static core::StationEntry e;
    e = core::StationEntry{};
    struct Sample {
        int measurand;
        const char16_t* name;
        std::uint32_t flags;
    };
    const Sample samples[] = {{1, u"Pegel m", 3},        {2, u"Pegel m\u00fcM", 0},      {3, u"Temperatur", 1},
                              {0, u"", 0},               {6, u"Leitf\u00e4higkeit", 0},  {12, u"Niederschlag", 0},
                              {16, u"Lufttemperatur", 0}, {1, u"Pegel m", 1},           {23, u"Spannung", 0},
                              {11, u"Fliessgeschwindigkeit", 0}};
    for (int i = 0; i < 10; ++i) {
        e.channels[i].measurand = samples[i].measurand;
        sys::writeField(e.channels[i].measurandName, samples[i].name);
        e.channels[i].controlFlags = samples[i].flags;
    }
    return std::make_unique<datahandling::ChannelSelectDialog>(e);
}};
}  // namespace
