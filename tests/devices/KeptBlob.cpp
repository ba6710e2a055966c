#include "KeptBlob.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace velmora_fixture {

namespace {

// The library's extraction fills a sequence the caller owns.
template <class Seq>
Seq extract_sequence(Tango::DevicePipeBlob &blob)
{
    std::unique_ptr<Seq> seq(new Seq());
    blob >> seq.get();
    return *seq;
}

} // namespace

KeptBlob KeptBlob::initial()
{
    KeptBlob b;
    b.name = "initial";
    Tango::DevVarLongArray zero;
    zero.length(1);
    zero[0] = 0;
    b.elements.push_back(Element{"value", zero, "Scalar", {}});
    return b;
}

void KeptBlob::take(Tango::DevicePipeBlob &blob)
{
    KeptBlob got;
    got.name = blob.get_name();
    const size_t n = blob.get_data_elt_nb();
    // The library cannot give back a pipe without elements (reading one fails, API_PipeValueNotSet;
    // marking it read anyway kills the server): such a blob is refused when written.
    if (n == 0)
        Tango::Except::throw_exception(
            "VELMORA_PipeEmpty", "blob " + got.name + " has no element; blob_rw keeps blobs with elements",
            "FixtureDevice::write_blob_rw");
    for (size_t k = 0; k < n; ++k) {
        Element e;
        e.name = blob.get_data_elt_name(k);
        // Every value is a sequence on the wire; what tells a scalar from an array is a marker
        // the library puts beside it ("Scalar" or "Array"), kept to be given back as it came.
        const int type = blob.get_data_elt_type(k);
        const char *marker = (*blob.get_extract_data())[k].inner_blob_name.in();
        e.marker = marker != nullptr ? marker : "";
        switch (type) {
        case Tango::DEV_BOOLEAN:
        case Tango::DEVVAR_BOOLEANARRAY:
            e.value = extract_sequence<Tango::DevVarBooleanArray>(blob);
            break;
        case Tango::DEV_SHORT:
        case Tango::DEVVAR_SHORTARRAY:
            e.value = extract_sequence<Tango::DevVarShortArray>(blob);
            break;
        case Tango::DEV_LONG:
        case Tango::DEVVAR_LONGARRAY:
            e.value = extract_sequence<Tango::DevVarLongArray>(blob);
            break;
        case Tango::DEV_LONG64:
        case Tango::DEVVAR_LONG64ARRAY:
            e.value = extract_sequence<Tango::DevVarLong64Array>(blob);
            break;
        case Tango::DEV_FLOAT:
        case Tango::DEVVAR_FLOATARRAY:
            e.value = extract_sequence<Tango::DevVarFloatArray>(blob);
            break;
        case Tango::DEV_DOUBLE:
        case Tango::DEVVAR_DOUBLEARRAY:
            e.value = extract_sequence<Tango::DevVarDoubleArray>(blob);
            break;
        case Tango::DEV_UCHAR:
        case Tango::DEVVAR_CHARARRAY:
            e.value = extract_sequence<Tango::DevVarCharArray>(blob);
            break;
        case Tango::DEV_USHORT:
        case Tango::DEVVAR_USHORTARRAY:
            e.value = extract_sequence<Tango::DevVarUShortArray>(blob);
            break;
        case Tango::DEV_ULONG:
        case Tango::DEVVAR_ULONGARRAY:
            e.value = extract_sequence<Tango::DevVarULongArray>(blob);
            break;
        case Tango::DEV_ULONG64:
        case Tango::DEVVAR_ULONG64ARRAY:
            e.value = extract_sequence<Tango::DevVarULong64Array>(blob);
            break;
        case Tango::DEV_STRING:
        case Tango::DEVVAR_STRINGARRAY:
            e.value = extract_sequence<Tango::DevVarStringArray>(blob);
            break;
        case Tango::DEV_STATE:
        case Tango::DEVVAR_STATEARRAY:
            e.value = extract_sequence<Tango::DevVarStateArray>(blob);
            break;
        case Tango::DEV_ENCODED:
            e.value = extract_sequence<Tango::DevVarEncodedArray>(blob);
            break;
        case Tango::DEV_PIPE_BLOB: {
            Tango::DevicePipeBlob inner;
            blob >> inner;
            KeptBlob k;
            k.take(inner);
            e.inner.push_back(std::move(k));
            break;
        }
        default:
            Tango::Except::throw_exception("VELMORA_PipeType",
                                           "element " + e.name + " has type code " + std::to_string(type) +
                                               ", which blob_rw does not keep",
                                           "FixtureDevice::write_blob_rw");
        }
        got.elements.push_back(std::move(e));
    }
    *this = std::move(got);
}

namespace {
Tango::DevicePipeBlob &blob_of(Tango::Pipe &pipe)
{
    return pipe.get_blob();
}
Tango::DevicePipeBlob &blob_of(Tango::DevicePipeBlob &blob)
{
    return blob;
}
} // namespace

template <class Target>
void KeptBlob::insert_elements(Target &target)
{
    std::vector<std::string> names;
    for (const Element &e : elements)
        names.push_back(e.name);
    target.set_data_elt_names(names);
    for (Element &e : elements) {
        if (!e.inner.empty()) {
            Tango::DevicePipeBlob inner(e.inner.front().name);
            e.inner.front().insert_elements(inner);
            target << inner;
            continue;
        }
        // A copy the library takes over and frees once sent: the reply goes out after the device
        // is released, when a write may already have replaced the kept blob.
        std::visit(
            [&target](auto &seq) {
                using Seq = std::decay_t<decltype(seq)>;
                if constexpr (!std::is_same_v<Seq, std::monostate>)
                    target << new Seq(seq);
            },
            e.value);
        // Inserting a sequence marks it "Array"; the library has no scalar insertion for every
        // type (none for DevShort), so the marker written is put back on the element directly.
        Tango::DevVarPipeDataEltArray *inserted = blob_of(target).get_insert_data();
        const CORBA::ULong k = static_cast<CORBA::ULong>(&e - elements.data());
        if (inserted != nullptr && k < inserted->length())
            (*inserted)[k].inner_blob_name = CORBA::string_dup(e.marker.c_str());
    }
}

void KeptBlob::give(Tango::Pipe &pipe)
{
    pipe.set_root_blob_name(name);
    insert_elements(pipe);
}

} // namespace velmora_fixture
