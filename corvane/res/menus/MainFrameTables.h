#pragma once
// The main frame's menu 128, accelerator table 128 and toolbars 128, 225 and 244.

#include "corvane/res/menus/CommandTables.h"

#include <span>

namespace corvane {

std::span<const MenuItem> MainMenu();
std::span<const Accelerator> MainAccelerators();
std::span<const ToolbarButton> MainToolbar();
std::span<const ToolbarButton> SecondaryToolbar();
std::span<const ToolbarButton> DisplayTypeToolbar();

} // namespace corvane
