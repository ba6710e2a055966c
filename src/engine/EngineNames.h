// The engine's tags by name: the named functions call `velmora_engine('read_value', dev, attr)`, so
// that no M-file holds a tag number. The names are the handlers' own, taken from the same rows as
// the table of tags (the engine's list in Engine.h, the tag protocol's in Velmora.h, whose handlers
// are named by their raising forms 102 to 142): a new tag is still one row, and its name cannot
// drift from its handler. The gateway's own tags and the common forms have their names here.
#ifndef VELMORA_ENGINE_ENGINENAMES_H
#define VELMORA_ENGINE_ENGINENAMES_H

#include <array>
#include <cstddef>

#include "engine/CommonForms.h"
#include "engine/Engine.h"
#include "operations/Velmora.h"

namespace engine_names {

struct TagName {
  const char* name;
  int tag;
};

// The tag protocol's operations are called by their raising forms (tag + 100), as the functions
// always called them; -1 (the library's version) cannot fail and stands for itself.
constexpr int raising(int tag) { return tag >= 2 ? tag + 100 : tag; }

#define VELMORA_NAME_RAISING(tag, handler, named, waits) TagName{#handler, raising(tag)},
#define VELMORA_NAME(tag, handler, named, waits) TagName{#handler, tag},
constexpr TagName kUnsorted[] = {
    // The gateway's own tags and the named functions' common forms (EngineFile.cpp).
    {"version", -2},
    {"error_code", 0},
    {"error_stack", 1},
    {"read", CommonForms::kRead},
    {"write", CommonForms::kWrite},
    {"command", CommonForms::kCommand},
    VELMORA_HANDLERS(VELMORA_NAME_RAISING) VELMORA_ENGINE_HANDLERS(VELMORA_NAME)};
#undef VELMORA_NAME
#undef VELMORA_NAME_RAISING

constexpr std::size_t kCount = sizeof(kUnsorted) / sizeof(kUnsorted[0]);

// Byte order of two names (or of a name and the text of a call, whose characters are compared as
// their codes: every name is ASCII).
template <typename Char>
constexpr int compare(const Char* text, std::size_t n, const char* name) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned a = static_cast<unsigned>(text[i]);
    const unsigned b = static_cast<unsigned char>(name[i]);
    if (b == 0 || a > b) return 1;
    if (a < b) return -1;
  }
  return name[n] == 0 ? 0 : -1;
}

constexpr std::size_t length(const char* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Sorted once, at compile time, for a binary search.
constexpr std::array<TagName, kCount> sorted() {
  std::array<TagName, kCount> out{};
  for (std::size_t i = 0; i < kCount; ++i) {
    std::size_t j = i;
    while (j > 0 && compare(kUnsorted[i].name, length(kUnsorted[i].name), out[j - 1].name) < 0) {
      out[j] = out[j - 1];
      --j;
    }
    out[j] = kUnsorted[i];
  }
  return out;
}

constexpr std::array<TagName, kCount> kNames = sorted();

constexpr bool unique() {
  for (std::size_t i = 1; i < kCount; ++i)
    if (compare(kNames[i].name, length(kNames[i].name), kNames[i - 1].name) == 0) return false;
  return true;
}
static_assert(unique(), "two tags share a name");

// The tag named by the `n` characters at `text`; `kNone` for a name that is not one.
constexpr int kNone = -1000;
template <typename Char>
constexpr int tag_of(const Char* text, std::size_t n) {
  std::size_t low = 0;
  std::size_t high = kCount;
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    const int c = compare(text, n, kNames[mid].name);
    if (c == 0) return kNames[mid].tag;
    if (c < 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return kNone;
}

}  // namespace engine_names

#endif
