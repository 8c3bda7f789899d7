#pragma once
// Real numbers an editor shows with a channel's decimals (more where the value
// needs them, at most three). Storing the shown text back would change a value
// nobody touched (0.1234 shown as 0.123 would become 0.123), so the editor
// remembers what it showed and keeps the exact value where the text is still
// the one shown.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "params/ui/ChannelRules.h"
#include "params/ui/RecordEditor.h"

namespace params {

class ShownReals {
public:
    void clear() { shown_.clear(); }

    // Shows the float at `offset` of the slot in the control with `decimals`.
    void show(RecordEditor& d, int control, const std::byte* slot, std::uint32_t offset, std::uint32_t decimals) {
        show(d, control, slot, offset, [decimals](float v) { return shownReal(v, decimals); });
    }
    // The same with a text of its own for the value.
    template <class Format>
    void show(RecordEditor& d, int control, const std::byte* slot, std::uint32_t offset, Format format) {
        float v;
        std::memcpy(&v, slot + offset, sizeof v);
        std::u16string text = format(v);
        d.showTyped(control, text);
        shown_.push_back({control, offset, std::move(text), v});
    }

    // After the table stored the typed texts: the exact values back where the
    // text was left as shown.
    void keepUntouched(const ui::Dialog& d, std::byte* slot) const {
        for (const Entry& e : shown_)
            if (d.text(e.control) == e.text) std::memcpy(slot + e.offset, &e.value, sizeof e.value);
    }

private:
    struct Entry {
        int control;
        std::uint32_t offset;
        std::u16string text;
        float value;
    };
    std::vector<Entry> shown_;
};

}  // namespace params
