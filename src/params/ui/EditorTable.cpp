#include "params/ui/EditorTable.h"

#include "params/ui/DateTimeEditor.h"
#include "params/ui/LoggerRecordEditor.h"
#include "params/ui/PasswordEditor.h"
#include "params/ui/TimerEditor.h"

namespace params {
namespace {

template <class E>
std::unique_ptr<RecordEditor> make(ModelParams& params, ParamSessionState& state, ParamSession* session) {
    return std::make_unique<E>(params, state, session);
}

struct EditorRow {
    std::uint32_t group;
    EditorFactory factory;
    bool rm7, gw5, hv5, gw8;
};

constexpr EditorRow kEditors[] = {
    {1, make<LoggerRecordEditor>, true, true, true, true},
    {4, make<PasswordEditor>, true, true, true, true},
    {10, make<TimerEditor>, true, true, true, false},
    {12, make<DateTimeEditor>, true, true, true, true},
};

bool offered(const EditorRow& r, Model m) {
    switch (m) {
        case Model::RM7: return r.rm7;
        case Model::GW5x: return r.gw5;
        case Model::HV5x: return r.hv5;
        case Model::GW8: return r.gw8;
    }
    return false;
}

}  // namespace

EditorFactory editorFor(std::uint32_t group, Model model) {
    for (const EditorRow& r : kEditors)
        if (r.group == group && offered(r, model)) return r.factory;
    return nullptr;
}

}  // namespace params
