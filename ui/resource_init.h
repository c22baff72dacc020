#pragma once

// Registers the program's compiled-in pictures (":/schematic.runs", ":/mainicon.png",
// ":/about.png", ":/ok_glyph.png", ":/close_glyph.png"). A resource linked from a static
// library is not registered by itself; call this before the first picture is loaded. Calling it
// again does nothing.
void InitResources();
