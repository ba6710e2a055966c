// A pipe blob kept as a client wrote it, to be given back on the next reads: the blob's name, its
// elements' names in order, each element's value as the wire carried it (a sequence, with the
// library's marker saying whether it stands for a scalar), and inner blobs the same way.
#ifndef VELMORA_FIXTURE_KEPT_BLOB_H
#define VELMORA_FIXTURE_KEPT_BLOB_H

#include <tango.h>

#include <string>
#include <variant>
#include <vector>

namespace velmora_fixture {

class KeptBlob
{
public:
    // What blob_rw holds after Init: blob "initial", one element "value", DevLong 0.
    static KeptBlob initial();

    // Takes every element of a blob being written. A blob (or inner blob) without elements, or
    // with an element of a type not kept, throws DevFailed and leaves the kept blob as it was.
    void take(Tango::DevicePipeBlob &blob);

    // Inserts the kept blob into a pipe being read.
    void give(Tango::Pipe &pipe);

private:
    using Value = std::variant<std::monostate, Tango::DevVarBooleanArray, Tango::DevVarShortArray,
                               Tango::DevVarLongArray, Tango::DevVarLong64Array, Tango::DevVarFloatArray,
                               Tango::DevVarDoubleArray, Tango::DevVarCharArray, Tango::DevVarUShortArray,
                               Tango::DevVarULongArray, Tango::DevVarULong64Array, Tango::DevVarStringArray,
                               Tango::DevVarStateArray, Tango::DevVarEncodedArray>;

    struct Element
    {
        std::string name;
        Value value;                 // monostate when the element is an inner blob
        std::string marker;          // the wire's "Scalar" or "Array" beside a value
        std::vector<KeptBlob> inner; // the inner blob, when it is one
    };

    template <class Target>
    void insert_elements(Target &target);

    std::string name;
    std::vector<Element> elements;
};

} // namespace velmora_fixture

#endif
