/* The host-library run time of the audio and MIDI device blocks: loads a device library into a
 * HostLibrary record, resolves its seven entry points and wraps them, supplying the device object
 * and the record's message buffer. Compiled into the blocks for simulation and into generated
 * programs, so both drive a library the same way. Every wrapper does nothing while the record
 * holds no device object. */
#ifndef DAHOSTLIB_VEL_H
#define DAHOSTLIB_VEL_H

#ifdef __cplusplus
extern "C" {
#endif

enum { HOSTLIB_MESSAGE_SIZE = 1024 };

typedef void (*HostLibEntry)(void);

/* Lives in a block's work vector 0 (1096 bytes); the host owns the memory. */
typedef struct HostLibrary {
  void *library;
  void *device;
  HostLibEntry libCreate;
  HostLibEntry libStart;
  HostLibEntry libReset; /* may be null */
  HostLibEntry libUpdate;
  HostLibEntry libOutputs;
  HostLibEntry libTerminate;
  HostLibEntry libDestroy;
  char errorMessage[HOSTLIB_MESSAGE_SIZE];
} HostLibrary;

/* Loads the library of that file name ("tramaudio.dll", "trammidi") from the host's library
 * folder (absolute path, never a search) and resolves the entry points. The record starts empty;
 * on failure it stays empty with the reason in errorMessage, also printed to standard error. */
void CreateHostLibrary(const char *libName, void *hostLib);
/* Unloads the library and clears the handle, device object and entry points; the message stays. */
void DestroyHostLibrary(void *hostLib);
char *GetErrorBuffer(void *hostLib);
void LibStart(void *hostLib);
void LibReset(void *hostLib);
void LibTerminate(void *hostLib);
void LibDestroy(void *hostLib, int value);
/* "Error: <message>" / "Warning: <message>" on standard output; the message is then emptied. */
void PrintError(char *message);
void PrintWarning(char *message);

/* The file the loader opens for libName: "<folder>/lib<name>.so", the ".dll" extension dropped.
 * Writes at most size bytes, terminated; 0 when the name is not a bare file name or the path does
 * not fit. */
int HostLibraryPath(const char *libName, char *path, unsigned long size);

#ifdef __cplusplus
}
#endif

#endif
