#!/usr/bin/env bash
# Time to first output through the hidden shell (ux-shell, as the IDE drives
# it) against the same commands run by bash directly, in the same run:
#   - a Java program: "javac Bench.java" and "java Bench" until the program's
#     first line arrives;
#   - a plain "echo" line.
# Prints the median of each and the ratio ux-shell / bash. A script, not a
# test: the numbers depend on the machine.
#
#   bash bench/shell_latency.sh [rounds]     (after a build; BUILD_DIR=build)
#
# It runs in the hidden shell's locale, zh_CN.UTF-8; UX_BENCH_LOCALE picks
# another one (zh_CN.GBK, say, to compare against).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
shell="$PWD/${BUILD_DIR:-build}/app/ux-shell"
[ -x "$shell" ] || { echo "no $shell: build first" >&2; exit 1; }
export LC_ALL=${UX_BENCH_LOCALE:-zh_CN.UTF-8}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > Bench.java <<'JAVA'
public class Bench {
  public static void main(String[] args) { System.out.println("UX-BENCH-READY"); }
}
JAVA

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds from the start of the command until a line holding the
# marker is read from its output.
until_marker() {
  local marker=$1
  shift
  local start line
  start=$(now_ms)
  while IFS= read -r line; do
    [[ $line == *"$marker"* ]] && break
  done < <("$@" 2>&1)
  echo $(($(now_ms) - start))
}

through_shell() { printf '%s\r\n' "$@" | "$shell"; }
direct() { bash -c "$(printf '%s && ' "$@") true"; }

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -a java_shell java_bash echo_shell echo_bash
for ((i = 0; i < rounds; i++)); do
  rm -f Bench.class
  java_shell+=("$(until_marker UX-BENCH-READY through_shell "javac Bench.java" "java Bench")")
  rm -f Bench.class
  java_bash+=("$(until_marker UX-BENCH-READY direct "javac Bench.java" "java Bench")")
  # The echoed line holds the quotes; the output does not.
  echo_shell+=("$(until_marker uxbench through_shell "echo 'ux'bench")")
  echo_bash+=("$(until_marker uxbench direct "echo 'ux'bench")")
done

report() {
  local label=$1 a=$2 b=$3
  awk -v l="$label" -v a="$a" -v b="$b" \
    'BEGIN { r = (b > 0) ? a / b : 0; printf "%-34s ux-shell %6d ms   bash %6d ms   ratio %.2fx\n", l, a, b, r }'
}
echo "median of $rounds rounds, LC_ALL=$LC_ALL"
report "javac + java, first program line" "$(median "${java_shell[@]}")" "$(median "${java_bash[@]}")"
report "echo line, first output" "$(median "${echo_shell[@]}")" "$(median "${echo_bash[@]}")"
