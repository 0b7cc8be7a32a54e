/* The audio wrappers of the host-library run time (over DAHostLib_vel). Integers are 32-bit;
 * each wrapper but create does nothing while the record holds no device object. */
#ifndef HOSTLIB_AUDIO_H
#define HOSTLIB_AUDIO_H

#include "DAHostLib_vel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Empties errorMessage (and warningText, when given), then creates the device. */
void LibCreate_Audio(void *hostLib, char *warningText, const char *deviceName, int hostApi, int isOutput,
                     int numChannels, double sampleRate, int deviceOption, int bufferSize, int queueSize,
                     int frameSize, int dataType, const int *channelMap);
void LibUpdate_Audio(void *hostLib, const void *data, int dataType, int frameSize, int *count);
void LibOutputs_Audio(void *hostLib, void *data, int dataType, int frameSize, int *count);
/* Destroys the device object; the record holds none afterwards. */
void LibDestroy_Audio(void *hostLib, int isOutput, int flag);

#ifdef __cplusplus
}
#endif

#endif
