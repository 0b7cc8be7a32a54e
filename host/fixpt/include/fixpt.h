// The host's fixed-point library: exact core (C), storage layout, data attributes, values,
// floating wrappers, min/max logging and integer kernels' plans.
#pragma once

#include <fixpt_attributes.h>
#include <fixpt_core.h>
#include <fixpt_fast.h>
#include <fixpt_fltpt.h>
#include <fixpt_minmax_log.h>
#include <fixpt_storage.h>
#include <fixpt_value.h>

// The system-object build uses the same classes under its own namespace name.
namespace MERODSPFixpt = DSPFixpt;
