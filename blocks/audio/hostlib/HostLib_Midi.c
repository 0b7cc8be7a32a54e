#include "HostLib_Midi.h"

typedef int (*MidiCreateFcn)(const double *, int, const double *, int, const char *, int, int, double *, char *);
typedef void (*MidiOutputsFcn)(void *, int, void *, char *);

void LibCreate_Midi(void *hostLib, const double *ctls, int numCtls, const double *inits, int numInits,
                    const char *deviceName, int sync, int rawuint8, double *cids) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  lib->device = cids;
  lib->errorMessage[0] = '\0';
  if (!lib->libCreate) return;
  /* A source that could not be created is not read: its one message is reported, not one a step.
     A device that cannot be read still gives a source (its controls keep their initial values),
     with the reason as its message. */
  if (((MidiCreateFcn)lib->libCreate)(ctls, numCtls, inits, numInits, deviceName, sync, rawuint8, cids,
                                      lib->errorMessage) != 0)
    lib->device = 0;
}

void LibOutputs_Midi(void *hostLib, int rawuint8, void *outputs) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (lib->device && lib->libOutputs) ((MidiOutputsFcn)lib->libOutputs)(lib->device, rawuint8, outputs, lib->errorMessage);
}
