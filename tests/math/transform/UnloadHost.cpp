// A host that uses FFTW itself, and loads and unloads KvMath. It exits with 0 if neither upsets the other.
// The argument is the path of KvMath.
#include <kvmath/transform.h>

#include <dlfcn.h>
#include <fftw3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

decltype(&doFFT_32) transform = nullptr;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "Not so: %s\n", what);
        std::_Exit(1);
    }
}

/// Large enough to run on several threads.
void transformAnImpulse()
{
    constexpr uint32_t points = 1 << 19;
    std::vector<float> re(points);
    std::vector<float> im(points);
    re[0] = 1;
    require(transform(re.data(), im.data(), points, KV_FFT_FORWARD) == 0 && re.back() == 1,
            "the transform works");
}

void* load(const char* path)
{
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    require(library != nullptr, "the library loads");
    transform = reinterpret_cast<decltype(transform)>(dlsym(library, "doFFT_32"));
    return library;
}

} // namespace

int main(int /*argc*/, char** argv)
{
    // Registered before the library is loaded, so it runs after the library's own clean-up.
    std::atexit(transformAnImpulse);

    void* library = load(argv[1]);
    require(dlsym(library, "fftwf_cleanup") == nullptr, "the library keeps its FFTW to itself");
    transformAnImpulse();
    fftwf_cleanup();
    transformAnImpulse();
    dlclose(library);
    require(dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) == nullptr, "the library is gone");

    load(argv[1]);
    transformAnImpulse();
}
