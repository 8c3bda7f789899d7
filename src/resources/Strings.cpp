// The string table. "\r" inside a text is a line break of the message box.

#include "resources/Resources.h"

namespace {

const res::Strings kStrings{
    {40019, u"Keine Stations-Informationen gefunden!"},
    {40020, u"Wählen Sie eine Station in der Liste aus!"},
    {40021, u"Sie sollten das File: %s ins Ambrel importieren und löschen!\rEs ist bereits %ld kByte gross!"
            u"\r\rWollen Sie es jetzt löschen?"},
    {40022, u"Das File: \r%s\rwurde offenbar ins Ambrel importiert!\rEs ist %ld kByte gross!"
            u"\r\rWollen Sie es jetzt löschen?"},
    {40023, u"Sie sollten das File: %s gelegentlich ins Ambrel importieren!"},
    {40024, u"Wollen Sie die Station \r%s %s\r%s\r wirklich löschen?"},
    {40025, u"%s\\MomData"},
    {40026, u"%s\\InfoData"},
    {40027, u"%s\\StatData"},
    {40028, u"%s\\PeriData"},
    {40029, u"%0.0f"},
    {40030, u"%0.1f"},
    {40032, u"%0.3f"},
    {40033, u"rdt"},
    {40034, u"txt"},
    {40035, u"%s\\Export"},
    {40036, u"%s\\Previous"},
};

}  // namespace
