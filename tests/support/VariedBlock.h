#pragma once
// A block with a different value in every wire field, and the comparison of
// two blocks over the fields a model both sends and reads.

#include "params/protocol/ModelParams.h"

namespace paramtest {

// Every wire field of every slot gets its own value; then counts that fill
// most arrays (channels up to 16, so record numbers of two digits occur).
// With `shortLines` texts and numbers stay short enough for every line to fit
// the link's receive line of 255 characters.
void fillVaried(params::ModelParams& params, bool shortLines = false);

// Expects every field the model sends and reads to be equal in both blocks,
// for the records `source` has in use and every connection slot; returns how
// many fields were compared.
int expectSameSentFields(const params::ModelParams& source, const params::ModelParams& target);

}  // namespace paramtest
