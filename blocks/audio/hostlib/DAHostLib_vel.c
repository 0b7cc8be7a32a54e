#define _GNU_SOURCE 1
#include "DAHostLib_vel.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

_Static_assert(sizeof(HostLibrary) == 1096, "the record is 1096 bytes");

static const char *const kEntryNames[7] = {"libCreate", "libStart", "libReset", "libUpdate",
                                           "libOutputs", "libTerminate", "libDestroy"};

typedef void (*StatusFcn)(void *, char *);
typedef void (*DestroyFcn)(void *, char *, int, int);

/* The host's library folder: in a generated program (HOSTLIB_BESIDE_PROGRAM) the folder lib/
 * beside the program's executable, so that the program's folder can move with its libraries;
 * else beside the folder of the module this code is in (deliverables/ -> lib/). */
static int libraryFolder(char *folder, unsigned long size) {
#if defined(HOSTLIB_BESIDE_PROGRAM)
  char exe[4096];
  const ssize_t got = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const char *slash;
  int n;
  if (got <= 0 || (size_t)got >= sizeof exe - 1) return 0;
  exe[got] = '\0';
  slash = strrchr(exe, '/');
  if (!slash) return 0;
  n = snprintf(folder, size, "%.*s/lib", (int)(slash - exe), exe);
  return n > 0 && n < (int)size;
#else
  Dl_info info;
  const char *slash;
  int n;
  if (!dladdr((void *)&libraryFolder, &info) || !info.dli_fname || info.dli_fname[0] != '/') return 0;
  slash = strrchr(info.dli_fname, '/');
  n = snprintf(folder, size, "%.*s/../lib", (int)(slash - info.dli_fname), info.dli_fname);
  return n > 0 && n < (int)size;
#endif
}

int HostLibraryPath(const char *libName, char *path, unsigned long size) {
  char folder[4096];
  size_t n;
  int written;
  if (!libName || !*libName || strchr(libName, '/') || strstr(libName, "..")) return 0;
  if (!libraryFolder(folder, sizeof folder)) return 0;
  n = strlen(libName);
  if (n > 4 && strcmp(libName + n - 4, ".dll") == 0) n -= 4;
  written = snprintf(path, size, "%s/%s%.*s.so", folder, strncmp(libName, "lib", 3) == 0 ? "" : "lib", (int)n,
                     libName);
  return written > 0 && (unsigned long)written < size;
}

static void clearPointers(HostLibrary *lib) {
  lib->library = NULL;
  lib->device = NULL;
  lib->libCreate = lib->libStart = lib->libReset = lib->libUpdate = NULL;
  lib->libOutputs = lib->libTerminate = lib->libDestroy = NULL;
}

void CreateHostLibrary(const char *libName, void *hostLib) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  char path[4200];
  HostLibEntry *entries;
  int i;
  memset(lib, 0, sizeof *lib);
  if (HostLibraryPath(libName, path, sizeof path)) lib->library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib->library) {
    snprintf(lib->errorMessage, sizeof lib->errorMessage,
             "Could not open library: %s.\nTo run the generated code outside the Orvane environment, use the "
             "trovelink function.\n",
             libName ? libName : "");
  } else {
    entries = &lib->libCreate;
    for (i = 0; i < 7; ++i) {
      void *symbol = dlsym(lib->library, kEntryNames[i]);
      memcpy(&entries[i], &symbol, sizeof symbol);
    }
    if (lib->libCreate && lib->libStart && lib->libUpdate && lib->libOutputs && lib->libTerminate &&
        lib->libDestroy)
      return;
    snprintf(lib->errorMessage, sizeof lib->errorMessage, "Could not determine function entry points in %s",
             libName);
  }
  if (lib->library) dlclose(lib->library);
  clearPointers(lib);
  fprintf(stderr, "%s", lib->errorMessage);
}

void DestroyHostLibrary(void *hostLib) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (!lib->library) return;
  dlclose(lib->library);
  clearPointers(lib);
}

char *GetErrorBuffer(void *hostLib) { return ((HostLibrary *)hostLib)->errorMessage; }

void LibStart(void *hostLib) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (lib->device) ((StatusFcn)lib->libStart)(lib->device, lib->errorMessage);
}

void LibReset(void *hostLib) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (lib->device && lib->libReset) ((StatusFcn)lib->libReset)(lib->device, lib->errorMessage);
}

void LibTerminate(void *hostLib) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (lib->device) ((StatusFcn)lib->libTerminate)(lib->device, lib->errorMessage);
}

void LibDestroy(void *hostLib, int value) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (!lib->device) return;
  /* The audio library's destroy takes a further flag: 1, as generated code passes. */
  ((DestroyFcn)lib->libDestroy)(lib->device, lib->errorMessage, value, 1);
  lib->device = NULL;
}

void PrintError(char *message) {
  printf("Error: %s\n", message);
  message[0] = '\0';
}

void PrintWarning(char *message) {
  printf("Warning: %s\n", message);
  message[0] = '\0';
}
