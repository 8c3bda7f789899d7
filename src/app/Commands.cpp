#include "app/Commands.h"

#include "datahandling/CollectiveFileReminder.h"
#include "datahandling/ExportFileCommand.h"
#include "datahandling/GraphDialog.h"
#include "datahandling/StationEditorDialog.h"
#include "datahandling/StationImport.h"
#include "datahandling/StationSelectDialog.h"
#include "link/CommLink.h"
#include "params/ui/DataDeletionDialog.h"
#include "params/ui/LoggerInitDialog.h"
#include "params/ui/ParameterWorkbench.h"
#include "query/CollectDialog.h"
#include "query/QuickQueryDialog.h"
#include "query/StationDataDialog.h"

namespace app {

void CommandTable::add(int id, CommandHandler handler) { handlers_[id] = std::move(handler); }

void CommandTable::addForModel(int id, core::LoggerModel model, CommandHandler handler) {
    modelHandlers_[{id, static_cast<std::uint32_t>(model)}] = std::move(handler);
}

const CommandHandler* CommandTable::find(int id, std::uint32_t loggerModel) const {
    if (auto it = handlers_.find(id); it != handlers_.end()) return &it->second;
    // A GW-5x logger is initialised with the HV-5x procedure.
    if (id == cmd::Initialise && loggerModel == static_cast<std::uint32_t>(core::LoggerModel::GW5x))
        loggerModel = static_cast<std::uint32_t>(core::LoggerModel::HV5x);
    if (auto it = modelHandlers_.find({id, loggerModel}); it != modelHandlers_.end()) return &it->second;
    return nullptr;
}

bool CommandTable::handles(int id, std::uint32_t loggerModel) const { return find(id, loggerModel) != nullptr; }

void CommandTable::run(int id, CommandEnv& env) const {
    if (id == cmd::Stations) runFileReminder(env);
    if (const CommandHandler* handler = find(id, core::currentLoggerModel(env.ctx))) {
        (*handler)(env);
        return;
    }
    env.window.message(std::u16string(kNotYetAvailable), u"Stavrix", ui::Icon::Info);
}

void CommandTable::runFileReminder(CommandEnv& env) const {
    if (fileReminder_) fileReminder_(env);
}

namespace {

void selectStation(CommandEnv& env) {
    datahandling::StationSelectDialog dlg(env.ctx, [](core::AppContext& ctx, ui::Dialog& owner) {
        if (!ctx.link) return;
        query::StationDataDialog data(ctx, *ctx.link);
        data.setGraphOpener(datahandling::showGraph);
        owner.runModal(data);
    });
    env.window.runModal(dlg);
}

void quickQuery(CommandEnv& env) {
    if (!env.ctx.link) return;
    query::QuickQueryDialog dlg(env.ctx, *env.ctx.link);
    dlg.setGraphOpener(datahandling::showGraph);
    env.window.runModal(dlg);
}

}  // namespace

void installFeatureCommands(CommandTable& table) {
    table.add(cmd::Stations, selectStation);
    table.add(cmd::QuickQuery, quickQuery);
    table.add(cmd::Collect, [](CommandEnv& env) { query::collectAllStations(env.ctx, env.window); });
    table.add(cmd::Export, [](CommandEnv& env) { datahandling::exportDataFile(env.ctx, env.window); });
    // Converts the older station directory first.
    table.add(cmd::EditStations, [](CommandEnv& env) { datahandling::editStations(env.ctx, env.window); });
    table.add(cmd::Import, [](CommandEnv& env) { datahandling::importStations(env.ctx, env.window); });
    table.setFileReminder([](CommandEnv& env) { datahandling::checkCollectiveFile(env.ctx, env.window); });
    // The workbench, initialisation and deletion of each model (a GW-5x is
    // initialised as a HV-5x).
    for (params::Model m : params::kAllModels) {
        table.addForModel(cmd::Workbench, m, [m](CommandEnv& env) { params::runWorkbench(env.ctx, env.window, m); });
        if (m != params::Model::GW5x)
            table.addForModel(cmd::Initialise, m,
                              [m](CommandEnv& env) { params::runLoggerInit(env.ctx, env.window, m); });
        table.addForModel(cmd::DeleteData, m,
                          [m](CommandEnv& env) { params::runDataDeletion(env.ctx, env.window, m); });
    }
}

}  // namespace app
