#pragma once
// Calculation editor "Berechnung" (231, an id of ours; RM-7, request code 11):
// the calculation's name, its code and the 16 point pairs as a small table,
// with the common pattern (paging, "Vom Logger", "Zum Logger", "Beenden",
// "Aktuell"). Points are shown as the logger writes them ("%g"); typed ones
// are checked like every number of the editors.

#include "params/ui/RecordEditor.h"
#include "params/ui/ShownReals.h"

namespace params {

inline constexpr int kCalculationEditorId = 231;

class CalculationEditor : public RecordEditor {
public:
    static constexpr int kName = 2101, kCode = 2102;
    // Point k: x in kPointX + 2k, y in kPointX + 2k + 1.
    static constexpr int kPointX = 2110;
    static constexpr int pointX(int k) { return kPointX + 2 * k; }
    static constexpr int pointY(int k) { return kPointX + 2 * k + 1; }

    CalculationEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

protected:
    void showOwn(std::byte* slot) override;
    void storeOwn(std::byte* slot) override { shown_.keepUntouched(*this, slot); }

private:
    ShownReals shown_;
};

}  // namespace params
