#pragma once
// A parameter set as a person reads it: every field of every record in use (by
// the block's counts), named as the editors name it ("Messkanal 4",
// "Kommastellen"), with its value as the editor shows it (choices as their
// words, numbers with their unit and the channel's decimals), and the
// differences between two sets of one model in the same words.
//
//     for (const SetDifference& d : compare(fromFile, fromLogger))
//         std::cout << differenceLine(d) << "\n";   // "Messkanal 4 Kommastellen: 2 → 0"
//
// Nothing here opens a window: the command line, the workbench and the
// verification of a write use the same words.

#include <string>
#include <vector>

#include "params/protocol/ModelParams.h"

namespace params {

struct ReadableField {
    std::string key;        // "channel[4].decimals": stable names for scripts
    std::u16string record;  // "Messkanal 4", "Logger"
    std::u16string field;   // "Kommastellen"
    std::u16string text;    // "2", "Pegel müM / müM", "0.50 m"
    std::u16string exact;   // the stored value in full (as on the wire): what compare() compares
    std::u16string full;    // as `text`, but numbers with all their decimals ("0.050 m")
};

struct SetDifference {
    std::string key;        // as ReadableField::key; "channel[4]" for a record only one set has
    std::u16string record;
    std::u16string field;   // empty: the whole record is in one set only
    std::u16string textA;   // "vorhanden" / "fehlt" for a whole record
    std::u16string textB;
};

// The fields of the records in use, record by record in the order of the
// model's records, the logger record first. A connection after the first is
// in use once any of its bytes is set (connections have no count).
std::vector<ReadableField> describe(const ModelParams& params);

// Every field whose stored value differs between `a` and `b` (both of one
// model), in the order of `a`; a record that only one set has in use is one
// difference of its own. Numbers are named with all their decimals, so a
// change the channel's decimals would hide shows; where two values still look
// alike (an unknown choice), the exact values are named.
std::vector<SetDifference> compare(const ModelParams& a, const ModelParams& b);

// "Messkanal 4 Kommastellen: 2 → 0", or "Messkanal 5: vorhanden → fehlt", in
// UTF-8 (the arrow has no place in the local character set).
std::string differenceLine(const SetDifference& d);

}  // namespace params
