#pragma once
// Password editor "Passwort" (request code 3, the same dialog for every model):
// "Benutzer:", "Passwort:" (shown in plain) and "Berechtigung:" with the four
// access levels. Paging leaves "Aktuell" as it is.

#include "params/ui/RecordEditor.h"

namespace params {

inline constexpr int kPasswordEditorId = 204;

class PasswordEditor : public RecordEditor {
public:
    static constexpr int kUser = 1201;
    static constexpr int kPassword = 1202;
    static constexpr int kAccess = 1203;

    PasswordEditor(ModelParams& params, ParamSessionState& state, ParamSession* session);

protected:
    void fillLists() override;
};

}  // namespace params
