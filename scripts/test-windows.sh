#!/usr/bin/env bash
# Runs what scripts/build-windows.sh made under Wine, against the loopback back office, and checks what
# reached it. Run by hand (a Qt build for Windows does not fit CI's time); it prints a line per check and
# exits non-zero on the first that fails.
#
#   scripts/test-windows.sh
#
# The platform code (tests/windows): Wine's spooler hands its jobs to CUPS, so a private cupsd with a
# raw queue "Cozinha" whose device is the back office's "Cozinha" sink stands in for a printer installed
# on Windows; the RAW job must arrive there byte for byte. Wine has no Windows credential store to speak
# of, and no printer driver of its own: what is checked here is the winspool path, Windows' folders, the
# database on a full disk, and a window through Qt's Windows platform plugin drawn in the bundled fonts.
#
# BACKOFFICE_PORT_BASE (default 18700) moves the back office's ports.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=$root/build/windows-package
work=$root/build/windows-test
port_base=${BACKOFFICE_PORT_BASE:-18700}
wine=/usr/lib/wine/wine64

log() { printf 'test-windows: %s\n' "$*" >&2; }
fail() { log "FALHOU: $*"; exit 1; }
pass() { log "ok: $*"; }

[[ -x $wine ]] || fail "$wine não existe (pacote wine64)"
[[ -f $out/probe/pdv_windows_probe.exe ]] || fail "rode scripts/build-windows.sh antes"
if [[ ! -d tests/peers/node_modules/socket.io ]]; then
    (cd tests/peers && npm ci --no-audit --no-fund --loglevel=error)
fi

rm -rf "$work/data" "$work/cups"
mkdir -p "$work/data" "$work/cups"

pids=()
mounted=
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    WINEPREFIX=$work/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true
    if [[ -n $mounted ]]; then umount "$mounted" 2>/dev/null || true; fi
}
trap cleanup EXIT

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
    local deadline=$((SECONDS + $2))
    until eval "$1"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

node tests/peers/backoffice --port-base "$port_base" --data "$work/data" > "$work/backoffice.log" 2>&1 &
pids+=($!)
wait_for "grep -q '\"ready\"' '$work/backoffice.log'" 60 || fail "o back office não iniciou: $(cat "$work/backoffice.log")"
kitchen_port=$((port_base + 1))

# A cupsd of this run's own (configuration, spool and socket under $work/cups) with one raw queue on
# the kitchen sink. CUPS's socket backend comes with the driver packages; a stand-in copies the job to
# the device's address.
cups=$work/cups
chmod 755 "$work" "$cups"
mkdir -p "$cups"/{conf,spool,tmp,cache,state,log,bin/backend,bin/daemon}
ln -sf /usr/lib/cups/daemon/cups-exec "$cups/bin/daemon/cups-exec"
cat > "$cups/conf/cupsd.conf" <<EOF
Listen $cups/cups.sock
LogLevel warn
Browsing Off
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat > "$cups/conf/cups-files.conf" <<EOF
ServerRoot $cups/conf
RequestRoot $cups/spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
ServerBin $cups/bin
DataDir /usr/share/cups
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
User lp
Group lp
SystemGroup root
EOF
cat > "$cups/conf/printers.conf" <<EOF
<Printer Cozinha>
State Idle
Accepting Yes
DeviceURI socket://127.0.0.1:$kitchen_port
</Printer>
EOF
cat > "$cups/bin/backend/socket" <<'EOF'
#!/bin/bash
[ $# -eq 0 ] && { echo 'network socket "Unknown" "Socket"'; exit 0; }
target=${DEVICE_URI#socket://}
exec 3<>"/dev/tcp/${target%%:*}/${target##*:}" || exit 1
cat "${6:-/dev/stdin}" >&3
EOF
chmod 755 "$cups/bin/backend/socket"
/usr/sbin/cupsd -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" > "$cups/log/cupsd.out" 2>&1 &
pids+=($!)
wait_for "[[ -S '$cups/cups.sock' ]]" 30 || fail "o cupsd não iniciou: $(cat "$cups/log/"*)"

# An X server of this run's own at the smallest screen the terminal is made for, there before Wine's
# first process: a prefix started without a display keeps a display-less desktop for the ones after.
# A display number far from the usual ones, and one whose server is this run's: an X server of another
# namespace can answer on a number that has no lock file here.
display=
for n in $(seq $((200 + RANDOM % 300)) 600); do
    [[ -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    if wait_for "[[ \$(DISPLAY=:$n xdotool getdisplaygeometry 2>/dev/null) == '1366 768' ]]" 15; then
        display=:$n
        break
    fi
done
[[ -n $display ]] || fail "o Xvfb não iniciou: $(cat "$work/xvfb.log")"
export DISPLAY=$display

# Wine with a prefix of its own, talking to this run's cupsd only.
export WINEPREFIX=$work/wineprefix WINEARCH=win64 WINEDEBUG=-all CUPS_SERVER=$cups/cups.sock
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    log "criando o prefixo do Wine em $WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
fi
probe() { "$wine" "$out/probe/pdv_windows_probe.exe" "$@" 2>>"$work/wine.log" | tr -d '\r'; }

printers=$(probe list)
grep -qx 'Cozinha' <<<"$printers" || fail "a impressora Cozinha não aparece no spooler: [$printers]"
pass "o spooler lista a impressora Cozinha"

[[ $(probe check Cozinha) == ok ]] || fail "a impressora Cozinha não abre"
status=0
answer=$(probe check 'Impressora Inexistente') || status=$?
[[ $status -eq 3 && $answer == 'PrinterOff: Impressora Inexistente' ]] ||
    fail "uma impressora que não existe deu status $status: $answer"
pass "uma impressora que não existe é PrinterOff com o seu nome"

# A kitchen ticket's kind of bytes (ESC/POS, CP860 accents, a cut), then every byte value: a spooler
# that turned LF into CRLF, stopped at a NUL or read the job as text would change them.
ticket=$work/ticket.bin
{
    printf '\x1b@\x1bt\x03\x1b!\x30COZINHA\n\x1b!\x00Mesa 12  Pedido 57\n2x P\x84o de queijo\n1x Guaran\x86\n'
    for byte in $(seq 0 255); do printf "\\x$(printf %02x "$byte")"; done
    printf '\n\n\n\x1dV\x00'
} > "$ticket"
[[ $(probe print Cozinha "$ticket") == ok ]] || fail "o spooler recusou o trabalho"
wait_for "ls '$work/data/impressoras/Cozinha/'*.bin >/dev/null 2>&1" 60 ||
    fail "o trabalho não chegou à impressora da cozinha: $(cat "$cups/log/error_log" 2>/dev/null)"
arrived=$(ls "$work/data/impressoras/Cozinha/"*.bin | head -n 1)
cmp "$ticket" "$arrived" || fail "os bytes que chegaram à cozinha diferem dos enviados ($arrived)"
pass "o trabalho RAW chegou à impressora da cozinha byte a byte ($(stat -c %s "$arrived") bytes)"

paths=$(probe paths)
grep -qE '^dados=C:/users/[^/]+/AppData/Local/Tovra/PDV$' <<<"$paths" || fail "pasta de dados inesperada: $paths"
grep -qE '^preferencias=C:/users/[^/]+/AppData/Local/Tovra/PDV$' <<<"$paths" ||
    fail "pasta de preferências inesperada: $paths"
pass "as pastas do Windows: $(tr '\n' ' ' <<<"$paths")"

# The terminal's database on a full disk: a small tmpfs, which Wine sees as a folder of drive Z:.
small=$work/disco-pequeno
mkdir -p "$small"
if mount -t tmpfs -o size=2m tmpfs "$small" 2>/dev/null; then
    mounted=$small
    status=0
    answer=$(probe diskfull "Z:$small") || status=$?
    [[ $status -eq 0 ]] || fail "o banco num disco cheio não deu 'disco cheio' (status $status): $answer"
    grep -q 'cheio=sim' <<<"$answer" || fail "resposta inesperada: $answer"
    pass "o banco num disco cheio do Windows dá a mensagem de disco cheio: ${answer#cheio=sim }"
else
    log "sem permissão para montar um tmpfs: o disco cheio não foi verificado"
fi
# A window through Qt's Windows platform plugin, drawn in the bundled fonts; the picture is kept for a
# person to look at.
"$wine" "$out/probe/pdv_windows_probe.exe" window > "$work/window.out" 2>>"$work/wine.log" &
pids+=($!)
wait_for "xdotool search --name '^PDV\$' >/dev/null 2>&1" 60 || fail "a janela não abriu: $(cat "$work/window.out")"
picture=$work/window-1366x768.png
drawn() {
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$picture" &&
        (($(pngtopnm "$picture" | ppmhist -noheader | wc -l) > 16))
}
wait_for drawn 30 || fail "a janela não foi desenhada ($picture)"
families=$(tr -d '\r' < "$work/window.out" | sed -n 's/^fontes=//p')
for family in Nunito Exo 'Exo 2' Inter 'Material Design Icons'; do
    grep -q "\(^\|,\)$family\(,\|$\)" <<<"$families" || fail "a fonte $family não carregou: $families"
done
pass "a janela abriu pelo plugin do Windows com as fontes do terminal: $picture"
