#pragma once

// The pages of the display, the diskette drives and the machine options (Monitor and Dischetti on
// the list-page loop; Fast boot, Shadow RAM and Auto speed on the toggle-page loop), and their
// previews beside the main menu.

#include <cstddef>
#include <cstdint>

#include "setup/cmos_image.h"
#include "setup/menu_item.h"
#include "setup/page_loops.h"
#include "setup/screen.h"

namespace setup::pages {

// Whether the main-menu entry opens one of these pages.
bool HasOptionPage(std::size_t entry);

// The page of such an entry; the Monitor page carries the detected adapter (an AdapterCode) as
// its fourth display choice and the text of display value 3.
const MenuItem& OptionPage(std::size_t entry, std::uint8_t adapter);

// Runs the entry's page over its SettingSlots. A commit sets the area's write flag and clears the
// area's configuration and checksum flags; a page left otherwise changes nothing.
void RunOptionPage(const PageInput& input, std::size_t entry, CmosImage& image);

// The page's box without its save row, single line, showing the committed values; and its
// removal.
void DrawOptionPreview(Screen& screen, std::size_t entry, const CmosImage& image);
void ClearOptionPreview(Screen& screen, std::size_t entry, const CmosImage& image);

}  // namespace setup::pages
