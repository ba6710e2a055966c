// The stand-in for the libstdc++ MATLAB R2024a bundles in sys/os/glnxa64: what matters of it is the
// versions it defines (versions.map), which the project's GLIBCXX check reads. Never loaded.
extern "C" {
int velmora_bundled_libstdcxx_stub = 0;
}
