#include "params/ui/PasswordEditor.h"

#include "params/ui/EditorPreview.h"

namespace params {
namespace {

constexpr EditorField kFields[] = {
    textField(PasswordEditor::kUser, PARAM_FIELD(PasswordRecord, userName), u"Benutzer"),
    textField(PasswordEditor::kPassword, PARAM_FIELD(PasswordRecord, password), u"Passwort"),
    choiceField(PasswordEditor::kAccess, offsetof(PasswordRecord, accessLevel)),
};

constexpr std::u16string_view kAccessLevels[] = {
    u"Parametrieren & alles Abfragen", u"Alles Abfragen", u"Kurz-Abfrage", u"Nur Momentanwerte"};

}  // namespace

PasswordEditor::PasswordEditor(ModelParams& params, ParamSessionState& state, ParamSession* session)
    : RecordEditor(kPasswordEditorId, EditorSpec{Kind::Password, u"Passwort", kFields}, params, state, session) {}

void PasswordEditor::fillLists() {
    for (std::u16string_view level : kAccessLevels) addItem(kAccess, level);
}

}  // namespace params

// ---- Preview for `stavrix --render 204 [--model NAME]`.
namespace {
const ui::Preview kPreview{params::kPasswordEditorId, [] {
    return params::previewEditor<params::PasswordEditor>();
}};
}  // namespace
