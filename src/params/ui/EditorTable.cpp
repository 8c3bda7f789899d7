#include "params/ui/EditorTable.h"

#include "params/ui/AlarmEditors.h"
#include "params/ui/CalculationEditor.h"
#include "params/ui/ChannelEditor.h"
#include "params/ui/ConnectionEditor.h"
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
    {2, make<CalculationEditor>, true, false, false, false},
    {3, make<ConnectionEditor>, true, true, true, false},
    {4, make<PasswordEditor>, true, true, true, true},
    {5, make<ChannelEditor>, true, true, true, true},
    {7, make<LimitEditor>, true, true, true, false},
    {8, make<AlarmEditor>, true, true, true, false},
    {9, make<EventInputEditor>, true, false, false, false},
    {10, make<TimerEditor>, true, true, true, false},
    {11, make<DigitalOutputEditor>, true, false, false, false},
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
