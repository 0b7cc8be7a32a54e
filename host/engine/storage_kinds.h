// Tells the fixed-point library how the engine's buffers hold their values, so that a value
// object viewing a port signal, work vector or run-time parameter reads it in the storage the host
// gave its type: doubles for double and scaled-double types, singles, or stored integers (which
// the built-in integer types keep under every data-type override).
#pragma once

#include <tes.h>

namespace engine {

// Records whose buffers are answered for: added once a model's buffers are allocated, removed
// before the record goes.
void addStorageRecord(const TesStruct *S);
void removeStorageRecord(const TesStruct *S);

// Records whose floating data keeps their fixed-point quantities floating under range logging
// (DSPFixpt::ModelSettings::OwnerKindResolver): added when the record is made, removed before it
// goes.
void addOwnerRecord(const TesStruct *S);
void removeOwnerRecord(const TesStruct *S);

}  // namespace engine
