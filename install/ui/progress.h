#pragma once

// The progress window of the installation pass (the file being installed, the percentage and a
// 40-cell bar) and the script's pop messages above it. Its state is installer.ui.progress: the
// main sequence sets byte_total before the pass (0 = count the entries of the FILE list).

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

struct Installer;

// Adds n bytes to the amount done (one entry when counting entries and n is not 0) and draws the
// progress.
void AddProgress(Installer& installer, std::uint32_t n);

// Draws the percentage and the bar for done of total (the window first when a redraw is pending,
// with an empty bottom line). Amounts of 100000h and more are scaled down by 256 so the products
// fit 32 bits; done above total shows 100 %. A total of 0 draws no figures.
void DrawProgress(Installer& installer, std::uint32_t done, std::uint32_t total);

// The progress window is to be drawn anew at the next display (something covered it).
void RequestProgressRedraw(Installer& installer);

// The CopyFilePrompt line and the file name (a name of 39 characters or more is shown as its drive,
// "\...\" and its file name); an empty name shows the last one again. Leaves the text position
// after the prompt.
void ShowInstalling(Installer& installer, std::string_view name);

// A path as the progress window shows a long one: its drive, "\...\" and its file name.
std::string ShortenedName(std::string_view name);

// Shows every pop message whose id is id, centred in the upper 15 rows, and moves the progress
// window below it.
void ShowPopMessage(Installer& installer, int id);

}  // namespace install
