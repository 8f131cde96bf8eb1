#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs them side by side, one
# process each, for SECONDS each (default 600).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 60 voice_link_fuzz
#
# Seeds: fuzz/corpus/TARGET/, the fixtures of tests/data, and the books of
# ../shared/corpus when that folder is there. What a run adds to the corpus
# stays in build-fuzz/corpus/TARGET/; a crash lands in build-fuzz/findings/
# and its log in build-fuzz/logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(text_loader_fuzz utf8_pieces_fuzz settings_file_fuzz position_file_fuzz bookmark_file_fuzz
  replacement_table_fuzz speech_text_fuzz speech_script_fuzz voice_link_fuzz fb2_reader_fuzz epub_reader_fuzz)

./scripts/install-deps.sh
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHTETS_FUZZ=ON -DCHTETS_BUILD_TESTS=OFF -DCHTETS_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-8}" --target "${targets[@]}"

# The seeds each target starts from, besides its own folder.
seeds_of() {
  case "$1" in
    text_loader_fuzz | utf8_pieces_fuzz) ls tests/data/core/*.txt tests/data/cli/*.txt ../shared/corpus/*.txt ;;
    settings_file_fuzz) ls tests/data/storage/*.ini ;;
    position_file_fuzz) ls tests/data/storage/*.sp ../shared/corpus/*.sp ;;
    replacement_table_fuzz) ls data/Zamena.txt tests/data/cli/zamena.txt ;;
    speech_script_fuzz | voice_link_fuzz) ls tests/data/cli/*.txt ;;
    speech_text_fuzz) ls tests/data/cli/*.txt tests/data/corpus/0*.txt ;;
    fb2_reader_fuzz) ls tests/data/core/*.txt ;;
  esac 2>/dev/null || true
}

# Inputs past this many bytes are cut: big enough for a few pages of a book.
max_len_of() {
  case "$1" in
    text_loader_fuzz | utf8_pieces_fuzz | fb2_reader_fuzz | epub_reader_fuzz) echo 65536 ;;
    replacement_table_fuzz | speech_script_fuzz | speech_text_fuzz) echo 16384 ;;
    *) echo 8192 ;;
  esac
}

mkdir -p build-fuzz/logs build-fuzz/findings
pids=()
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  for f in $(seeds_of "$t"); do head -c "$(max_len_of "$t")" "$f" >"$corpus/seed-$(basename "$f")"; done
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/$t" "$corpus" -max_total_time="$seconds" -max_len="$(max_len_of "$t")" \
    -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$t-" >"build-fuzz/logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then result=clean; else result=FOUND; status=1; fi
  t=${targets[$i]}
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "$t: $result, $runs executions in ${seconds} s (build-fuzz/logs/$t.log)"
done
exit $status
