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
#include <cstddef>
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

// The lines of a table, kept one after another in one text of single bytes
// (local text is Windows-1252: every character fits a byte): a long file makes a
// million lines, and an allocation each, or two bytes a character, would cost
// more than making them.
class TableLines {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    sys::LocalText operator[](std::size_t i) const { return sys::fromBytes(bytes(i)); }
    sys::LocalText back() const { return (*this)[size() - 1]; }
    std::string_view bytes(std::size_t i) const {
        const std::size_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(from, ends_[i] - from);
    }
    void push_back(std::u16string_view line) {
        for (char16_t c : line) text_.push_back(static_cast<char>(c & 0xFF));
        ends_.push_back(text_.size());
    }
    // A line written in place: its bytes appended to text(), then ended.
    std::string& text() { return text_; }
    void endLine() { ends_.push_back(text_.size()); }
    void reserve(std::size_t lines, std::size_t bytes) {
        ends_.reserve(lines);
        text_.reserve(bytes);
    }

    class const_iterator {
    public:
        using value_type = sys::LocalText;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const TableLines* t, std::size_t i) : t_(t), i_(i) {}
        sys::LocalText operator*() const { return (*t_)[i_]; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) {
            auto c = *this;
            ++i_;
            return c;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const TableLines* t_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    operator std::vector<sys::LocalText>() const { return {begin(), end()}; }
    friend bool operator==(const TableLines& a, const std::vector<sys::LocalText>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    friend bool operator==(const std::vector<sys::LocalText>& b, const TableLines& a) { return a == b; }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

inline constexpr std::size_t kTableValueLimit = 243;  // values are added while the text is shorter

class TableFormatter {
public:
    explicit TableFormatter(const ChannelSelection& selection) : selection_(selection) {}

    // The table's text of one assembled line; header and channel lines update the
    // reader state (title, channel table) and are not listed.
    TableLine formatTableLine(std::string_view line);
    // The same, the text added to `out` if the line is listed; returns whether it is.
    bool appendTableLine(std::string_view line, TableLines& out);

    const sys::LocalText& title() const { return title_; }
    // Messages met on the way ("Head not complete: ..."), in order.
    std::vector<sys::LocalText>& messages() { return messages_; }
    const RawDataReader& reader() const { return reader_; }

private:
    // A data line's table text (date, " | ", the shown values) into `text`,
    // which holds kTableValueLimit + kMaxValueText bytes; returns its end.
    char* writeDataLine(char* text, std::string_view line);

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
    TableLines lines;
    std::vector<sys::LocalText> messages;   // to show in order, before the table
    std::array<bool, core::kChannelCount> defined{};  // channels a definition line of what was read names
};

// Reads the file to its first EOT line or its end. CannotOpen: "Keine Daten
// vorhanden!"; NoSoh: "Datenfile defekt!".
TableResult readTable(const std::string& path, const ChannelSelection& selection);

}  // namespace datahandling
