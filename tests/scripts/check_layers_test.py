#!/usr/bin/env python3
"""scripts/check_layers.py against small src/ trees, each with one use planted in a low floor."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

# (what is planted in src/core/mesa/mesa.cpp, whether the checker must refuse it)
CASES = [
    ('#include "app/route_table.h"', True),
    ("#include <app/route_table.h>", True),
    ("#  include<app/route_table.h>", True),
    ('#include "../../app/route_table.h"', True),
    ('#include "shared/money.h"', False),
    ("#include <shared/money.h>", False),
    ("#include <QString>", False),
    ("#include <memory>", False),
]


class CheckLayers(unittest.TestCase):
    def run_checker(self, planted):
        with tempfile.TemporaryDirectory() as src:
            for rel, text in {
                "app/route_table.h": "#pragma once\n",
                "shared/money.h": "#pragma once\n",
                "core/mesa/mesa.cpp": planted + "\nint mesa() { return 0; }\n",
            }.items():
                os.makedirs(os.path.join(src, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            return subprocess.run([sys.executable, CHECKER, src], capture_output=True, text=True)

    def test_an_upward_include_fails_in_either_spelling(self):
        for planted, refused in CASES:
            with self.subTest(planted=planted):
                result = self.run_checker(planted)
                self.assertEqual(result.returncode, 1 if refused else 0, result.stdout + result.stderr)
                if refused:
                    self.assertIn("core/mesa/mesa.cpp: includes app/route_table.h (app is above core)", result.stdout)


if __name__ == "__main__":
    unittest.main()
