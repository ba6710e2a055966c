// velmora's entry: the tag protocol, its failures answered (-1, and the error stack through tags 0
// and 1), never raised; its texts as the host's bytes, its own table of types, names exactly as
// given.
#include "gateway/MexFile.h"
#include "operations/Velmora.h"

namespace {

constexpr TagTable protocol_tags() {
  TagTable table;
  Velmora::enter_tags(table);
  return table;
}

constexpr TagTable lk_tags = protocol_tags();
static_assert(lk_tags.valid(), "a handler has a tag out of range, taken twice or the gateway's own");

const MexFile::Entry kVelmora{lk_tags, Texts::Rule::kHostBytes, conversion::Rules::Set::kProtocol,
                              DevRepository::Names::kExact, DevRepository::Attributes::kPlain};

}  // namespace

const MexFile::Entry& MexFile::entry() { return kVelmora; }

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  MexFile::run(MexFile::tag_of(nrhs, prhs), false, nlhs, plhs, nrhs, prhs);
}
