#pragma once
// Whole-file reads and writes for the record files (settings, station directory).
// A write goes to a temporary file in the same folder, is flushed to the disk and
// then renamed over the old file, so a crash or a full disk leaves either the old
// or the new file, never a truncated one.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace sys {

// Replaces `path` with `bytes`. On failure the old file is untouched, no temporary
// file is left behind, and `error` (if given) holds a German message.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Renames `from` over `to` (same file system) and makes the rename durable. On
// failure both files stay as they were and `error` holds a German message.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

enum class ReadStatus { Ok, Missing, Unreadable };

// Reads at most `maxBytes` from the start of the file into `out`. A read that
// fails midway keeps what arrived before (status Unreadable). Only a regular
// file is read: a directory, a FIFO or a device is Unreadable without waiting
// for a writer or reading without end. `why` (if given) gets the German
// reason of Missing and Unreadable ("Datei nicht gefunden", ...).
ReadStatus readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                          std::string* why = nullptr);

// Reads the whole file.
ReadStatus readWholeFile(const std::filesystem::path& path, std::string& out, std::string* why = nullptr);

// Reads a file a user names: a regular file of at most `maxBytes` bytes. A
// larger one is Unreadable and not read at all, `why` naming its size.
ReadStatus readUserFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                        std::string* why = nullptr);

// The reason of a read problem as a sentence: "Die Datei X kann nicht gelesen werden (why)."
std::string readProblemText(const std::filesystem::path& path, const std::string& why);

}  // namespace sys
