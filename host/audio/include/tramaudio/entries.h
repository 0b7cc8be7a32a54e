// The seven C entry points of libtramaudio, which the audio blocks load by file name at start.
// Integers are 32-bit; errorMessage and warningText are the caller's 1024-character buffers. After
// every call an empty errorMessage means success; any text is the reason of the failure, always
// terminated within the buffer.
//
// Devices are chosen by name:
//   "null"          an output that discards its frames, an input that records silence;
//   "wav:<path>"    an output that writes a WAV file (one file sample type per block data type,
//                   so every sample is kept exactly), an input that reads one;
//   any other name  a sound device of the chosen host API ("default": the host API's default
//                   device); host API -1 is the machine's default host API.
// Data: one frame of frameSize rows by numChannels columns, column by column. Output data types
// are host type ids (0 double, 1 single, 3 uint8, 4 int16, 6 int32); input data types are the
// input block's choices (1 uint8, 2 int16, 3 int32, 4 single, 5 double, 6 boolean). A channel map
// names, for every column, the device channel (from 1) it goes to or comes from.
//
// Test settings, read from the environment at every call: TRAMAUDIO_FAIL="<entry>:<text>" makes
// that entry fail with that text; TRAMAUDIO_LOG=<file> appends one line per call with its
// arguments.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum { TRAMAUDIO_MESSAGE_SIZE = 1024, TRAMAUDIO_DEVICE_NAME_SIZE = 512 };

void libCreate(char *errorMessage, char *warningText, const char *deviceName, int hostApi,
               int isOutput, void **device, int numChannels, double sampleRate, int deviceOption,
               int bufferSize, int queueSize, int frameSize, int dataType, const int *channelMap);
void libStart(void *device, char *errorMessage);
void libReset(void *device, char *errorMessage);
// count, when given, receives the number of frames the device lost so far (under- or overflow).
void libUpdate(void *device, char *errorMessage, const void *data, int dataType, int frameSize,
               int *count);
void libOutputs(void *device, char *errorMessage, void *data, int dataType, int frameSize,
                int *count);
void libTerminate(void *device, char *errorMessage);
void libDestroy(void *device, char *errorMessage, int isOutput, int flag);

#ifdef __cplusplus
}
#endif
