#pragma once
// The fields of one record slot to and from the wire, walked from the model
// tables. The handheld reads answers and writes puts; the simulated logger
// reads puts and writes answers, with the same tables.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "params/protocol/FieldSplit.h"
#include "params/protocol/ParamModel.h"

namespace params {

enum class Direction {
    Answer,  // a logger's answer line: the fields the model reads
    Put,     // a put line: the fields the model sends
};

// The slot's bytes inside the block (records that exist once start at the block).
std::byte* slotBytes(std::span<std::byte> block, const RecordSpec& spec, std::uint32_t slot);
const std::byte* slotBytes(std::span<const std::byte> block, const RecordSpec& spec, std::uint32_t slot);

// The number of slots in use: the count word limited to the capacity, or the
// capacity where the kind has no count.
std::uint32_t recordsInUse(std::span<const std::byte> block, const RecordSpec& spec);

// The kind named by characters 1..6 of a line "XGrp/k/...", if any.
std::optional<Kind> lineKind(std::u16string_view line);
// The slot a line names from its eighth character on (record number - 1;
// number 0 counts as 1).
std::uint32_t lineSlot(std::u16string_view line);

// "A" + group + "/" + letter + "/" + number + "/" + sub, e.g. "APar/E/3/0".
std::u16string linePrefix(char16_t type, Kind kind, std::uint32_t number, char16_t sub = u'0');

// Stores the fields of a split line into the slot, in wire order. With Answer
// only the fields the model reads are stored, with Put those it sends.
void decodeRecord(const ModelTable& model, const RecordSpec& spec, std::byte* slot,
                  const FieldSplit& fields, Direction direction);

// "/field/field...": with Put the model's put fields ("0" where the model keeps
// a place without a value), with Answer every field the logger answers with.
std::u16string encodeFields(const ModelTable& model, const RecordSpec& spec, const std::byte* slot,
                            Direction direction);

// A text field's content as stored, without the changes the wire needs.
std::u16string rawText(const FieldSpec& field, const std::byte* slot);

// One field's value as it is written on the wire (texts unconverted).
std::u16string fieldText(const ModelTable& model, const FieldSpec& field, const std::byte* slot);

}  // namespace params
