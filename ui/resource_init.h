#pragma once

// Registers the program's compiled-in pictures (":/schematic.runs", ":/mainicon.pic",
// ":/about.pic", ":/ok_glyph.pic", ":/close_glyph.pic"). A resource linked from a static
// library is not registered by itself; call this before the first picture is loaded. Calling it
// again does nothing.
void InitResources();
