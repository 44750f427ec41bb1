// Not built yet: an empty placeholder so the event table links until this
// subsystem is built.
#include "app/corvale.h"

void MyFrame::GetNotifications() {}
