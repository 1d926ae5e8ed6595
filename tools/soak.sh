#!/usr/bin/env bash
# Soaks the client: tools/soak.sh [SECONDS] [OUT_DIR]. Builds the Release kite in build/release
# (or takes the build folder KITE_SOAK_BUILD as it is), starts the test server on 127.0.0.1, and
# runs `kite app` on the soak pack of tools/soak/pack for SECONDS (default 600), the process's
# stats logged every 10 s.
# Writes OUT_DIR/series.txt (one stats line per sample) and fails when RSS grew by more than 5 %
# over the second half of the run, or when no reply or echo came back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
out=${2:-$(mktemp -d /tmp/kite-soak.XXXXXX)}
build=${KITE_SOAK_BUILD:-}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/data" "$out/pack" "$out/packs" "$out/server-in"

if [[ -z $build ]]; then
  build=$root/build/release
  "$root/tools/build-release.sh" kite,kite_pack,kite_hall_sample "$build"
fi

# The server (on the system Python, which has python3-websockets) runs until its input closes.
mkfifo "$out/server-in"
/usr/bin/python3 "$root/tests/support/server/test_server.py" <"$out/server-in" >"$out/server.txt" 2>&1 &
server=$!
exec 3>"$out/server-in"
for _ in $(seq 100); do grep -q '^READY' "$out/server.txt" && break; sleep 0.1; done
ready=$(grep '^READY' "$out/server.txt") || { echo "soak: the test server did not start" >&2; exit 1; }
plain=$(sed -n 's/.* plain=\([0-9]*\).*/\1/p' <<<"$ready")
deflate=$(sed -n 's/.* deflate=\([0-9]*\).*/\1/p' <<<"$ready")

mkdir -p "$out/pack" "$out/packs"
cp -r "$root/tools/soak/pack" "$out/pack/soak-1"
echo "var soakServer = { http: \"http://127.0.0.1:$plain\", ws: \"ws://127.0.0.1:$deflate/\" };" \
  >"$out/pack/soak-1/soak_server.js"
"$build/samples/hall/kite_pack" "$out/pack/soak-1" "$out/packs/soak-1.zip"

echo "soak: $seconds s, output in $out" >&2
"$build/tools/kite/kite" app --data "$out/data" --packs "$out/packs" --stats-every 10 >"$out/app.log" 2>&1 &
app=$!
sleep "$seconds"
kill -TERM "$app"
status=0
wait "$app" || status=$?
exec 3>&-
wait "$server" || true

grep -o 'stats: .*' "$out/app.log" >"$out/series.txt" || true
grep -o 'soak: frames=.*' "$out/app.log" | tail -n 1 >&2 || true
cat "$out/series.txt"
# RSS at the middle sample and at the last one.
awk -v status="$status" '
  { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == "rss-kb") rss[NR] = kv[2] } }
  END {
    if (NR < 3) { print "soak: only " NR " samples" > "/dev/stderr"; exit 1 }
    mid = rss[int((NR + 1) / 2)]; last = rss[NR]; growth = 100 * (last - mid) / mid
    printf "soak: %d samples, RSS %d kB at the middle, %d kB at the end: %+.2f %% over the second half\n",
      NR, mid, last, growth > "/dev/stderr"
    if (status != 0) { print "soak: kite app exited with " status > "/dev/stderr"; exit 1 }
    exit growth > 5
  }' "$out/series.txt"
last=$(grep -o 'soak: frames=.*' "$out/app.log" | tail -n 1)
[[ $last =~ replies=[1-9] && $last =~ echoes=[1-9] ]] || { echo "soak: no reply or echo came back" >&2; exit 1; }
