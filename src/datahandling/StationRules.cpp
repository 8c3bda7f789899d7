#include "datahandling/StationRules.h"

namespace datahandling {

sys::LocalText stationProblem(const core::StationEntry& entry, StationChange change, bool takenByAnother) {
    const sys::LocalText owner = sys::readField(entry.owner);
    const sys::LocalText number = sys::readField(entry.number);
    const sys::LocalText name = sys::readField(entry.name);
    if (change == StationChange::Edit && (number.empty() || name.empty())) return {};  // leaves the directory
    if (owner.empty()) return u"Bitte den Datenherrn eingeben!";
    if (number.empty()) return u"Bitte die Stations-Nr eingeben!";
    if (name.empty()) return u"Bitte den Namen der Station eingeben!";
    if (owner.find(u'/') != sys::LocalText::npos || number.find(u'/') != sys::LocalText::npos)
        return u"Datenherr und Stations-Nr d\u00FCrfen kein \"/\" enthalten.";
    if (takenByAnother)
        return u"Die Station <<" + owner + u" / " + number +
               u">> gibt es schon. Bitte eine andere Stations-Nr eingeben.";
    return {};
}

}  // namespace datahandling
