#!/bin/sh
# The program's start as the user waits for it: exec to the login window mapped, the year
# picked in the open dialog (its name typed, Enter), under Xvfb at 1600x1000 with openbox
# as the window manager. Runs the program (not the bench) several times on a copy of a
# synthetic year and prints the medians, in ms from the exec: the main window mapped, the
# open dialog mapped, Enter sent, the login mapped, and the login after Enter. The first
# two runs check the file's pages whole, stay at their login until that check is recorded,
# and are left out, as a later start finds the check recorded. Xvfb, openbox and the program
# share the cores given. Also the processor time of the program's threads up to the
# login's map (less swayed by other work on the cores).
#
#   bench/startMapped.sh [release build folder] [rows] [runs] [cores] [other build folder]
#   bench/startMapped.sh build-rel 200000 11 2,3
#
# With another build folder, the runs alternate between the two programs (the first two, left
# out, one of each) and the medians are given for each: two programs compared in one run, as
# this machine's speed swings within minutes.
#
# The year comes from LEDVORA_BENCH_YEARS (made there by ledvora_bench, with its key).
set -eu
build=${1:-build-rel}
rows=${2:-200000}
runs=${3:-11}
cores=${4:-}
otherBuild=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$build" && pwd)/ledvora
other=$program
[ -n "$otherBuild" ] && other=$(cd "$otherBuild" && pwd)/ledvora
for tool in xvfb-run openbox cc; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 1; }
done
for p in "$program" "$other"; do
    [ -x "$p" ] || { echo "no $p: build its ledvora target" >&2; exit 1; }
done
key=open-bench-key
tag=$(printf %s "$key" | sha256sum | cut -c1-12)
year=$(ls "${LEDVORA_BENCH_YEARS:-/nonexistent}"/year-*-"$rows"-*-"$tag"-l*.MDB 2>/dev/null | tail -1)
[ -n "$year" ] || { echo "no $rows-row year in LEDVORA_BENCH_YEARS: run ledvora_bench once" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/startMapped" "$here/startMapped.c" -lX11 -ldl
mkdir -p "$work/year" "$work/home/.config/Ledvora"
cp "$year" "$work/year/KV2007.MDB"
settings="$work/home/.config/Ledvora/Kovrin Accounting System 2.8.ini"
printf '[security]\ndatabasepassword=%s\n\n[source]\npath=%s\n' "$key" "$work/year" > "$settings"
chmod 600 "$settings"

cat > "$work/session.sh" <<EOF
#!/bin/sh
openbox >/dev/null 2>&1 &
wm=\$!
sleep 1
i=0
while [ \$i -lt $runs ]; do
    # A fresh runtime folder: the lock of the run before (ended by a kill) is not found.
    export XDG_RUNTIME_DIR=\$(mktemp -d)
    # The first two runs stay at their login until the check of the file's pages beside
    # them has ended and been recorded (a large year's takes longer than the start). The
    # first open of a bench year writes to it after its check, and a killed run records no
    # close: the second records the file as it then stays.
    linger=0
    [ \$i -lt 2 ] && linger=5000
    # Each line names its program: 1 the first, 2 the other (runs alternate).
    run=1 p="$program"
    [ \$((i % 2)) -eq 1 ] && [ "$program" != "$other" ] && run=2 p="$other"
    START_MAPPED_LINGER_MS=\$linger "$work/startMapped" KV2007.MDB "\$p" | sed "s/^/\$run /" || true
    rm -rf "\$XDG_RUNTIME_DIR"
    i=\$((i + 1))
    sleep 0.3
done
kill \$wm
EOF
chmod +x "$work/session.sh"
pin=""
[ -n "$cores" ] && pin="taskset -c $cores"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$work/home" $pin xvfb-run -a -s "-screen 0 1600x1000x24" "$work/session.sh" 2>/dev/null |
    grep '^[12] main ' > "$work/times" || true
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
# A record names the file's size and its modification time in ns: one must name it as the
# timed runs found it, else they checked it whole.
now=$(stat -c '%s %.9Y' "$work/year/KV2007.MDB" | tr -d .)
found=$(find "$work/home/.cache" -path '*/checked/*' -type f -exec head -n 1 {} \; 2>/dev/null |
    awk -v now="$now" '$2 " " $3 == now { n++ } END { print n + 0 }')
[ "$found" -gt 0 ] ||
    echo "warning: no check record names the file as the runs found it; they checked it whole"
tail -n +3 "$work/times" > "$work/all"
for run in 1 2; do
    [ "$run" = 2 ] && [ "$program" = "$other" ] && break
    awk -v r=$run '$1 == r { $1 = ""; sub(/^ /, ""); print }' "$work/all" > "$work/kept"
    n=$(wc -l < "$work/kept")
    [ "$n" -gt 0 ] || { echo "no run reached the login"; exit 1; }
    # median FIELD: the median of that field over the runs kept
    median() { awk -v f="$1" '{ print $f }' "$work/kept" | sort -n | awk -v m=$(((n + 1) / 2)) 'NR == m'; }
    awk '{ print $8 - $6 }' "$work/kept" | sort -n | awk -v m=$(((n + 1) / 2)) 'NR == m { a = $1 } END { printf "%s", a }' > "$work/after"
    name=""
    [ "$program" != "$other" ] && { [ "$run" = 1 ] && name="$build: " || name="$otherBuild: "; }
    echo "$name$n runs, medians (ms from exec): main window $(median 2), open dialog $(median 4)," \
        "Enter $(median 6), login $(median 8); login after Enter $(cat "$work/after");" \
        "processor time to the login $(median 10)"
done
