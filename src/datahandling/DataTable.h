#pragma once
// The text lines of the data table: one line per raw data line, with the values
// of the channels the viewer shows (the current channel and those ticked as
// shown). The table dialog lists what readTable returns; the command line prints it.
//
//   data     "dd.mm.yyyy hh:mm | " then the value texts, blank-separated
//   header   no line; sets the title "owner number station name"
//   channel  no line; the next STX line then carries the units
//   STX      23 blanks and the shown channels' units, right-aligned in 10 characters
//            (empty when no channel definition came before it)
//   ETX ""   EOT "EOT"   other: first character, date of positions 1-3, rest
//
// Lines that hold nothing but their line end give no table line.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "datahandling/RawDataReader.h"
#include "datahandling/ValueTexts.h"
#include "platform/sys/LocalText.h"

namespace datahandling {

// Which channels a viewer shows: the current channel (from 0) and the ticked ones.
struct ChannelSelection {
    int currentChannel = 0;
    std::array<bool, core::kChannelCount> shown{};
    bool isShown(int index) const { return index == currentChannel || shown[static_cast<std::size_t>(index)]; }
};

struct TableLine {
    LineKind kind = LineKind::Other;
    bool listed = false;  // the line belongs in the list
    sys::LocalText text;
};

inline constexpr std::size_t kTableValueLimit = 243;  // values are added while the text is shorter

class TableFormatter {
public:
    explicit TableFormatter(const ChannelSelection& selection) : selection_(selection) {}

    // The table's text of one assembled line; header and channel lines update the
    // reader state (title, channel table) and are not listed.
    TableLine formatTableLine(std::string_view line);

    const sys::LocalText& title() const { return title_; }
    // Messages met on the way ("Head not complete: ..."), in order.
    std::vector<sys::LocalText>& messages() { return messages_; }
    const RawDataReader& reader() const { return reader_; }

private:
    ChannelSelection selection_;
    RawDataReader reader_{ReaderUse::Listing};
    ValueTextCache values_{' '};
    DateTexts dates_;
    bool unitsPending_ = false;
    sys::LocalText title_;
    std::vector<sys::LocalText> messages_;
};

enum class TableStatus { Ok, CannotOpen, NoSoh };

struct TableResult {
    TableStatus status = TableStatus::Ok;
    int error = 0;                          // errno when the file cannot be read
    sys::LocalText title;
    std::vector<sys::LocalText> lines;
    std::vector<sys::LocalText> messages;   // to show in order, before the table
    std::array<bool, core::kChannelCount> defined{};  // channels a definition line of what was read names
};

// Reads the file to its first EOT line or its end. CannotOpen: "Keine Daten
// vorhanden!"; NoSoh: "Datenfile defekt!".
TableResult readTable(const std::string& path, const ChannelSelection& selection);

}  // namespace datahandling
