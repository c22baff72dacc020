// SPDX-FileCopyrightText: 2026 The Valmora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Fills the process-wide number settings (the decimal mark) from the user's regional
// settings: on Windows through the system's locale calls, elsewhere from Qt's system locale,
// which follows LC_ALL, LC_NUMERIC and LANG even where the C library's locale was never
// generated. Called at start-up before any window exists, and again when the settings change.
void ReadRegionalSettings();
