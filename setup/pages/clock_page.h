#pragma once

// The clock page of the main menu's "Real-time clock" entry: "  Ora " and "  Data" beside the
// live time and date, each opening its entry box; and the entry's preview, the same box with the
// clock ticking in it.

#include "setup/cmos_image.h"
#include "setup/pages/date_time_entry.h"
#include "setup/pages/live_clock.h"
#include "setup/screen.h"

namespace setup::pages {

// Runs until Up on "  Ora " or Esc; the live clock stays on for the preview that follows.
void ClockPage(const EntryServices& services, CmosImage& image, LiveClock& clock);

void DrawClockPreview(Screen& screen, LiveClock& clock);
// Switches the clock off and clears the box.
void ClearClockPreview(Screen& screen, LiveClock& clock);

}  // namespace setup::pages
