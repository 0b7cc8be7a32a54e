// MERODSPFixpt: the fixed-point classes of the system-object builds. They are the host's
// DSPFixpt classes (one implementation for both builds); handles made with an adaptor carry it
// as their owner.
#pragma once

#include <fixpt.h>
