#pragma once
// Line assembly of raw data files, shared by the table, the graph and the export.
// The file is read in large blocks. Bytes before the first SOH are skipped. A line
// ends after a CR, after an STX, ETX or EOT byte, and before an SOH (so a header
// always begins a line of its own, also where a transfer broke off mid-line); a
// line that reaches 254 characters without ending gets a CR and ends there, and
// so does the last line of a file that ends without a terminator. Empty input at
// the end of the file is no line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace datahandling {

inline constexpr std::size_t kMaxLineLength = 254;  // characters before the appended CR

class RawLineReader {
public:
    RawLineReader() = default;
    ~RawLineReader();
    RawLineReader(const RawLineReader&) = delete;
    RawLineReader& operator=(const RawLineReader&) = delete;

    // Opens the file read-only; false with errno kept in error().
    bool open(const std::string& path);
    // Reads from bytes in memory instead of a file.
    void openBytes(std::string_view bytes);
    void close();
    // Skips to the first SOH byte; false if the file has none.
    bool skipToFirstSoh();
    // The next line, its terminator included; false at the end of the file (or
    // after a read error, see failed()). The view stays valid until the next call.
    bool next(std::string_view& line);

    int error() const { return error_; }
    bool failed() const { return failed_; }

private:
    bool fill();

    int fd_ = -1;
    int error_ = 0;
    bool failed_ = false;
    bool eof_ = false;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    std::string pending_;
};

// A German text for a file error number ("Datei nicht gefunden", ...), with the
// system's own text for rarer errors.
std::string fileErrorText(int error);

}  // namespace datahandling
