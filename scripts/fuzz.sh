#!/usr/bin/env bash
# Fuzzes the parameter parser for a bounded time. Builds the libFuzzer
# target with clang (ASan and UBSan) straight from its few sources in
# build-fuzz/, apart from the CMake tree, starts from the committed corpus
# and merges what it found back into it, minimised.
#
#   VORTANE_FUZZ_SECONDS  how long to fuzz (default 30)
#   VORTANE_FUZZ_MERGE    0 leaves the committed corpus as it is (default 1)
#   VORTANE_FUZZ_CXX      the compiler (default clang++-14, else clang++)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${VORTANE_FUZZ_SECONDS:-30}
merge=${VORTANE_FUZZ_MERGE:-1}
cxx=${VORTANE_FUZZ_CXX:-}
if [[ -z $cxx ]]; then
  if command -v clang++-14 >/dev/null; then cxx=clang++-14; else cxx=clang++; fi
fi

out=build-fuzz
corpus=tests/fuzz/corpus/parseparam
fuzzer=$out/parseparam_fuzz
mkdir -p "$out" "$corpus"

echo "== building $fuzzer with $cxx"
# Coverage is measured in the code under test only, so the corpus keeps the
# inputs that reach new paths of the parser, not of the model.
flags=(-std=c++20 -g -O1 -fno-sanitize-recover=all -frounding-math -ffp-contract=off -fno-fast-math
       -Wall -Wextra -Wshadow -I. -Iplatform/include)
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -c dialogs/paramtext.cpp -o "$out/paramtext.o"
"$cxx" "${flags[@]}" -fsanitize=address,undefined -c tests/fuzz/parseparam_fuzz.cpp -o "$out/parseparam_fuzz.o"
"$cxx" -fsanitize=fuzzer,address,undefined "$out/paramtext.o" "$out/parseparam_fuzz.o" -o "$fuzzer"

# A text may carry white space in front of its 100 characters.
options=(-max_len=160 -dict=tests/fuzz/parseparam.dict -artifact_prefix="$out/")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

rm -rf "$out/new" "$out/merged"
mkdir -p "$out/new" "$out/merged"
echo "== fuzzing for ${seconds}s"
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$out/new" "$corpus"

if [[ $merge != 0 ]]; then
  echo "== merging into $corpus"
  "$fuzzer" "${options[@]}" -merge=1 "$out/merged" "$corpus" "$out/new"
  if compgen -G "$out/merged/*" >/dev/null; then
    find "$corpus" -type f -delete
    cp "$out/merged/"* "$corpus/"
  fi
  echo "== corpus: $(find "$corpus" -type f | wc -l) inputs"
fi
