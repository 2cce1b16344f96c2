#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz, clang++-19 with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer), makes the seed corpora and runs the targets.
#
#   fuzz/run.sh ci [SECONDS]     each target in turn for SECONDS (default 40),
#                                from the seeds alone; fails at the first finding
#   fuzz/run.sh long [SECONDS [TARGET...]]
#                                every target (or the TARGETs named) at once,
#                                one core each, for SECONDS (default 3600);
#                                logs in build-fuzz/logs/, a summary at the
#                                end. One target for an hour:
#                                  fuzz/run.sh long 3600 ozm
#   fuzz/run.sh build            only builds and makes the seeds
#   fuzz/run.sh TARGET [ARGS...] one target (ozm, ozdump, vyr, zelk) with extra
#                                libFuzzer arguments, e.g. a finding to replay
#
# The corpora grow in build-fuzz/corpus/TARGET; findings are written to
# build-fuzz/findings/ (libFuzzer's crash-*, timeout-*, oom-* files). Each
# fuzz input of ozm, vyr and zelk runs in a child process (made by a fork
# server) limited to FUZZ_CHILD_SECONDS (default 30) seconds,
# FUZZ_CHILD_MEMORY_MB (default 5120) megabytes of memory and
# FUZZ_CHILD_FILE_MB (default 1024) megabytes per file written.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
mode=${1:-ci}
targets=(ozm ozdump vyr)
[ -f linker/CMakeLists.txt ] && targets+=(zelk)

declare -A max_len=([ozm]=8192 [ozdump]=32768 [vyr]=8192 [zelk]=32768)
declare -A dict=([ozm]=ozm [ozdump]=coff [vyr]=vyr [zelk]=zelk)
# ozm, vyr and zelk run each input in a child: a small quarantine keeps the
# memory of the children (and of the fuzzer) low.
declare -A asan=([ozm]=quarantine_size_mb=16 [ozdump]=detect_leaks=1 [vyr]=quarantine_size_mb=16
                 [zelk]=quarantine_size_mb=16)

prepare() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 -DTOOLCHAIN_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target ozm vyr "${targets[@]/%/_fuzz}"
  rm -rf "$build/seeds"
  ASAN_OPTIONS=detect_leaks=0 python3 fuzz/seeds.py "$build/seeds" "$build/bin/ozm" "$build/bin/vyr"
  mkdir -p "$build/findings" "$build/logs"
  for t in "${targets[@]}"; do mkdir -p "$build/corpus/$t" "$build/seeds/$t"; done
}

# run_target TARGET LIBFUZZER-ARGS... (the corpus: $corpus/TARGET)
corpus=$build/corpus
run_target() {
  local t=$1
  shift
  mkdir -p "$corpus/$t"
  ASAN_OPTIONS=${ASAN_OPTIONS:-${asan[$t]}:allocator_may_return_null=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$build/fuzz/${t}_fuzz" -dict="fuzz/dict/${dict[$t]}.dict" -max_len="${max_len[$t]}" \
    -timeout=90 -report_slow_units=30 -rss_limit_mb=6144 -malloc_limit_mb=5120 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" "$@" "$corpus/$t" "$build/seeds/$t"
}

case "$mode" in
  build)
    prepare
    ;;
  ci)
    seconds=${2:-40}
    prepare
    # From the seeds alone, so that the run takes the same time everywhere.
    corpus=$build/ci-corpus
    rm -rf "$corpus"
    for t in "${targets[@]}"; do
      echo "== fuzz: $t for $seconds s"
      if ! run_target "$t" -max_total_time="$seconds" >"$build/logs/$t-ci.log" 2>&1; then
        tail -n 80 "$build/logs/$t-ci.log"
        echo "== fuzz: $t has a finding; see $build/findings/ and $build/logs/$t-ci.log" >&2
        exit 1
      fi
      grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$build/logs/$t-ci.log" || true
    done
    ;;
  long)
    seconds=${2:-3600}
    if [ $# -gt 2 ]; then
      for t in "${@:3}"; do
        [ -n "${max_len[$t]:-}" ] || { echo "fuzz/run.sh: no target $t (ozm, ozdump, vyr, zelk)" >&2; exit 2; }
      done
      targets=("${@:3}")
    fi
    prepare
    pids=()
    for t in "${targets[@]}"; do
      run_target "$t" -max_total_time="$seconds" >"$build/logs/$t.log" 2>&1 &
      pids+=($!)
    done
    status=0
    for i in "${!pids[@]}"; do
      if ! wait "${pids[$i]}"; then
        echo "== fuzz: ${targets[$i]} stopped on a finding; see $build/logs/${targets[$i]}.log" >&2
        status=1
      fi
    done
    for t in "${targets[@]}"; do
      echo "== $t: $(grep -E '^#[0-9]+ ' "$build/logs/$t.log" | tail -n 1)"
    done
    exit $status
    ;;
  *)
    t=$mode
    shift
    [ -x "$build/fuzz/${t}_fuzz" ] || prepare
    run_target "$t" "$@"
    ;;
esac
