// The C entry points of libtrammidi, which the MIDI source block loads by file name at start.
// `cids` is the block's per-instance memory (number of controls + 1 doubles): the library keeps
// its instance key in element 0 and the current control values, from 0 to 1, after it.
// errorMessage is the caller's 1024-character buffer: empty after success, else the reason,
// terminated within the buffer.
//
// Control numbers: 1000 x channel + controller, channel 1 to 16 or 0 for any channel, controller
// 0 to 127; the single control -1 follows whichever control changed last.
// Sources, chosen by device name:
//   "script:<path>"  a text file of events "<step> <control> <value>" (one a line, steps from 0
//                    in order, values 0 to 127, '#' starts a comment); the events of a step
//                    apply at that step's read;
//   a null or empty name, or "default"
//                    a port of the machine's MIDI sequencer that other clients connect to;
//   any other name   the sequencer port of that name or address ("client:port"), connected at
//                    create.
// With sync, create sends the initial values to the connected device so that its controls start
// where the block does (the script source only logs them).
//
// Test settings, read from the environment at every call: TRAMMIDI_FAIL="<entry>:<text>" makes
// that entry fail with that text; TRAMMIDI_LOG=<file> appends one line per call.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

int libCreate(const double *ctls, int numCtls, const double *inits, int numInits, const char *deviceName,
              int sync, int raw, double *cids, char *errorMessage);
// One value per control: doubles from 0 to 1 (raw 0) or uint8 from 0 to 127 (raw 1).
void libOutputs(double *cids, int raw, void *out, char *errorMessage);
void libTerminate(double *cids, char *errorMessage);
// Present for the loader, which requires them; they do nothing.
void libStart(double *cids, char *errorMessage);
void libUpdate(double *cids, char *errorMessage);
void libDestroy(double *cids, char *errorMessage);

#ifdef __cplusplus
}
#endif
