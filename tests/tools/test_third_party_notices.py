#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""tools/third_party_notices.py on a small Qt attribution tree (third_party_notices/): what the
configured modules and features compile in is listed with its version, licence, copyright and
licence text; what they leave out is not; an entry no rule knows and a missing licence file
stop the run."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "third_party_notices.py")
FIXTURE = os.path.join(HERE, "third_party_notices")


class Notices(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.tree = os.path.join(self.work, "attribution")
        shutil.copytree(FIXTURE, self.tree)

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_tool(self, *extra):
        output = os.path.join(self.work, "THIRD-PARTY-NOTICES.txt")
        result = subprocess.run(
            [sys.executable, TOOL, "--attribution", self.tree, "--program", "valmora.exe",
             "--output", output] + list(extra),
            capture_output=True, text=True)
        text = None
        if result.returncode == 0:
            with open(output, "rb") as stream:
                text = stream.read().decode("utf-8")
        return result, text

    def notices(self, *extra):
        result, text = self.run_tool(*extra)
        self.assertEqual(result.returncode, 0, result.stderr)
        return text.replace("\r\n", "\n")

    def set_cache(self, name, value):
        path = os.path.join(self.tree, "CMakeCache.txt")
        with open(path, encoding="utf-8") as stream:
            lines = stream.read().splitlines()
        lines = [l for l in lines if not l.startswith(name + ":")]
        lines.append("%s:%s=%s" % (name, "STRING" if name.startswith("QT_QMAKE") else "INTERNAL",
                                   value))
        with open(path, "w", encoding="utf-8") as stream:
            stream.write("\n".join(lines) + "\n")

    def section(self, text, title):
        """The numbered section whose heading line ends with title."""
        blocks = text.split("=" * 78 + "\n")
        found = [b for b in blocks if b.split("\n", 1)[0].split(". ", 1)[-1] == title]
        self.assertEqual(len(found), 1, "no single section %r in:\n%s" % (title, text))
        return found[0]

    def test_qt_first_with_version_modules_and_copyright_of_the_build(self):
        text = self.notices()
        qt = self.section(text, "Qt")
        self.assertIn("Version:   6.4.2", qt)
        self.assertIn("Modules:   Qt Core, Qt Gui, Qt Widgets; the windows platform plugin", qt)
        self.assertIn("LGPL-3.0-only", qt)
        self.assertIn("2016-2022 The Fixture Company Ltd.\n", qt)
        self.assertIn("2001 Another Fixture Author", qt)
        self.assertIn("  1. Qt 6.4.2 -- LGPL-3.0-only\n", text)

    def test_configured_parts_with_version_licence_copyright_and_text(self):
        text = self.notices()
        # The copyrights of the fixture's parts, which are not this file's (REUSE-IgnoreStart).
        cases = [
            ("Data Compression Library (zlib)", "1.2.13", "zlib License (Zlib)",
             "(C) 1995-2022 Jean-loup Gailly and Mark Adler",
             "Fixture text of the zlib licence."),
            # The last of two "Version" keys counts; the copyright spans two lines.
            ("PCRE2", "10.40", 'BSD 3-clause "New" or "Revised" License (BSD-3-Clause)',
             "Copyright (c) 1997-2022 University of Cambridge\n"
             "              Copyright (c) 2010-2020 Zoltan Herczeg",
             "Fixture text of the PCRE2 licence."),
            ("PCRE2 - Stack-less Just-In-Time Compiler", "10.40",
             'BSD 2-clause "Simplified" License (BSD-2-Clause)',
             "Copyright (c) 2009-2022 Zoltan Herczeg", "Fixture text of the SLJIT licence."),
            ("LibPNG", "1.6.39",
             "libpng License and PNG Reference Library version 2 (Libpng AND libpng-2.0)",
             "Copyright (c) 1995-2022 The PNG Reference Library Authors",
             "Fixture text of the libpng licence."),
            # A part of Qt Gui's own folder whose licence file lies in another folder.
            ("Anti-aliasing rasterizer from FreeType 2", "not stated",
             "Freetype Project License or GNU General Public License v2.0 only (FTL or GPL-2.0)",
             "Copyright 2000-2016 by David Turner, Robert Wilhelm, and Werner Lemberg.",
             "Fixture text of the FreeType licence."),
        ]  # REUSE-IgnoreEnd
        for name, version, licence, copyright, licence_text in cases:
            with self.subTest(name=name):
                part = self.section(text, name)
                self.assertIn("Version:   %s\n" % version, part)
                self.assertIn("Licence:   %s\n" % licence, part)
                self.assertIn("Copyright: %s\n" % copyright, part)
                self.assertIn("   %s\n" % licence_text, part)

    def test_parts_not_compiled_in_are_left_out(self):
        text = self.notices()
        for name in ["Freetype 2", "QEventDispatcher on macOS", "The Public Suffix List",
                     "Something only the tests use"]:
            with self.subTest(name=name):
                self.assertNotIn(name, text)

    def test_the_build_decides(self):
        # (what changes in the build, a part it adds or removes, whether it is then listed)
        cases = [
            ("cache", "QT_FEATURE_system_zlib", "ON", "Data Compression Library (zlib)", False),
            ("cache", "QT_FEATURE_regularexpression", "OFF", "PCRE2", False),
            ("cache", "QT_FEATURE_system_png", "ON", "LibPNG", False),
            ("cache", "QT_FEATURE_freetype", "ON", "Freetype 2", True),
            ("cache", "QT_QMAKE_TARGET_MKSPEC", "macx-clang", "QEventDispatcher on macOS", True),
            ("summary", "Network", "yes", "The Public Suffix List", True),
            ("summary", "Gui", "no", "LibPNG", False),
        ]
        for kind, name, value, part, listed in cases:
            with self.subTest(change=(name, value)):
                shutil.rmtree(self.tree)
                shutil.copytree(FIXTURE, self.tree)
                if kind == "cache":
                    self.set_cache(name, value)
                else:
                    path = os.path.join(self.tree, "config.summary")
                    with open(path, encoding="utf-8") as stream:
                        summary = stream.read()
                    old = [l for l in summary.splitlines() if l.startswith("  Qt %s ." % name)][0]
                    new = old.rsplit(" ", 1)[0] + " " + value
                    with open(path, "w", encoding="utf-8") as stream:
                        stream.write(summary.replace(old, new))
                headings = re.findall(r"^\d+\. (.*)$", self.notices(), re.MULTILINE)
                self.assertEqual(part in headings, listed)

    def test_an_entry_no_rule_knows_stops_the_run(self):
        folder = os.path.join(self.tree, "source", "src", "3rdparty", "newlib")
        os.makedirs(folder)
        with open(os.path.join(folder, "qt_attribution.json"), "w", encoding="utf-8") as stream:
            stream.write('{"Id": "newlib", "Name": "A New Library", "License": "MIT"}\n')
        result, _ = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("'newlib' (A New Library)", result.stderr)
        self.assertIn(os.path.join("src", "3rdparty", "newlib", "qt_attribution.json"),
                      result.stderr)

    def test_a_missing_licence_file_stops_the_run(self):
        os.remove(os.path.join(self.tree, "source", "src", "3rdparty", "pcre2", "LICENCE-SLJIT"))
        result, _ = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("pcre2-sljit", result.stderr)
        self.assertIn("LICENCE-SLJIT is missing", result.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.work, "THIRD-PARTY-NOTICES.txt")))

    def test_other_carried_files_appended_and_windows_line_ends(self):
        extra = os.path.join(self.work, "fonts-copyright")
        with open(extra, "w", encoding="utf-8") as stream:
            stream.write("Fixture copyright of the fonts.\n")
        result, raw = self.run_tool("--also", "DejaVu fonts=" + extra)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("\n", raw.replace("\r\n", ""))
        text = raw.replace("\r\n", "\n")
        self.assertIn("   Fixture copyright of the fonts.\n", self.section(text, "DejaVu fonts"))
        # The same input gives the same file.
        self.assertEqual(self.run_tool("--also", "DejaVu fonts=" + extra)[1], raw)


if __name__ == "__main__":
    unittest.main()
