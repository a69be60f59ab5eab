#!/usr/bin/env bash
# Renders every screen of the terminal to a picture: every route, and the dialogs, sheets and panels its
# screen opens, at 1366×768 and at 1920×1080, over the demo restaurant of tests/peers/backoffice.
#
#   scripts/screens.sh        writes build/screens/<size>-<screen>.png and build/screens/index.html
#
# It runs the screen audit of the end-to-end tests on the offscreen platform, as the suite does, and keeps a
# picture at each of its stops. What the audit finds is printed;
# the pictures are written either way.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci --target pdv_e2e_tests

if [[ ! -d tests/peers/node_modules/socket.io ]]; then
  (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error)
fi

out="$PWD/build/screens"
rm -rf "$out"
mkdir -p "$out"

status=0
PDV_SCREENS_DIR="$out" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  build/ci/tests/e2e/pdv_e2e_tests --gtest_filter='Sizes/ScreenAuditEndToEnd.*' || status=$?

shopt -s nullglob
pictures=("$out"/*.png)
if (( ${#pictures[@]} == 0 )); then
  echo "Nenhuma tela foi gravada em $out." >&2
  exit 1
fi

{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<title>Telas do PDV</title>
<style>
  body { font-family: sans-serif; margin: 16px; background: #eeeef5; }
  h2 { margin-top: 32px; }
  figure { display: inline-block; margin: 8px; vertical-align: top; }
  img { width: 480px; border: 1px solid #999; background: white; }
  figcaption { font-size: 13px; max-width: 480px; }
</style>
</head>
<body>
<h1>Telas do PDV</h1>
HEAD
  for size in 1366x768 1920x1080; do
    echo "<h2>$size</h2>"
    for picture in "$out/$size"-*.png; do
      name=$(basename "$picture")
      caption=${name#"$size"-}
      caption=${caption%.png}
      echo "<figure><a href=\"$name\"><img src=\"$name\" alt=\"$caption\" loading=\"lazy\"></a><figcaption>$caption</figcaption></figure>"
    done
  done
  echo "</body>"
  echo "</html>"
} > "$out/index.html"

echo "${#pictures[@]} telas em $out (abra $out/index.html)."
if (( status != 0 )); then
  echo "A auditoria das telas encontrou problemas (veja acima)." >&2
fi
