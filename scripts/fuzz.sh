#!/usr/bin/env bash
# Fuzzes the parameter parser for a bounded time. Builds the libFuzzer
# target with clang (ASan and UBSan) straight from its few sources in
# build-fuzz/, apart from the CMake tree.
#
#   scripts/fuzz.sh                  starts from the committed corpus and
#                                    keeps what it finds in build-fuzz/found/;
#                                    the source tree is left as it is
#   scripts/fuzz.sh --update-corpus  the same, then merges the committed
#                                    corpus and the finds, minimised, back
#                                    into tests/fuzz/corpus/parseparam (a
#                                    change to review and commit)
#
#   VORTANE_FUZZ_SECONDS  how long to fuzz (default 30)
#   VORTANE_FUZZ_CXX      the compiler (default clang++-14, else clang++)
set -euo pipefail
cd "$(dirname "$0")/.."

update=0
for arg in "$@"; do
  case $arg in
    --update-corpus) update=1 ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "fuzz: unknown argument '$arg' (see --help)" >&2; exit 2 ;;
  esac
done

seconds=${VORTANE_FUZZ_SECONDS:-30}
# libFuzzer reads 0 as "no limit", which would never end a test run.
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: VORTANE_FUZZ_SECONDS must be a whole number of seconds above 0, not '$seconds'" >&2
  exit 2
fi
cxx=${VORTANE_FUZZ_CXX:-}
if [[ -z $cxx ]]; then
  if command -v clang++-14 >/dev/null; then cxx=clang++-14; else cxx=clang++; fi
fi

out=build-fuzz
corpus=tests/fuzz/corpus/parseparam
fuzzer=$out/parseparam_fuzz
[[ -d $corpus ]] || { echo "fuzz: the committed corpus $corpus is missing" >&2; exit 1; }
mkdir -p "$out"

echo "== building $fuzzer with $cxx"
# Coverage is measured in the code under test only, so the corpus keeps the
# inputs that reach new paths of the parser, not of the model.
flags=(-std=c++20 -g -O1 -fno-sanitize-recover=all -frounding-math -ffp-contract=off -fno-fast-math
       -Wall -Wextra -Wshadow -I. -Iplatform/include)
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -c dialogs/paramtext.cpp -o "$out/paramtext.o"
"$cxx" "${flags[@]}" -fsanitize=address,undefined -c tests/fuzz/parseparam_fuzz.cpp -o "$out/parseparam_fuzz.o"
"$cxx" -fsanitize=fuzzer,address,undefined "$out/paramtext.o" "$out/parseparam_fuzz.o" -o "$fuzzer"

# A text may carry white space in front of its 100 characters. Crash
# reproducers land in build-fuzz/ too, never in the source tree.
options=(-max_len=160 -dict=tests/fuzz/parseparam.dict -artifact_prefix="$out/")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

corpus_state() { (cd "$corpus" && find . -type f -print0 | sort -z | xargs -0r sha1sum); }
before=$(corpus_state)

# libFuzzer writes what it finds into its first folder only and just reads
# the others: the scratch folder goes first, the committed corpus after it.
found=$out/found
rm -rf "$found" "$out/merged"
mkdir -p "$found"
echo "== fuzzing for ${seconds}s from $corpus into $found"
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$found" "$corpus"

if [[ $update == 0 ]]; then
  if [[ $(corpus_state) != "$before" ]]; then
    echo "fuzz: $corpus changed during a plain run; it must stay as committed" >&2
    exit 1
  fi
  echo "== $(find "$found" -type f | wc -l) new inputs in $found ($corpus left as it is;" \
       "scripts/fuzz.sh --update-corpus merges them in)"
  exit 0
fi

echo "== merging $found into $corpus, minimised"
mkdir -p "$out/merged"
"$fuzzer" "${options[@]}" -merge=1 "$out/merged" "$corpus" "$found"
if compgen -G "$out/merged/*" >/dev/null; then
  find "$corpus" -type f -delete
  cp "$out/merged/"* "$corpus/"
fi
echo "== corpus: $(find "$corpus" -type f | wc -l) inputs; review and commit the change in $corpus"
