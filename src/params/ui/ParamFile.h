#pragma once
// Parameter files: a model's parameter block as its byte image, nothing more
// (".PG5" for RM-7 and GW-5x, ".PH5" for HV-5x, ".PG8" for GW-8), and the
// default file of each model in the ParaSet folder.
//
// A file is written through a temporary file and a rename and holds exactly
// the block, so a failed save leaves the old file whole and a block saved over
// a longer file leaves no tail of it. A file that cannot be read leaves the
// block as it was. A file of another size still loads (a short one leaves the
// rest zero, a longer one is cut) only when the user confirms, so a file of
// another model is never taken in unawares.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/AppPaths.h"
#include "params/protocol/ModelParams.h"
#include "platform/ui/Dialog.h"

namespace params {

// "PG5", "PH5", "PG8".
std::u16string paramFileExtension(Model model);
// SVData/ParaSet/default.PG5 and its kin (RM-7 and GW-5x share one).
std::filesystem::path defaultParamFile(const core::AppPaths& paths, Model model);

struct ParamFileRead {
    bool ok = false;
    std::uintmax_t size = 0;  // the file's size in bytes
    std::u16string error;     // German, naming the file (when !ok)
};

// Zeroes the block and reads at most its size from the file's start. A missing
// or unreadable file leaves the block untouched and creates nothing.
ParamFileRead readParamFile(const std::filesystem::path& path, ModelParams& params);
// Replaces the file with the block; false with a German message naming the
// file in `error` (the old file is then whole).
bool writeParamFile(const std::filesystem::path& path, const ModelParams& params, std::u16string* error = nullptr);

// "<name> ist kein Parametersatz für GW-8 (19824 statt 4204 Byte)"; empty when
// the size is the model's block size.
std::u16string paramFileSizeWarning(std::u16string_view name, Model model, std::uintmax_t size);

// "<name> ist ein Parametersatz für GW-5x" when the block's version text
// names another model the program knows; empty otherwise (GW-8 blocks carry none).
std::u16string paramFileModelWarning(std::u16string_view name, const ModelParams& loaded);

// The unused slots of a loaded block cleared (RM-7: passwords, channels,
// limits, alarms, timers, calculations; GW-5x the first five, each count taken
// modulo 256; HV-5x and GW-8 nothing).
void clearAfterLoading(ModelParams& params);

// "ABCDE-1234 Brücke.PG5", made safe for a file name.
std::u16string proposedParamFileName(const ModelParams& params);

// The open and save dialogs ("Lese Parameter-File", "Speichere Parameter-File").
ui::FileRequest paramFileRequest(const core::AppPaths& paths, const ModelParams& params, bool save);

// "lesen" under "File": asks for a file and loads it into the block (cleared
// slots, station id); false if nothing was loaded. A file of another size or
// of another model is loaded only when the user answers "Trotzdem laden?"
// with "Ja" (the default is "Nein"); until then the block is untouched.
// Messages go over `owner`.
bool loadParamFile(ui::Dialog& owner, const core::AppPaths& paths, ModelParams& params);
// "schreiben" under "File": asks for a name and saves the block; false if
// nothing was saved.
bool saveParamFile(ui::Dialog& owner, const core::AppPaths& paths, const ModelParams& params);

// The workbench's start and end: the default file into the block (zero when
// it is missing or unreadable; unused slots cleared where the model does), and
// the block into the default file.
void loadDefaultParamFile(const core::AppPaths& paths, ModelParams& params);
bool saveDefaultParamFile(const core::AppPaths& paths, const ModelParams& params, std::u16string* error = nullptr);

}  // namespace params
