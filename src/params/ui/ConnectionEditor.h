#pragma once
// Connection editor "Verbindung" (220, an id of ours; request code 2; RM-7,
// GW-5x, HV-5x): the logger's baud rates, link type, dialling and, chosen from
// the profile files, its modem and SMS/pager service centres. The record is
// connection 1 (slot 0); there is no paging. Choosing a modem copies the
// profile's six lines into the record; a service centre gives its line 2.
// What a model hides keeps its stored value.

#include <optional>
#include <string_view>
#include <vector>

#include "core/AppPaths.h"
#include "params/ui/ConnectionProfiles.h"
#include "params/ui/RecordEditor.h"

namespace params {

inline constexpr int kConnectionEditorId = 220;

class ConnectionEditor : public RecordEditor {
public:
    static constexpr int kPcBaud = 1301, kModemBaud = 1302, kModem = 1303, kPc = 1304, kGsm = 1305,
                         kConnectTime = 1306, kRedialCount = 1307, kRedialDelay = 1308, kModemType = 1309,
                         kSms = 1310, kPager = 1311, kBaud3 = 1312, kBaud4 = 1313, kDataKind1 = 1314,
                         kDataKind2 = 1315;
    static constexpr int kPagerLabel = kPager + kLabelOffset;
    static constexpr int kBaudLabel = kBaud3 + kLabelOffset, kDataKindLabel = kDataKind1 + kLabelOffset;
    // Marks the entry of a modem or service centre the logger holds and no profile has.
    static constexpr std::u16string_view kFromLoggerMark = u" (im Logger)";

    // The profiles are read from the folders of `paths`; without paths, from
    // the session's program folders (none without a session either).
    ConnectionEditor(ModelParams& params, ParamSessionState& state, ParamSession* session,
                     const core::AppPaths* paths = nullptr);

    // With the profile lists given instead of read (pictures).
    ConnectionEditor(ModelParams& params, ParamSessionState& state, ParamSession* session,
                     std::vector<Profile> modems, std::vector<Profile> centres);

    const std::vector<Profile>& modems() const { return modems_; }
    const std::vector<Profile>& centres() const { return centres_; }

protected:
    void fillLists() override;
    void showOwn(std::byte* slot) override;
    void storeOwn(std::byte* slot) override;

private:
    // Fills a profile list; returns the entry to select: the matching profile,
    // else an entry for what the record holds (none when it holds nothing).
    int fillProfileList(int id, const std::vector<Profile>& profiles, std::optional<std::size_t> match,
                        std::u16string_view held);

    std::optional<core::AppPaths> paths_;
    bool listsGiven_ = false;
    std::vector<Profile> modems_, centres_;
};

}  // namespace params
