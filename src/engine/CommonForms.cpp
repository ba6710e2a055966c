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
constexpr int kWriteDevices = 216;
constexpr int kCommandDevices = 217;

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
    if (platform::known_texts(a)) return true;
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

// What an input of a form is, and how the tag takes it.
enum class In {
  kNone,     // no input here
  kDevice,   // a name without '*'
  kDevices,  // a list of names, or one name with '*' (a pattern): made a 1-by-n cell
  kName,     // a name
  kNames,    // a list of names: made a 1-by-n cell
  kTimesOr,  // 'datenum' or 'posix', or no input
  kValue,    // a value passed on as it is
  kValueOr,  // the same, or no input
  kValues,   // a list of values: made a 1-by-n cell
  kEach,     // the word 'each'
  kOne,      // a list of one value, which one device takes as its own: its element
};

// A form: the call it is one of, its inputs after the call's name, the most outputs it gives, its tag,
// and the fewest outputs it is asked for: a call on several devices answers with its entries, and
// asked for none, its function raises the first failure itself (its own path).
struct Form {
  int call;
  In in[4];
  int outputs;
  int tag;
  int least = 0;
};

// The first form whose inputs the arguments take is the call's.
constexpr Form kForms[] = {
    {CommonForms::kRead, {In::kDevice, In::kName, In::kTimesOr}, 4, kReadValue},
    {CommonForms::kRead, {In::kDevice, In::kNames, In::kTimesOr}, 1, kReadItems},
    {CommonForms::kRead, {In::kDevices, In::kName, In::kTimesOr}, 1, kReadDevices},
    {CommonForms::kRead, {In::kDevices, In::kNames, In::kTimesOr}, 1, kReadDevices},
    {CommonForms::kWrite, {In::kDevice, In::kName, In::kValue}, 0, kWriteValue},
    {CommonForms::kWrite, {In::kDevice, In::kNames, In::kValues}, 0, kWriteValues},
    {CommonForms::kWrite, {In::kDevice, In::kName, In::kEach, In::kOne}, 0, kWriteValue},
    {CommonForms::kWrite, {In::kDevices, In::kName, In::kValue}, 1, kWriteDevices, 1},
    {CommonForms::kWrite, {In::kDevices, In::kName, In::kEach, In::kValues}, 1, kWriteDevices, 1},
    {CommonForms::kCommand, {In::kDevice, In::kName, In::kValueOr}, 1, kRunCommand},
    {CommonForms::kCommand, {In::kDevice, In::kName, In::kEach, In::kOne}, 1, kRunCommand},
    {CommonForms::kCommand, {In::kDevices, In::kName, In::kValueOr}, 1, kCommandDevices},
    {CommonForms::kCommand, {In::kDevices, In::kName, In::kEach, In::kValues}, 1, kCommandDevices},
};

bool is_one(const mxArray* a) {
  return is_value_list(a) && mxGetNumberOfElements(a) == 1 && mxGetCell(a, 0) != nullptr;
}

// Whether input `a` (null for none) is what `in` says.
bool takes(In in, const mxArray* a) {
  if (a == nullptr) return in == In::kNone || in == In::kTimesOr || in == In::kValueOr;
  switch (in) {
    case In::kNone: return false;
    case In::kDevice: return is_device(a);
    case In::kDevices: return is_name_list(a) || (is_name(a) && has_star(a));
    case In::kName: return is_name(a);
    case In::kNames: return is_name_list(a);
    case In::kTimesOr: return is_word(a, "datenum") || is_word(a, "posix");
    case In::kValue:
    case In::kValueOr: return as_is(a);
    case In::kValues: return is_value_list(a);
    case In::kEach: return is_word(a, "each");
    case In::kOne: return is_one(a);
  }
  return false;
}

bool takes(const Form& form, int nlhs, int nrhs, const mxArray** prhs) {
  if (nlhs > form.outputs || nlhs < form.least || nrhs < 2 || nrhs > 5) return false;
  for (int pos = 1; pos <= 4; ++pos)
    if (!takes(form.in[pos - 1], pos < nrhs ? prhs[pos] : nullptr)) return false;
  return true;
}

// Input `pos` of `call` as its form takes it: a list as a 1-by-n cell (made from a column, an empty
// cell or a pattern's text when it is not one), a list of one as its element. False when it could not
// be made.
bool as_taken(In in, int pos, CommonForms::Call& call) {
  const mxArray* given = call.own[pos];
  const bool cell = mxIsCell(given);
  if (in == In::kOne) {
    call.own[pos] = mxGetCell(given, 0);
    return true;
  }
  if ((in != In::kDevices && in != In::kNames && in != In::kValues) || (cell && mxGetM(given) == 1)) return true;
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

}  // namespace

void CommonForms::decide(int tag, int nlhs, int nrhs, const mxArray** prhs, Call& out) {
  out.inputs = prhs;
  out.nrhs = nrhs;
  if (tag != kRead && tag != kWrite && tag != kCommand) {
    out.taken = true;
    out.tag = tag;
    return;
  }
  const Form* form = std::find_if(std::begin(kForms), std::end(kForms),
                                  [&](const Form& f) { return f.call == tag && takes(f, nlhs, nrhs, prhs); });
  if (form == std::end(kForms)) return;
  out.tag = form->tag;
  // The inputs as the tag takes them, in a copy of them; 'each' with one device is not the tag's.
  std::copy(prhs, prhs + nrhs, out.own);
  out.inputs = out.own;
  bool made = true;
  for (int pos = 1; pos < nrhs && made; ++pos) made = as_taken(form->in[pos - 1], pos, out);
  if (form->in[2] == In::kEach && form->in[3] == In::kOne) {
    out.own[3] = out.own[4];
    out.nrhs = 4;
  }
  out.taken = made;
}
