#!/usr/bin/env python3
"""scripts/check_layers.py against small src/ trees, each with one use planted in a low floor or in a screen."""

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

# Two page groups and a component beside them: each screen may use its own group and components/, never the
# other group (a header, a QML type by name, a QML import, a .qml path in a C++ string).
PAGES = {
    "pages/impressoes/historico/historico_model.h": "#pragma once\nclass HistoricoModel : public QObject {\n"
    "    Q_OBJECT\n    QML_ELEMENT\n};\n",
    "pages/impressoes/historico/HistoricoWidget.qml": "import QtQuick\nItem {}\n",
    "pages/mesa/shared/mesa_texts.h": "#pragma once\n",
    "pages/mesa/shared/MesaCard.qml": "import QtQuick\nItem {}\n",
    "components/conta/conta_model.h": "#pragma once\n",
    "components/conta/ContaWidget.qml": "import QtQuick\nItem {}\n",
}

# (the file the use is planted in, what is planted, the target the checker must name; None: allowed)
CROSSING = [
    ("pages/mesa/abrir/abrir_model.cpp", '#include "pages/impressoes/historico/historico_model.h"',
     "pages/impressoes/historico/historico_model.h"),
    ("pages/mesa/abrir/abrir_model.cpp", "#include <pages/impressoes/historico/historico_model.h>",
     "pages/impressoes/historico/historico_model.h"),
    ("pages/mesa/abrir/abrir_model.cpp", '#include "../../impressoes/historico/historico_model.h"',
     "pages/impressoes/historico/historico_model.h"),
    ("pages/mesa/abrir/abrir_model.cpp",
     'const QUrl page(QStringLiteral("qrc:/Pdv/pages/impressoes/historico/HistoricoWidget.qml"));',
     "pages/impressoes/historico/HistoricoWidget.qml"),
    ("pages/mesa/abrir/AbrirWidget.qml", "import QtQuick\nItem { HistoricoWidget {} }",
     "pages/impressoes/historico/HistoricoWidget.qml"),
    ("pages/mesa/abrir/AbrirWidget.qml", "import QtQuick\nItem { property var m: HistoricoModel.x }",
     "pages/impressoes/historico/historico_model.h"),
    ("pages/mesa/abrir/AbrirWidget.qml", 'import QtQuick\nimport "../../impressoes/historico"\nItem {}',
     "pages/impressoes/historico"),
    ("pages/mesa/abrir/abrir_model.cpp", '#include "pages/mesa/shared/mesa_texts.h"', None),
    ("pages/mesa/abrir/abrir_model.cpp", '#include "components/conta/conta_model.h"', None),
    ("pages/mesa/abrir/AbrirWidget.qml", "import QtQuick\nItem { MesaCard {} ContaWidget {} }", None),
]


def run_checker(tree):
    with tempfile.TemporaryDirectory() as src:
        for rel, text in tree.items():
            os.makedirs(os.path.join(src, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(src, rel), "w", encoding="utf-8") as f:
                f.write(text)
        return subprocess.run([sys.executable, CHECKER, src], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def run_checker(self, planted):
        return run_checker({
            "app/route_table.h": "#pragma once\n",
            "shared/money.h": "#pragma once\n",
            "core/mesa/mesa.cpp": planted + "\nint mesa() { return 0; }\n",
        })

    def test_an_upward_include_fails_in_either_spelling(self):
        for planted, refused in CASES:
            with self.subTest(planted=planted):
                result = self.run_checker(planted)
                self.assertEqual(result.returncode, 1 if refused else 0, result.stdout + result.stderr)
                if refused:
                    self.assertIn("core/mesa/mesa.cpp: includes app/route_table.h (app is above core)", result.stdout)

    def test_a_screen_that_uses_another_page_group_fails(self):
        for where, planted, target in CROSSING:
            with self.subTest(where=where, planted=planted):
                result = run_checker({**PAGES, where: planted + "\n"})
                self.assertEqual(result.returncode, 0 if target is None else 1, result.stdout + result.stderr)
                if target is not None:
                    self.assertIn(f"{where}: ", result.stdout)
                    self.assertIn(f" {target} (another page group", result.stdout)


if __name__ == "__main__":
    unittest.main()
