#include "HostLib_Audio.h"

#include <stddef.h>

typedef void (*CreateFcn)(char *, char *, const char *, int, int, void **, int, double, int, int, int, int, int,
                          const int *);
typedef void (*FrameInFcn)(void *, char *, const void *, int, int, int *);
typedef void (*FrameOutFcn)(void *, char *, void *, int, int, int *);
typedef void (*DestroyFcn)(void *, char *, int, int);

void LibCreate_Audio(void *hostLib, char *warningText, const char *deviceName, int hostApi, int isOutput,
                     int numChannels, double sampleRate, int deviceOption, int bufferSize, int queueSize,
                     int frameSize, int dataType, const int *channelMap) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  lib->errorMessage[0] = '\0';
  if (warningText) warningText[0] = '\0';
  if (!lib->libCreate) return;
  ((CreateFcn)lib->libCreate)(lib->errorMessage, warningText, deviceName, hostApi, isOutput, &lib->device,
                              numChannels, sampleRate, deviceOption, bufferSize, queueSize, frameSize, dataType,
                              channelMap);
}

void LibUpdate_Audio(void *hostLib, const void *data, int dataType, int frameSize, int *count) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (lib->device) ((FrameInFcn)lib->libUpdate)(lib->device, lib->errorMessage, data, dataType, frameSize, count);
}

void LibOutputs_Audio(void *hostLib, void *data, int dataType, int frameSize, int *count) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (lib->device)
    ((FrameOutFcn)lib->libOutputs)(lib->device, lib->errorMessage, data, dataType, frameSize, count);
}

void LibDestroy_Audio(void *hostLib, int isOutput, int flag) {
  HostLibrary *lib = (HostLibrary *)hostLib;
  if (!lib->device) return;
  ((DestroyFcn)lib->libDestroy)(lib->device, lib->errorMessage, isOutput, flag);
  lib->device = NULL;
}
