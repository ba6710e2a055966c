# shellcheck shell=bash
# Shared by scripts/format and scripts/check-format: the project's C++ files and the clang-format
# that lays them out.

# The version whose settings .clang-format uses (14 refuses some of 15's, and lays some lines out
# otherwise): VELMORA_CLANG_FORMAT names another binary.
CLANG_FORMAT=${VELMORA_CLANG_FORMAT:-clang-format}

# cxx_files ROOT -> the C++ files of src/, tests/ (fuzz included) and bench/, one a line, relative
# to ROOT: those git tracks, or, outside a checkout (an unpacked package), those there.
cxx_files() {
  local root=$1
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -- src tests bench | grep -E '\.(c|cc|cpp|h|hpp)$'
  else
    (cd "$root" && find src tests bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \
      -o -name '*.cc' -o -name '*.hpp' \) | sort)
  fi
}
