#include "engine/CommonForms.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kReadValue = 200;
constexpr int kReadItems = 201;
constexpr int kReadDevices = 202;
constexpr int kWriteValue = 203;
constexpr int kWriteValues = 204;
constexpr int kRunCommand = 205;

const mxChar* chars(const mxArray* a) { return static_cast<const mxChar*>(mxGetData(a)); }

// One name, as the functions take it: a char row (1-by-0 included).
bool is_name(const mxArray* a) { return mxIsChar(a) && mxGetNumberOfDimensions(a) == 2 && mxGetM(a) == 1; }

// A name with '*' is a pattern of the database's: tag 202 expands it.
bool has_star(const mxArray* a) {
  const mxChar* c = chars(a);
  const size_t n = mxGetNumberOfElements(a);
  return c != nullptr && std::find(c, c + n, static_cast<mxChar>('*')) != c + n;
}

bool is_device(const mxArray* a) { return is_name(a) && !has_star(a); }

bool is_word(const mxArray* a, const char* word) {
  const size_t n = std::strlen(word);
  if (!is_name(a) || mxGetN(a) != n) return false;
  const mxChar* c = chars(a);
  for (size_t i = 0; i < n; ++i)
    if (c[i] != static_cast<mxChar>(word[i])) return false;
  return true;
}

// A row, a column or an empty 2-D cell (a list as the functions take it), each element taking
// `element`.
template <class Element>
bool is_list(const mxArray* a, Element&& element) {
  if (!mxIsCell(a) || mxGetNumberOfDimensions(a) != 2 || (mxGetM(a) > 1 && mxGetN(a) > 1)) return false;
  const size_t n = mxGetNumberOfElements(a);
  for (size_t i = 0; i < n; ++i)
    if (!element(mxGetCell(a, static_cast<mwIndex>(i)))) return false;
  return true;
}

// A text of a list: a char array of one row or none.
bool is_listed_text(const mxArray* e) {
  return e != nullptr && mxIsChar(e) && mxGetNumberOfDimensions(e) == 2 && mxGetM(e) <= 1;
}

bool is_name_list(const mxArray* a) { return is_list(a, is_listed_text); }

// A value the functions pass on as it is: everything in it (through cells and structs) numbers,
// logicals or characters. A MATLAB string is an object, which only the function's M converts; any
// other class takes that path too, where the tag refuses it.
bool as_is(const mxArray* a) {
  if (a == nullptr) return true;
  if (mxIsCell(a)) {
    const size_t n = mxGetNumberOfElements(a);
    for (size_t i = 0; i < n; ++i)
      if (!as_is(mxGetCell(a, static_cast<mwIndex>(i)))) return false;
    return true;
  }
  if (mxIsStruct(a)) {
    const size_t n = mxGetNumberOfElements(a);
    const int fields = mxGetNumberOfFields(a);
    for (size_t i = 0; i < n; ++i)
      for (int f = 0; f < fields; ++f)
        if (!as_is(mxGetFieldByNumber(a, static_cast<mwIndex>(i), f))) return false;
    return true;
  }
  return mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a);
}

bool is_value_list(const mxArray* a) { return is_list(a, as_is); }

// Input `pos` of `call` as the tags take a list: a 1-by-n cell, made from a column, an empty cell or
// a text (a pattern) when it is not one. False when it could not be made.
bool as_row(int pos, CommonForms::Call& call) {
  const mxArray* given = call.own[pos];
  const bool cell = mxIsCell(given);
  if (cell && mxGetM(given) == 1) return true;
  const size_t n = cell ? mxGetNumberOfElements(given) : 1;
  ArrayPtr row(mxCreateCellMatrix(1, static_cast<mwSize>(n)));
  if (!row) return false;
  for (size_t i = 0; i < n; ++i) {
    const mxArray* e = cell ? mxGetCell(given, static_cast<mwIndex>(i)) : given;
    mxArray* copy = e != nullptr ? mxDuplicateArray(e) : nullptr;
    if (e != nullptr && copy == nullptr) return false;
    mxSetCell(row.get(), static_cast<mwIndex>(i), copy);
  }
  call.own[pos] = row.get();
  call.made.push_back(std::move(row));
  return true;
}

int read_tag(int nlhs, int nrhs, const mxArray** prhs) {
  if (nrhs < 3 || nrhs > 4) return 0;
  if (nrhs == 4 && !is_word(prhs[3], "datenum") && !is_word(prhs[3], "posix")) return 0;
  const bool one_name = is_name(prhs[2]);
  if (!one_name && !is_name_list(prhs[2])) return 0;
  if (is_device(prhs[1])) {
    if (one_name) return nlhs <= 4 ? kReadValue : 0;
    return nlhs <= 1 ? kReadItems : 0;
  }
  return nlhs <= 1 && (is_name(prhs[1]) || is_name_list(prhs[1])) ? kReadDevices : 0;
}

int write_tag(int nlhs, int nrhs, const mxArray** prhs) {
  // Many devices answer with their failures, which a function without an output raises itself.
  if (nrhs != 4 || nlhs > 0 || !is_device(prhs[1])) return 0;
  if (is_name(prhs[2])) return as_is(prhs[3]) ? kWriteValue : 0;
  return is_name_list(prhs[2]) && is_value_list(prhs[3]) ? kWriteValues : 0;
}

int command_tag(int nlhs, int nrhs, const mxArray** prhs) {
  if (nrhs < 3 || nrhs > 4 || nlhs > 1 || !is_device(prhs[1]) || !is_name(prhs[2])) return 0;
  return nrhs == 3 || as_is(prhs[3]) ? kRunCommand : 0;
}

}  // namespace

void CommonForms::decide(int tag, int nlhs, int nrhs, const mxArray** prhs, Call& out) {
  out.inputs = prhs;
  switch (tag) {
    case kRead: out.tag = read_tag(nlhs, nrhs, prhs); break;
    case kWrite: out.tag = write_tag(nlhs, nrhs, prhs); break;
    case kCommand: out.tag = command_tag(nlhs, nrhs, prhs); break;
    default:
      out.taken = true;
      out.tag = tag;
      return;
  }
  if (out.tag == 0) return;
  // The lists, as 1-by-n cells: in a copy of the inputs, from 1 to 4.
  std::copy(prhs, prhs + nrhs, out.own);
  out.inputs = out.own;
  bool made = true;
  // Tag 202 takes one attribute as a text.
  if (out.tag == kReadDevices) made = as_row(1, out) && (!mxIsCell(prhs[2]) || as_row(2, out));
  if (out.tag == kReadItems) made = as_row(2, out);
  if (out.tag == kWriteValues) made = as_row(2, out) && as_row(3, out);
  out.taken = made;
}
