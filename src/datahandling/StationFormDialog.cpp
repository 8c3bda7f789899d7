#include "datahandling/StationFormDialog.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "core/LoggerModel.h"
#include "datahandling/ChannelSelectDialog.h"
#include "platform/ui/Preview.h"

namespace datahandling {
namespace {

constexpr int kOwner = 1010;
constexpr int kNumber = 1011;
constexpr int kName = 1012;
constexpr int kPhone = 1013;
constexpr int kLoggerUser = 1014;
constexpr int kLoggerPassword = 1015;
constexpr int kLoggerType = 1018;
constexpr int kLastDownload = 1019;
constexpr int kCollect = 1020;
constexpr int kExport = 1021;
constexpr int kControlToLogger = 1022;
constexpr int kControlToFile = 1023;
constexpr int kChannels = 1024;

struct FlagBox {
    int id;
    std::uint32_t flag;
};
constexpr FlagBox kFlagBoxes[] = {{kCollect, core::kStationCollect},
                                  {kExport, core::kStationExport},
                                  {kControlToLogger, core::kStationControlToLogger},
                                  {kControlToFile, core::kStationControlToFile}};

// An edit field of the form and the record field it edits.
struct TextField {
    int id;
    int limit;
    char16_t* field;
    std::size_t capacity;
};

template <std::size_t N>
TextField textField(int id, int limit, char16_t (&field)[N]) {
    return {id, limit, field, N};
}

std::array<TextField, 6> textFields(core::StationEntry& e) {
    return {textField(kOwner, core::kOwnerInputLimit, e.owner),
            textField(kNumber, core::kNumberInputLimit, e.number),
            textField(kName, core::kNameInputLimit, e.name),
            textField(kPhone, core::kPhoneInputLimit, e.phone),
            textField(kLoggerUser, core::kLoggerUserInputLimit, e.loggerUser),
            textField(kLoggerPassword, core::kLoggerPasswordInputLimit, e.loggerPassword)};
}

}  // namespace

StationFormDialog::StationFormDialog(core::AppContext& ctx) : Dialog(105), station_(ctx.editBuffer) {}

void StationFormDialog::onInit() {
    before_ = station_;
    for (const TextField& f : textFields(station_)) {
        setLimit(f.id, f.limit);
        setText(f.id, sys::readField(f.field, f.capacity));
    }
    setText(kLastDownload, sys::readField(station_.lastDownloadText));
    for (std::u16string_view type : core::kStationLoggerTypes) addItem(kLoggerType, type);
    select(kLoggerType, findItem(kLoggerType, sys::readField(station_.loggerType)));
    for (const FlagBox& b : kFlagBoxes) setCheck(b.id, (station_.flags & b.flag) != 0);
    setFocus(kOwner);
    showInputPanel(true);
}

void StationFormDialog::onCommand(int id, ui::Notify notify) {
    switch (id) {
        case kLoggerType:
            if (notify == ui::Notify::SelChange && selection(kLoggerType) >= 0) {
                std::u16string type = text(kLoggerType);
                sys::writeField(station_.loggerType, type);
                setCheck(kCollect, core::collectsByDefault(type));
            }
            break;
        case kChannels: {
            ChannelSelectDialog channels(station_);
            runModal(channels);
            showInputPanel(true);  // the form's fields want it again
            break;
        }
        case 1: accept(); break;
        case 2: cancel(); break;
        default: break;
    }
}

void StationFormDialog::accept() {
    showInputPanel(false);
    for (const TextField& f : textFields(station_)) {
        const std::u16string whole = text(f.id);
        std::u16string_view typed = std::u16string_view(whole).substr(0, f.limit);
        if (f.id == kOwner || f.id == kNumber) {
            // The logger's identity has no blanks around it: one typed there would
            // make every query of the station fail as the wrong station.
            while (!typed.empty() && typed.front() == u' ') typed.remove_prefix(1);
            while (!typed.empty() && typed.back() == u' ') typed.remove_suffix(1);
        }
        sys::writeField(f.field, f.capacity, typed);
    }
    if (selection(kLoggerType) >= 0) sys::writeField(station_.loggerType, text(kLoggerType));
    std::uint32_t flags = station_.flags;
    for (const FlagBox& b : kFlagBoxes) flags = checked(b.id) ? (flags | b.flag) : (flags & ~b.flag);
    station_.flags = flags;
    end(1);
}

void StationFormDialog::cancel() {
    showInputPanel(false);
    station_ = before_;
    end(2);
}

bool runStationForm(core::AppContext& ctx, ui::Dialog& owner, StationChange change,
                    const std::function<bool(const core::StationEntry&)>& taken) {
    const core::StationEntry before = ctx.editBuffer;
    for (;;) {
        StationFormDialog form(ctx);
        if (owner.runModal(form) != 1) {
            ctx.editBuffer = before;
            return false;
        }
        const sys::LocalText problem = stationProblem(ctx.editBuffer, change, taken(ctx.editBuffer));
        if (problem.empty()) return true;
        owner.message(problem);
    }
}

}  // namespace datahandling

namespace {
const ui::Preview kPreview{105, [] {
    static core::AppContext ctx;
    core::StationEntry& e = ctx.editBuffer;
    e = core::StationEntry{};
    sys::writeField(e.owner, u"OÖ0014");
    sys::writeField(e.number, u"12205");
    sys::writeField(e.name, u"Große Mühl Neufelden");
    sys::writeField(e.phone, u"+43 7282 123456");
    sys::writeField(e.loggerUser, u"messung");
    sys::writeField(e.loggerPassword, u"geheim");
    sys::writeField(e.loggerType, u"GW-8");
    sys::writeField(e.lastDownloadText, u"05.03.2024 10:15:00");
    e.flags = core::kStationCollect | core::kStationControlToFile;
    return std::make_unique<datahandling::StationFormDialog>(ctx);
}};
}  // namespace
