// For every model: a block with a different value in every field, sent as put
// lines, the puts turned into the matching answers, read into an empty block,
// gives back every field the model both sends and reads.

#include <gtest/gtest.h>

#include <string>

#include "ParamTestSupport.h"
#include "support/VariedBlock.h"
#include "params/protocol/PutFormatter.h"
#include "params/protocol/RecordCodec.h"
#include "support/ModelNames.h"

namespace {

using namespace params;

// Every put line of the model: the write chain with the block's counts, and
// every connection slot.
std::vector<std::string> allPuts(const ModelParams& params) {
    std::vector<std::string> lines;
    for (Kind kind : params.table().writeChain) {
        const RecordSpec* spec = params.table().record(kind);
        std::uint32_t n = recordsInUse(params.bytes(), *spec);
        for (std::uint32_t slot = 0; slot < n; ++slot)
            if (auto line = formatPut(params, static_cast<std::uint32_t>(kind), slot, sys::systemClock(), false))
                lines.push_back(*line);
    }
    return lines;
}

class RoundTrip : public ::testing::TestWithParam<Model> {};

TEST_P(RoundTrip, EveryFieldSentAndReadComesBack) {
    paramtest::Block source(GetParam());
    paramtest::fillVaried(source.params);
    paramtest::Block target(GetParam());
    PlainLineHost host;

    std::vector<std::string> puts = allPuts(source.params);
    ASSERT_FALSE(puts.empty());
    for (std::string line : puts) {
        ASSERT_EQ(line.substr(0, 1), "P");
        ASSERT_EQ(line.back(), '\r');
        line[0] = 'A';
        line.pop_back();
        EXPECT_EQ(paramtest::feed(target.params, host, line), 1) << line;
    }
    EXPECT_GT(paramtest::expectSameSentFields(source.params, target.params), 50);
}

INSTANTIATE_TEST_SUITE_P(AllModels, RoundTrip, ::testing::Values(Model::RM7, Model::GW5x, Model::HV5x, Model::GW8),
                         testsupport::ModelTestName());

}  // namespace
