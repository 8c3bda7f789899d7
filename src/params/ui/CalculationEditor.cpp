#include "params/ui/CalculationEditor.h"

#include <array>
#include <charconv>
#include <string>

#include "params/ui/EditorSamples.h"

namespace params {
namespace {

using Q = CalculationEditor;

constexpr EditorField point(int k, bool y) {
    return realField(y ? Q::pointY(k) : Q::pointX(k),
                     static_cast<std::uint32_t>(offsetof(CalculationRecord, points) + 8 * k + (y ? 4 : 0)),
                     y ? u"Punkt y" : u"Punkt x");
}

constexpr auto kFields = [] {
    std::array<EditorField, 2 + 32> f{};
    f[0] = textField(Q::kName, PARAM_FIELD(CalculationRecord, calculationName), u"Bezeichnung");
    f[1] = unsignedField(Q::kCode, offsetof(CalculationRecord, calcCode), u"Code");
    for (int k = 0; k < 16; ++k) {
        f[2 + 2 * k] = point(k, false);
        f[3 + 2 * k] = point(k, true);
    }
    return f;
}();

// A point without an exponent, as a person types it: up to six decimals,
// trailing zeros dropped ("1.5", "1000000", "0.00012").
std::u16string plain(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
    std::string s(buf, r.ptr);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return std::u16string(s.begin(), s.end());
}

}  // namespace

CalculationEditor::CalculationEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kCalculationEditorId, EditorSpec{Kind::Calculation, u"Berechnung", kFields, true}, params,
                   state, session) {}

void CalculationEditor::showOwn(std::byte* slot) {
    // The table shows three decimals; the points as the logger writes them,
    // so nothing is rounded away when they are stored again.
    shown_.clear();
    for (int k = 0; k < 16; ++k) {
        const auto at = static_cast<std::uint32_t>(offsetof(CalculationRecord, points) + 8 * k);
        shown_.show(*this, pointX(k), slot, at, plain);
        shown_.show(*this, pointY(k), slot, at + 4, plain);
    }
}

}  // namespace params

// ---- Preview for `stavrix --render 231`.
namespace {
const ui::Preview kPreview{params::kCalculationEditorId, [] {
    return params::sampleEditor<params::CalculationEditor>(params::Model::RM7);
}};
}  // namespace
