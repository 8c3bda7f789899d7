// The main window "Stavrix": white, with the menu bar of resource 450. Not a
// dialog of the handheld's resources; registered under id 100 so it is built and
// rendered like one.

#include "resources/Resources.h"

namespace {

const res::Dialog kMainWindow{100, u"Stavrix", {0, 0, 240, 320}, {}, 450};

}  // namespace
