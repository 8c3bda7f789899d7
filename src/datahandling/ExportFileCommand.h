#pragma once
// Menu command "Datenfile exportieren..." (40031): the user picks a raw data file
// ("Wähle DatenFile", starting in the base data folder), then the table file to
// write ("Wähle Solvadin File", starting in the Export folder with the raw file's
// name), and the export table is written from the one into the other, exactly as
// `stavrix-cli export` writes it. Cancelling either dialog does nothing. Failures
// and the warnings of the export ("Head not complete: ...") are shown in boxes,
// and a table written says where it went (exportDoneText).
// The raw file is never overwritten by its own export.
// The name chosen says the format: ".csv" writes CSV, ".zrx" (or ".zrxp") ZRXP,
// anything else the export table (ValueExport.h).

#include "core/AppContext.h"
#include "datahandling/ValueExport.h"
#include "platform/ui/Dialog.h"

namespace datahandling {

void exportDataFile(core::AppContext& ctx, ui::Dialog& owner);
sys::LocalText exportDoneText(const std::filesystem::path& table);
ExportFormat exportFormatOf(const std::filesystem::path& out);

// The requests of the two file dialogs.
ui::FileRequest rawFileRequest(const core::AppPaths& paths);
ui::FileRequest tableFileRequest(const core::AppPaths& paths, const std::filesystem::path& rawFile);

}  // namespace datahandling
