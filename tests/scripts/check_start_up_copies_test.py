#!/usr/bin/env python3
"""scripts/check_start_up_copies.py over a small start-up and tests that copy it, or only call it."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_start_up_copies.py")

START_UP = textwrap.dedent("""\
    #include "app/start_up.h"

    namespace pdv {
    namespace {

    // One connector per sync connection.
    SyncConnectionSetup syncConnection(FFAppState &appState, std::shared_ptr<KeyValueStore> preferences) {
        SyncConnectionSetup setup;
        setup.makeConnector = [&appState, preferences]() -> std::shared_ptr<PowerSyncBackendConnector> {
            auto terminalIds = std::make_shared<TerminalIdService>(*preferences);
            return std::make_shared<BackendPowersyncConnector>(
                BackendPowersyncConnector::addressesFromEnvironment(), std::shared_ptr<HttpClient>(makeDefaultHttpClient()),
                [&appState] { return AuthCredentials{appState.username(), appState.password()}; },
                [terminalIds, preferences] { return terminalIds->ensureTerminalIdExists(); });
        };
        return setup;
    }

    } // namespace
    } // namespace pdv
    """)

# (what a test file holds, whether the checker must refuse it)
CASES = {
    "the function copied as it is": (START_UP, True),
    "a copy into a class, its variables renamed, laid out and commented anew": (textwrap.dedent("""\
        class Harness {
            SyncConnectionSetup syncConnection() {
                SyncConnectionSetup setup;
                FFAppState *state = &m_appState;
                std::shared_ptr<KeyValueStore> preferences = m_preferences;
                // as the start-up wires it
                setup.makeConnector = [state, preferences]() -> std::shared_ptr<PowerSyncBackendConnector> {
                    auto ids = std::make_shared<TerminalIdService>(*preferences);
                    return std::make_shared<BackendPowersyncConnector>(BackendPowersyncConnector::addressesFromEnvironment(),
                        std::shared_ptr<HttpClient>(makeDefaultHttpClient()),
                        [state] { return AuthCredentials{state->username(), state->password()}; },
                        [ids, preferences] { return ids->ensureTerminalIdExists(); });
                };
                return setup;
            }
        };
        """), True),
    "a connector of the test's own, over other credentials and addresses": (textwrap.dedent("""\
        SyncConnectionSetup syncSetup() {
            SyncConnectionSetup setup;
            setup.makeConnector = [stored, keys, root] {
                const BackendPowersyncConnector::Addresses addresses{root, root + QStringLiteral("/api/v1")};
                return std::make_shared<BackendPowersyncConnector>(
                    addresses, std::shared_ptr<HttpClient>(makeDefaultHttpClient()),
                    [stored] { return AuthCredentials{stored->user, stored->pass}; },
                    [keys] { return TerminalIdService(*keys).ensureTerminalIdExists(); });
            };
            return setup;
        }
        """), False),
    "the start-up called with seams of the test's": (textwrap.dedent("""\
        TEST(Harness, startsTheTerminal) {
            TerminalSeams seams;
            seams.syncRetryDelay = std::chrono::milliseconds(200);
            Terminal terminal(std::move(seams));
            runTask(terminal.start());
        }
        """), False),
}


class CheckStartUpCopies(unittest.TestCase):
    def run_checker(self, test_text):
        with tempfile.TemporaryDirectory() as root:
            product = os.path.join(root, "start_up.cpp")
            with open(product, "w", encoding="utf-8") as f:
                f.write(START_UP)
            os.makedirs(os.path.join(root, "tests", "e2e"))
            with open(os.path.join(root, "tests", "e2e", "harness.h"), "w", encoding="utf-8") as f:
                f.write(test_text)
            return subprocess.run([sys.executable, CHECKER, "--product", product, "--tests", os.path.join(root, "tests")],
                                  capture_output=True, text=True)

    def test_a_copy_fails_whatever_its_names_and_a_call_passes(self):
        for name, (text, refused) in CASES.items():
            with self.subTest(name):
                result = self.run_checker(text)
                self.assertEqual(result.returncode, 1 if refused else 0, result.stdout + result.stderr)
                if refused:
                    self.assertRegex(result.stdout, r"tests/e2e/harness\.h:\d+: \d+ tokens as in start_up\.cpp:\d+")


if __name__ == "__main__":
    unittest.main()
