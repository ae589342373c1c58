#!/usr/bin/env bash
# Installs a build into a temporary prefix and builds the two examples against it, as a
# program of a user's own would be built: in a fresh folder, with only the installed
# files (find_package(Zelk CONFIG)), then runs the headless one and checks its output.
# Also compiles the installed public headers from the installed copy alone.
# Usage: scripts/check_install.sh [BUILD_DIR]   (default build/release; run by CTest)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

# Nothing of the source or build tree may be seen by the examples.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
for example in headless window; do
  cp -r "$root/examples/$example" "$work/$example"
  cmake -S "$work/$example" -B "$work/$example/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${launcher[@]}" >/dev/null
  cmake --build "$work/$example/build" >/dev/null
  if grep -E -e "-I(system )?($root|$build)" "$work/$example/build/compile_commands.json"; then
    echo "check_install: $example compiles with the build tree on its include path" >&2
    exit 1
  fi
done

# The installed public headers compile from the installed copy alone (they are closed
# under their includes): all of them in one file.
headers=$(cd "$prefix/include/zelk" && find . -name '*.h' | sort)
{
  for h in $headers; do echo "#include \"${h#./*/}\""; done
  echo 'int main() { return 0; }'
} > "$work/all_headers.cpp"
mkdir -p "$work/headers"
cat > "$work/headers/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(all_headers LANGUAGES CXX)
find_package(Zelk CONFIG REQUIRED)
add_executable(all_headers $work/all_headers.cpp)
target_link_libraries(all_headers PRIVATE Zelk::widgets Zelk::spread Zelk::mathlibs Zelk::office
  Zelk::print)
CMAKE
cmake -S "$work/headers" -B "$work/headers/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  "${launcher[@]}" >/dev/null
cmake --build "$work/headers/build" >/dev/null

# The headless example on a small sheet: a changed quantity changes the amount and the
# total that reads it.
printf 'Item,Quantity,Price,Amount\r\nPens,3,1.5,=B2*C2\r\nInk,2,4,=B3*C3\r\nTotal,,,=SUM(D2:D3)\r\n' \
  > "$work/sheet.csv"
out=$("$work/headless/build/sheetcalc" "$work/sheet.csv" B2=10 D2 D4)
expected=$'D2 = 15.00\nD4 = 23.00'
if [ "$out" != "$expected" ]; then
  printf 'check_install: sheetcalc printed\n%s\nexpected\n%s\n' "$out" "$expected" >&2
  exit 1
fi
# pkg-config finds every library in the prefix.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/$(gcc -print-multiarch 2>/dev/null)/pkgconfig"
pkg-config --exists --print-errors zelk-spread zelk-widgets zelk-office zelk-print
echo "check_install: examples built from the installed files; sheetcalc: $(echo "$out" | tr '\n' ' ')"
