// Parameter files: the block's byte image saved and loaded, the clearing after
// loading, the size warning, and what a failed save or load leaves.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ParamTestSupport.h"
#include "core/AppPaths.h"
#include "params/ui/ParamFile.h"
#include "platform/headless/Loop.h"
#include "platform/sys/LocalText.h"
#include "platform/sys/Paths.h"
#include "support/TempRoot.h"
#include "support/VariedBlock.h"

namespace {

using namespace params;
using paramtest::Block;

std::vector<std::byte> image(const ModelParams& p) { return {p.bytes().begin(), p.bytes().end()}; }

std::string fileOf(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class ParamFileTest : public ::testing::Test {
protected:
    testsupport::TempRoot root;
    core::AppPaths paths = root.paths();
};

}  // namespace

TEST_F(ParamFileTest, SaveAndLoadGiveTheSameBlockApartFromClearedSlots) {
    for (Model m : kAllModels) {
        SCOPED_TRACE(std::string(modelTable(m).name));
        Block saved(m);
        paramtest::fillVaried(saved.params);
        const auto path = root.path() / "block.bin";
        std::u16string error;
        ASSERT_TRUE(writeParamFile(path, saved.params, &error)) << sys::toUtf8(error);
        EXPECT_EQ(std::filesystem::file_size(path), modelTable(m).blockSize);

        Block loaded(m);
        const ParamFileRead r = readParamFile(path, loaded.params);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.size, modelTable(m).blockSize);
        EXPECT_EQ(image(loaded.params), image(saved.params));  // byte for byte before clearing

        clearAfterLoading(loaded.params);
        if (m == Model::RM7 || m == Model::GW5x) {
            // Passwords 7..9 were filled and are cleared; 0..6 stay.
            EXPECT_EQ(loaded.b().passwords[7].accessLevel, 0u);
            EXPECT_TRUE(sys::readField(loaded.b().passwords[9].userName).empty());
            EXPECT_EQ(std::memcmp(&loaded.b().passwords[6], &saved.b().passwords[6], sizeof(PasswordRecord)), 0);
            EXPECT_EQ(loaded.b().channels[16 - 1].measureType, saved.b().channels[15].measureType);
        } else {
            EXPECT_EQ(image(loaded.params), image(saved.params));  // HV-5x and GW-8 clear nothing
        }
    }
}

TEST_F(ParamFileTest, Gw5xCountsAreTakenModulo256WhenClearing) {
    Block gw5(Model::GW5x), rm7(Model::RM7);
    for (Block* b : {&gw5, &rm7}) {
        paramtest::fillVaried(b->params);
        b->b().passwordCount = 0x103;
        clearAfterLoading(b->params);
    }
    EXPECT_EQ(gw5.b().passwords[3].accessLevel, 0u);   // 0x103 % 256 = 3 in use
    EXPECT_NE(gw5.b().passwords[2].accessLevel, 0u);
    EXPECT_NE(rm7.b().passwords[9].accessLevel, 0u);   // RM-7 takes 259: every slot in use
}

TEST_F(ParamFileTest, ABlockSavedOverALongerFileLeavesExactlyTheBlock) {
    const auto path = root.write("ParaSet/x.PG8", std::string(19824, '\x55'));
    Block gw8(Model::GW8);
    paramtest::fillVaried(gw8.params);
    ASSERT_TRUE(writeParamFile(path, gw8.params));
    EXPECT_EQ(testsupport::readFile(path), fileOf(image(gw8.params)));
}

TEST_F(ParamFileTest, AFullDiskDuringASaveLeavesTheOldFileWhole) {
    const std::string old(19824, '\x42');
    const auto path = root.write("ParaSet/alt.PG5", old);
    Block rm7(Model::RM7);
    paramtest::fillVaried(rm7.params);
    std::u16string error;
    {
        testsupport::FileSizeLimit limit(4096);
        EXPECT_FALSE(writeParamFile(path, rm7.params, &error));
    }
    EXPECT_EQ(testsupport::readFile(path), old);
    EXPECT_NE(error.find(u"alt.PG5"), std::u16string::npos) << sys::toUtf8(error);
    EXPECT_EQ(testsupport::folderEntries(path.parent_path()), std::vector<std::string>{"alt.PG5"});
}

TEST_F(ParamFileTest, AMissingFileCreatesNothingAndLeavesTheBlock) {
    Block rm7(Model::RM7);
    paramtest::fillVaried(rm7.params);
    const auto before = image(rm7.params);
    const auto path = root.path() / "fehlt.PG5";
    const ParamFileRead r = readParamFile(path, rm7.params);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(image(rm7.params), before);
    EXPECT_NE(r.error.find(u"fehlt.PG5"), std::u16string::npos);
    EXPECT_EQ(r.error.rfind(u"Keine Stations-Informationen gefunden!", 0), 0u);
}

TEST_F(ParamFileTest, SizeWarningAndProposedName) {
    EXPECT_EQ(paramFileSizeWarning(u"a.PG8", Model::GW8, 19824),
              u"a.PG8 ist kein Parametersatz f\u00FCr GW-8 (19824 statt 4204 Byte)");
    EXPECT_EQ(paramFileSizeWarning(u"a.PG8", Model::GW8, 4204), u"");
    EXPECT_EQ(paramFileSizeWarning(u"a.PH5", Model::HV5x, 0),
              u"a.PH5 ist kein Parametersatz f\u00FCr HV-5x (0 statt 19824 Byte)");

    // A set of the same size whose version text names another model.
    Block gw5(Model::GW5x);
    sys::writeField(gw5.b().versionText, u"VGW5 2.41");
    Block asRm7(Model::RM7);
    std::copy(gw5.params.bytes().begin(), gw5.params.bytes().end(), asRm7.params.bytes().begin());
    EXPECT_EQ(paramFileModelWarning(u"a.PG5", asRm7.params), u"a.PG5 ist ein Parametersatz f\u00FCr GW-5x, nicht f\u00FCr RM-7");
    EXPECT_EQ(paramFileModelWarning(u"a.PG5", gw5.params), u"");
    sys::writeField(gw5.b().versionText, u"");  // none named: nothing to say
    EXPECT_EQ(paramFileModelWarning(u"a.PG5", gw5.params), u"");

    Block rm7(Model::RM7);
    sys::writeField(rm7.b().ownerCode, u"ABCDE");
    sys::writeField(rm7.b().stationNumber, u"1234");
    sys::writeField(rm7.b().stationName, u"Br\u00FCcke");
    EXPECT_EQ(proposedParamFileName(rm7.params), u"ABCDE-1234 Br\u00FCcke.PG5");
    sys::writeField(rm7.b().stationName, u"../A/B");
    EXPECT_EQ(proposedParamFileName(rm7.params), u"ABCDE-1234 ___A_B.PG5");

    EXPECT_EQ(defaultParamFile(paths, Model::GW5x), defaultParamFile(paths, Model::RM7));
    EXPECT_EQ(defaultParamFile(paths, Model::HV5x).filename(), "default.PH5");
    EXPECT_EQ(defaultParamFile(paths, Model::GW8).filename(), "default.PG8");
}

TEST_F(ParamFileTest, TheFileDialogsLoadAndSave) {
    headless::Loop loop;
    ui::Dialog owner(ui::DialogTemplate{9002, u"Werkbank", {0, 0, 240, 320}, {}});
    loop.open(owner);
    Block gw8(Model::GW8);
    paramtest::fillVaried(gw8.params);
    sys::writeField(gw8.params.gw8().ownerCode, u"BY001");
    sys::writeField(gw8.params.gw8().stationNumber, u"77");
    sys::writeField(gw8.params.gw8().stationName, u"Isar");
    const auto target = root.path() / "Isar.PG8";
    loop.answerFile(sys::fromFsPath(target));
    ASSERT_TRUE(saveParamFile(owner, paths, gw8.params));
    const ui::FileRequest& save = loop.files().back().request;
    EXPECT_TRUE(save.save);
    EXPECT_EQ(save.title, u"Speichere Parameter-File");
    EXPECT_EQ(save.initialName, u"BY001-77 Isar.PG8");
    EXPECT_EQ(save.defaultExt, u"PG8");
    ASSERT_EQ(save.filters.size(), 2u);
    EXPECT_EQ(save.filters[0].name, u"TEXT Files (*.PG8)");
    EXPECT_EQ(save.filters[1].pattern, u"*.*");

    Block loaded(Model::GW8);
    loop.answerFile(sys::fromFsPath(target));
    ASSERT_TRUE(loadParamFile(owner, paths, loaded.params));
    EXPECT_EQ(loop.files().back().request.title, u"Lese Parameter-File");
    EXPECT_TRUE(loop.files().back().request.mustExist);
    EXPECT_EQ(image(loaded.params), image(gw8.params));
    EXPECT_EQ(loaded.params.stationIdText, u"BY001/77");
    EXPECT_TRUE(loop.messages().empty());

    // An RM-7 file for the GW-8 block: asked, "Nein" (the default) leaves the block as it was.
    Block rm7(Model::RM7);
    const auto other = root.path() / "other.PG5";
    ASSERT_TRUE(writeParamFile(other, rm7.params));
    loop.answerFile(sys::fromFsPath(other));
    loop.answer(ui::Answer::No);
    EXPECT_FALSE(loadParamFile(owner, paths, loaded.params));
    ASSERT_EQ(loop.messages().size(), 1u);
    EXPECT_EQ(loop.messages()[0].box.text, sys::fromFsPath(other) +
                                               u" ist kein Parametersatz f\u00FCr GW-8 (19824 statt 4204 Byte)\r\nTrotzdem laden?");
    EXPECT_EQ(loop.messages()[0].box.defaultButton, 1);
    EXPECT_EQ(image(loaded.params), image(gw8.params));
    loop.answerFile(sys::fromFsPath(other));
    loop.answer(ui::Answer::Yes);
    EXPECT_TRUE(loadParamFile(owner, paths, loaded.params));
    EXPECT_NE(image(loaded.params), image(gw8.params));

    // A failed save names the file; the block and the old file stay.
    loop.answerFile(sys::fromFsPath(root.path() / "fehlt" / "x.PG8"));
    EXPECT_FALSE(saveParamFile(owner, paths, gw8.params));
    ASSERT_EQ(loop.messages().size(), 3u);
    EXPECT_NE(loop.messages()[2].box.text.find(u"x.PG8"), std::u16string::npos);
}
