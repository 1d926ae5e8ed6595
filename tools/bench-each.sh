#!/usr/bin/env bash
# Runs every benchmark of a kite_bench binary in a process of its own, so that no benchmark's
# script world, GL context or allocator state reaches another's; a target timed against another
# run has both in one process. Then prints one target table from all the processes, ending with
# "N met, M missed, K suspect", and exits non-zero when a target is missed or suspect or a run
# failed. bench-each.sh BINARY [kite_bench flags…]
set -uo pipefail
bin=$1
shift
flags=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin" "${flags[@]}" --benchmark_list_tests >"$work/names" || { echo "bench-each.sh: cannot list $bin" >&2; exit 2; }
"$bin" "${flags[@]}" --kite_list_targets >"$work/targets" || { echo "bench-each.sh: cannot list targets" >&2; exit 2; }

# One filter a line: a benchmark alone, or one timed against another with it (and so on).
awk -F'\t' '
  function find(x) { while (x in parent && parent[x] != x) x = parent[x]; return x }
  function escape(s) { gsub(/[][\\.^$*+?(){}|]/, "\\\\&", s); return s }
  FNR == NR { if ($2 != "") { a = find($1); b = find($2); if (a != b) parent[a] = b } next }
  {
    key = find($0)
    if (!(key in members)) order[++groups] = key
    members[key] = (key in members ? members[key] "|" : "") escape($0)
  }
  END { for (i = 1; i <= groups; ++i) print "^(" members[order[i]] ")$" }
' "$work/targets" "$work/names" >"$work/filters"

: >"$work/lines"
: >"$work/exits"
while IFS= read -r filter; do
  "$bin" "${flags[@]}" --benchmark_filter="$filter" --kite_targets_file="$work/lines" </dev/null
  code=$?
  # 0: all met, 1: a target missed or a run failed, in the table; anything else: the process died.
  if (( code > 1 )); then
    printf '%s\t%s\n' "$filter" "$code" >>"$work/exits"
    echo "bench-each.sh: $filter ended with exit code $code" >&2
  fi
done <"$work/filters"

echo
echo "=== targets of all runs, each benchmark in its own process"
awk -F'\t' '
  FILENAME == ARGV[1] { name[$1] = 1; next }
  FILENAME == ARGV[2] { want[++targets] = $1; next }
  FILENAME == ARGV[3] { died[++deaths] = $1 " (exit code " $2 ")"; next }
  $1 == "target" { seen[$3] = 1; row[++rows] = $0; next }
  $1 == "failure" { failure[++failures] = $2 ": " $3; next }
  END {
    printf "%-44s %12s %12s %8s %8s\n", "target", "ns/item", "baseline", "ratio", "floor"
    for (i = 1; i <= rows; ++i) {
      split(row[i], f, "\t")
      if (f[2] == "FAILED") { printf "%-44s FAILED: %s\n", f[3], f[8]; ++missed; continue }
      if (f[2] == "printed") { printf "%-44s %12s %12s %8s %s\n", f[3], f[4], f[5], f[6], "printed, no target"; continue }
      printf "%-44s %12s %12s %8s %7s%s %s%s\n", f[3], f[4], f[5], f[6], "<=", f[7], f[2], (f[8] == "" ? "" : ": " f[8])
      if (f[2] == "met") ++met; else if (f[2] == "SUSPECT") ++suspect; else ++missed
    }
    # A target without a figure: its benchmark is gone, or its process died before the table.
    for (i = 1; i <= targets; ++i) {
      t = want[i]
      if (t in seen) continue
      seen[t] = 1
      printf "%-44s %s\n", t, (t in name ? "MISSED: no figure (the process died)" : "MISSED: no such benchmark")
      ++missed
    }
    for (i = 1; i <= failures; ++i) printf "FAILED %s\n", failure[i]
    for (i = 1; i <= deaths; ++i) printf "DIED %s\n", died[i]
    printf "%d met, %d missed, %d suspect\n", met, missed, suspect
    if (failures + deaths) printf "%d run%s without a target failed or died\n", failures + deaths, (failures + deaths == 1 ? "" : "s")
    exit (missed + suspect + failures + deaths) ? 1 : 0
  }
' "$work/names" "$work/targets" "$work/exits" "$work/lines"
