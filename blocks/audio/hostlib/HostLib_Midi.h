/* The MIDI wrappers of the host-library run time (over DAHostLib_vel). The block's work vector 1
 * is the library's per-instance memory and, from create on, the record's device object. */
#ifndef HOSTLIB_MIDI_H
#define HOSTLIB_MIDI_H

#include "DAHostLib_vel.h"

#ifdef __cplusplus
extern "C" {
#endif

void LibCreate_Midi(void *hostLib, const double *ctls, int numCtls, const double *inits, int numInits,
                    const char *deviceName, int sync, int rawuint8, double *cids);
void LibOutputs_Midi(void *hostLib, int rawuint8, void *outputs);

#ifdef __cplusplus
}
#endif

#endif
