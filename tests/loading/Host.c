/* A host that has nothing of ours and no C++ run time beforehand. It exits with 0 if the library that its
 * argument names can be loaded and is gone once it has been closed. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    const char* path = argv[argc - 1];
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    dlclose(library);
    if (dlopen(path, RTLD_NOW | RTLD_NOLOAD) != NULL) {
        fprintf(stderr, "%s is still loaded\n", path);
        return 1;
    }
    return 0;
}
